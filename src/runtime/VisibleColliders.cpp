/*
 * Draws the outlines of active 2D colliders as debug gizmos. Enabling a component registers it as
 * a gizmo source and disabling removes it; a call of OnDrawGizmos gathers the colliders afresh
 * into four reused lists and then draws them kind by kind. A static count of enabled scene-placed
 * outliners keeps the one made by ShowAlways silent while there are others, so the steps in
 * OnEnable and OnDisable must stay balanced.
 */
#include "runtime/VisibleColliders.h"

#include <algorithm>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"

namespace krovnik {

using namespace platform;

void VisibleColliders::Describe(Fields<VisibleColliders>& f) {
    f("BoxColor", &VisibleColliders::BoxColor);
    f("PolyColor", &VisibleColliders::PolyColor);
    f("EdgeColor", &VisibleColliders::EdgeColor);
    f("CircleColor", &VisibleColliders::CircleColor);
}

void VisibleColliders::ShowAlways() {
    Debug::SetEnabled(true);
    GameObject* holder = GameObject::Create("[VisibleColliders]");
    s_makingStandIn = true;
    holder->AddComponent<VisibleColliders>();
    s_makingStandIn = false;
    SceneManager::DontDestroyOnLoad(holder);
}

void VisibleColliders::OnEnable() {
    if (!_standIn) {
        ++s_placed;
    }
    Debug::AddGizmoSource(this);
}

void VisibleColliders::OnDisable() {
    if (!_standIn) {
        --s_placed;
    }
    Debug::RemoveGizmoSource(this);
}

namespace {

template <class T>
void Collect(std::vector<T*>& out) {
    out.clear();
    auto add = [&out](GameObject& obj) {
        if (!obj.activeInHierarchy()) {
            return;
        }
        // Components of this object land behind those already gathered, so only the tail from here
        // on is filtered.
        const std::size_t from = out.size();
        obj.GetComponents<T>(out);
        out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                                 [](const T* c) { return !c->isActiveAndEnabled(); }),
                  out.end());
    };
    SceneManager::GetActiveScene().ForEachObject(add);
    SceneManager::persistentScene().ForEachObject(add);
}

}  // namespace

void VisibleColliders::OnDrawGizmos() {
    if (_standIn && s_placed > 0) {
        return;
    }
    Collect(_edges);
    Collect(_boxes);
    Collect(_polygons);
    Collect(_circles);
    for (const EdgeCollider2D* c : _edges) {
        DrawEdge(*c);
    }
    for (const BoxCollider2D* c : _boxes) {
        DrawBox(*c);
    }
    for (const PolygonCollider2D* c : _polygons) {
        DrawPolygon(*c);
    }
    for (const CircleCollider2D* c : _circles) {
        DrawCircle(*c);
    }
}

void VisibleColliders::DrawEdge(const EdgeCollider2D& c) const {
    // Own scale and world position only: the outline ignores rotation, parents' scale and the offset.
    const Transform& t = c.transform();
    const Vector3 s = t.localScale();
    const Vector3 p = t.position();
    auto map = [&](Vector2 q) { return Vector3{q.x * s.x + p.x, q.y * s.y + p.y, 0.0f}; };
    const std::vector<Vector2>& points = c.points();
    // Starting at 1 pairs each point with the one before it: three points give two lines, none or
    // one gives nothing, and the chain stays open.
    for (std::size_t i = 1; i < points.size(); ++i) {
        Debug::DrawLine(map(points[i - 1]), map(points[i]), EdgeColor);
    }
}

void VisibleColliders::DrawBox(const BoxCollider2D& c) const {
    const Transform& t = c.transform();
    const Vector2 o = c.offset();
    const Vector2 size = c.size();
    // The corners are worked out in local space, offset included, before the transform is applied:
    // offset x 1 and width 4 give -1 and 3.
    const float left = o.x - size.x * 0.5f;
    const float right = o.x + size.x * 0.5f;
    const float top = o.y + size.y * 0.5f;
    const float bottom = o.y - size.y * 0.5f;
    const Vector3 topLeft = t.TransformPoint({left, top, 0.0f});
    const Vector3 topRight = t.TransformPoint({right, top, 0.0f});
    const Vector3 bottomLeft = t.TransformPoint({left, bottom, 0.0f});
    const Vector3 bottomRight = t.TransformPoint({right, bottom, 0.0f});
    Debug::DrawLine(topLeft, topRight, BoxColor);
    Debug::DrawLine(topLeft, bottomLeft, BoxColor);
    Debug::DrawLine(topRight, bottomRight, BoxColor);
    Debug::DrawLine(bottomLeft, bottomRight, BoxColor);
}

void VisibleColliders::DrawPolygon(const PolygonCollider2D& c) const {
    const Transform& t = c.transform();
    const Vector2 o = c.offset();
    auto map = [&](Vector2 q) {
        Vector3 w = t.TransformPoint({q.x + o.x, q.y + o.y, 0.0f});
        // Depth is dropped after the transform, so the outline lies at z = 0 wherever the object
        // is.
        return Vector3{w.x, w.y, 0.0f};
    };
    const std::vector<Vector2>& points = c.points();
    // back() and front() below are undefined on an empty list.
    if (points.empty()) {
        return;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        Debug::DrawLine(map(points[i - 1]), map(points[i]), PolyColor);
    }
    // Closes the outline from the last point to the first, which the loop leaves out.
    Debug::DrawLine(map(points.back()), map(points.front()), PolyColor);
}

void VisibleColliders::DrawCircle(const CircleCollider2D& c) const {
    // Own scale and world position only, as for edges.
    const Transform& t = c.transform();
    const Vector3 s = t.localScale();
    const Vector3 p = t.position();
    const Vector2 o = c.offset();
    const Vector3 center{p.x + o.x * s.x, p.y + o.y * s.y, 0.0f};
    // A circle stays a circle under uneven scale: radius 0.5 with scale 2 by 3 is drawn with
    // radius 1.5.
    Debug::DrawWireCircle(center, c.radius() * std::max(s.x, s.y), CircleColor);
}

}  // namespace krovnik
