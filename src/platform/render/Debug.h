#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

class RenderContext;

// Something that draws debug shapes afresh each time the frame is drawn (collider outlines and the like).
class GizmoSource {
public:
    virtual void OnDrawGizmos() = 0;

protected:
    ~GizmoSource() = default;
};

// Debug shapes in world space, drawn through the main camera on top of the world renderers and under the UI,
// two pixels wide at any zoom.
//
// Shapes queued by game code last until the next frame begins. Gizmo sources are asked for theirs each time
// the frame is drawn (never in undrawn headless frames), and those are dropped once drawn. Debug drawing is
// on in developer builds (KROVNIK_DEVELOPER) and off otherwise; while it is off nothing is queued or drawn.
class Debug {
public:
    struct Shape {
        enum class Kind { Line, WireCircle };
        Kind kind = Kind::Line;
        Vector3 from{};  // a line's start, a circle's centre
        Vector3 to{};    // a line's end
        float radius = 0.0f;
        Color color{};
    };

    static bool enabled() { return s_enabled; }
    static void SetEnabled(bool enabled);

    static void DrawLine(Vector3 from, Vector3 to, Color color);
    // A circle in the plane of the view (a wire sphere seen from the 2D camera).
    static void DrawWireCircle(Vector3 center, float radius, Color color);

    // The shapes queued now, in the order drawn.
    static const std::vector<Shape>& shapes() { return s_shapes; }
    static void Clear() { s_shapes.clear(); }

    // Sources are asked in the order added; a source removes itself before it goes away.
    static void AddGizmoSource(GizmoSource* source);
    static void RemoveGizmoSource(GizmoSource* source);
    // Has every gizmo source queue its shapes now (nothing while debug drawing is off).
    static void DrawGizmos();

    // The render system: the gizmos and the queue drawn into the current view, then the gizmos dropped.
    static void Render(RenderContext& context);
    // The render system, as each frame begins.
    static void BeginFrame() { s_shapes.clear(); }

private:
    static bool s_enabled;
    static inline std::vector<Shape> s_shapes;
    static inline std::vector<GizmoSource*> s_sources;
};

}  // namespace krovnik::platform
