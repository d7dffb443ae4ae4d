/*
 * Stores a line's points as given and hands them to the render context as one strip. Bounds and
 * drawing both put the points through the transform only when UseWorldSpace is off, so they agree
 * on where the line is.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"

namespace krovnik::platform {

void LineRenderer::SetPositionCount(int count) {
    Positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds (" +
                   std::to_string(positionCount()) + " points)");
        return;
    }
    Positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return {};
    }
    return Positions[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    if (Positions.empty()) {
        return {transform().position(), {}};
    }
    auto world = [&](Vector3 p) { return UseWorldSpace ? p : transform().TransformPoint(p); };
    // Starts as a zero-size box on the first point, so the world origin is not drawn into the
    // bounds.
    Bounds b{world(Positions[0]), {}};
    for (const Vector3& p : Positions) {
        b.Encapsulate(world(p));
    }
    // The wider end sets the margin: widths 0.1 and 0.4 add 0.2 to the x and y extents.
    float half = std::max(StartWidth, EndWidth) * 0.5f;
    b.extents += Vector3{half, half, 0};
    return b;
}

void LineRenderer::Render(RenderContext& context) {
    if (Positions.size() < 2) {
        return;
    }
    const Vector3* pts = Positions.data();
    if (!UseWorldSpace) {
        // A member rather than a local, so its storage is reused from call to call.
        _world.resize(Positions.size());
        for (std::size_t i = 0; i < Positions.size(); ++i) {
            _world[i] = transform().TransformPoint(Positions[i]);
        }
        pts = _world.data();
    }
    context.Polyline(pts, positionCount(), StartWidth, EndWidth, Tinted(StartColor), Tinted(EndColor));
}

}  // namespace krovnik::platform
