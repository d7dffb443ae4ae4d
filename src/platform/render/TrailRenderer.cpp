/*
 * Records where the object has been and draws it as one strip. LateUpdate drops old points from
 * the front and adds new ones at the back, so _points stays sorted by age; Render and bounds() add
 * the object's current position to them.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"

namespace krovnik::platform {

void TrailRenderer::LateUpdate() {
    // Before :: the name finds the clock class; the bare Time below is the lifetime field.
    const double now = Time::time();
    auto expired = std::find_if(_points.begin(), _points.end(), [&](const Point& p) { return now - p.time <= Time; });
    // The first point still young enough ends the expired run; if none is, all go.
    _points.erase(_points.begin(), expired);
    if (!Emitting) {
        return;
    }
    Vector3 pos = transform().position();
    // An empty trail takes a point at once, without a distance to compare.
    if (_points.empty() || Vector3::Distance(_points.back().position, pos) >= MinVertexDistance) {
        _points.push_back({pos, now});
    }
}

Bounds TrailRenderer::bounds() const {
    Bounds b{transform().position(), {}};
    for (const Point& p : _points) {
        b.Encapsulate(p.position);
    }
    float half = std::max(StartWidth, EndWidth) * 0.5f;
    b.extents += Vector3{half, half, 0};
    return b;
}

void TrailRenderer::Render(RenderContext& context) {
    if (_points.empty()) {
        return;
    }
    // Newest first, so the start values sit at the object.
    _strip.clear();
    // The current position leads, so the strip reaches the object even between two recorded
    // points.
    _strip.push_back(transform().position());
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) {
        _strip.push_back(it->position);
    }
    context.Polyline(_strip.data(), static_cast<int>(_strip.size()), StartWidth, EndWidth, Tinted(StartColor),
                     Tinted(EndColor));
}

}  // namespace krovnik::platform
