#include "platform/render/LineRenderer.h"

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"

namespace krovnik::platform {

void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<std::size_t>(std::max(count, 0)));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of bounds (" +
                   std::to_string(positionCount()) + " points)");
        return;
    }
    positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return {};
    }
    return positions[static_cast<std::size_t>(index)];
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) {
        return {transform().position(), {}};
    }
    auto world = [&](Vector3 p) { return useWorldSpace ? p : transform().TransformPoint(p); };
    Bounds b{world(positions[0]), {}};
    for (const Vector3& p : positions) {
        b.Encapsulate(world(p));
    }
    float half = std::max(startWidth, endWidth) * 0.5f;
    b.extents += Vector3{half, half, 0};
    return b;
}

void LineRenderer::Render(RenderContext& context) {
    if (positions.size() < 2) {
        return;
    }
    const Vector3* pts = positions.data();
    if (!useWorldSpace) {
        _world.resize(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            _world[i] = transform().TransformPoint(positions[i]);
        }
        pts = _world.data();
    }
    context.Polyline(pts, positionCount(), startWidth, endWidth, Tinted(startColor), Tinted(endColor));
}

}  // namespace krovnik::platform
