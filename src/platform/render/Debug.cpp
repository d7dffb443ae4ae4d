/*
 * Collects debug lines and circles while enabled and draws them as thin polylines. Render lets the
 * registered gizmo sources add their shapes behind those already queued, draws the whole list,
 * then removes only what the sources added.
 */
#include "platform/render/Debug.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/RenderContext.h"

namespace krovnik::platform {

#ifdef KROVNIK_DEVELOPER
bool Debug::s_enabled = true;
#else
bool Debug::s_enabled = false;
#endif

void Debug::SetEnabled(bool enabled) {
    s_enabled = enabled;
    if (!enabled) {
        // Old shapes would otherwise reappear when drawing is enabled again.
        s_shapes.clear();
    }
}

void Debug::DrawLine(Vector3 from, Vector3 to, Color color) {
    if (s_enabled) {
        s_shapes.push_back({Shape::Kind::Line, from, to, 0.0f, color});
    }
}

void Debug::DrawWireCircle(Vector3 center, float radius, Color color) {
    if (s_enabled) {
        s_shapes.push_back({Shape::Kind::WireCircle, center, center, radius, color});
    }
}

void Debug::AddGizmoSource(GizmoSource* source) {
    // A source registered twice would draw twice, so repeats are ignored.
    if (std::find(s_sources.begin(), s_sources.end(), source) == s_sources.end()) {
        s_sources.push_back(source);
    }
}

void Debug::RemoveGizmoSource(GizmoSource* source) {
    s_sources.erase(std::remove(s_sources.begin(), s_sources.end(), source), s_sources.end());
}

void Debug::DrawGizmos() {
    if (!s_enabled) {
        return;
    }
    // By index: a source may add or remove sources while it draws.
    for (std::size_t i = 0; i < s_sources.size(); ++i) {
        s_sources[i]->OnDrawGizmos();
    }
}

void Debug::Render(RenderContext& context) {
    if (!s_enabled) {
        return;
    }
    // Taken before DrawGizmos so that the sources' shapes can be told apart afterwards.
    const std::size_t queued = s_shapes.size();
    DrawGizmos();
    // Two pixels in world units: 100 pixels per unit gives 0.02.
    const float width = context.pixelsPerUnit() > 0.0f ? 2.0f / context.pixelsPerUnit() : 0.0f;
    constexpr int kSegments = 48;
    std::array<Vector3, kSegments + 1> ring;
    for (const Shape& s : s_shapes) {
        if (s.kind == Shape::Kind::Line) {
            const Vector3 points[2] = {s.from, s.to};
            context.Polyline(points, 2, width, width, s.color, s.color);
            continue;
        }
        for (int i = 0; i <= kSegments; ++i) {
            // The modulo makes the last point exactly equal to the first, so rounding leaves no
            // gap in the ring.
            float a = 2.0f * 3.14159265f * static_cast<float>(i % kSegments) / kSegments;
            ring[static_cast<std::size_t>(i)] = {s.from.x + s.radius * std::cos(a), s.from.y + s.radius * std::sin(a),
                                                 s.from.z};
        }
        context.Polyline(ring.data(), kSegments + 1, width, width, s.color, s.color);
    }
    context.Flush();
    // A source may disable drawing and so empty the list; without this test resize would then fill
    // it with blank shapes.
    if (s_shapes.size() > queued) {
        s_shapes.resize(queued);
    }
}

}  // namespace krovnik::platform
