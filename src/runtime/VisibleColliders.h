#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/render/Debug.h"

namespace krovnik {

namespace platform {
template <class T>
class Fields;
class BoxCollider2D;
class CircleCollider2D;
class EdgeCollider2D;
class PolygonCollider2D;
}  // namespace platform

// A designer aid: outlines every active 2D collider of the loaded scenes in the debug drawing, one colour per
// kind, edges first, then boxes, polygons and circles. Boxes and polygons follow the full transform; edges
// and circles take only their object's own scale and world position, unrotated. Draws only while debug
// drawing is on (developer builds, or --show-colliders).
class VisibleColliders final : public platform::Behaviour, public platform::GizmoSource {
public:
    static void Describe(platform::Fields<VisibleColliders>& f);
    VisibleColliders() : _standIn(s_makingStandIn) {}

    platform::Color BoxColor{1.0f, 0.0f, 0.0f, 1.0f};
    platform::Color PolyColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    platform::Color EdgeColor{0.0f, 0.0f, 1.0f, 1.0f};
    platform::Color CircleColor{1.0f, 0.0f, 1.0f, 1.0f};

    void OnDrawGizmos() override;

    // --show-colliders: debug drawing on, and an outliner with the default colours that survives scene loads
    // and stands aside while a scene places its own.
    static void ShowAlways();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawEdge(const platform::EdgeCollider2D& c) const;
    void DrawBox(const platform::BoxCollider2D& c) const;
    void DrawPolygon(const platform::PolygonCollider2D& c) const;
    void DrawCircle(const platform::CircleCollider2D& c) const;

    // Outliners placed in scenes that are enabled now; the one of ShowAlways draws only while there are none.
    static inline int s_placed = 0;
    static inline bool s_makingStandIn = false;
    const bool _standIn;
    // Reused from draw to draw.
    std::vector<platform::EdgeCollider2D*> _edges;
    std::vector<platform::BoxCollider2D*> _boxes;
    std::vector<platform::PolygonCollider2D*> _polygons;
    std::vector<platform::CircleCollider2D*> _circles;
};

}  // namespace krovnik
