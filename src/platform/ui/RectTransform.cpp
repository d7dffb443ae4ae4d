/*
 * Turns anchors, pivot and size into a rectangle and a position, and tests screen points against
 * that rectangle. Sizes come from rect(), which climbs the parents to a canvas or a plain object;
 * positions come from AnchorReference(), the anchor point in the parent's space, shifted where the
 * screen's edges are covered. Reading, setting and syncing the anchored position all work as
 * offsets from that reference. The last reference and parent are remembered, so Sync can tell a
 * moved anchor from a moved element.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace krovnik::platform {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p != nullptr ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Recomputed up the parent chain on each call, nothing is cached. With a parent 1920 wide, anchors
// 0 to 1, SizeDelta.x -40 and pivot 0.5, the width is 1880 and x is -940.
Rect RectTransform::rect() const {
    Vector2 size = SizeDelta;
    if (RectTransform* p = parentRect()) {
        Rect pr = p->rect();
        size.x += pr.width * (AnchorMax.x - AnchorMin.x);
        size.y += pr.height * (AnchorMax.y - AnchorMin.y);
    } else if (const auto* canvas = GetComponent<Canvas>()) {
        // Known before the canvas is first laid out, so children anchor right from the start.
        float s = canvas->scaleFactor();
        size = {Screen::width() / s, Screen::height() / s};
    }
    return {-Pivot.x * size.x, -Pivot.y * size.y, size.x, size.y};
}

namespace {

// How far, in the parent's units, an anchor pinned to one edge of the parent (0 or 1 on this axis) moves in
// so that it keeps clear of the screen's covered edges: only where that edge of the parent lies under them.
float SafeAreaShift(float anchorMin, float anchorMax, float edgeWorld, float screenSize, float insetLow,
                    float insetHigh, float scale) {
    // Stretched anchors get no shift, and a scale near zero would make the division below blow up.
    if (anchorMin != anchorMax || std::fabs(scale) < 1e-12f) {
        return 0.0f;
    }
    if (anchorMin == 0.0f && edgeWorld < insetLow) {
        // Insets are pixels and the result is parent units: an edge at pixel 0 under an inset of
        // 90, at scale 0.5, moves in by 180.
        return (insetLow - edgeWorld) / scale;
    }
    if (anchorMin == 1.0f && edgeWorld > screenSize - insetHigh) {
        return (screenSize - insetHigh - edgeWorld) / scale;
    }
    return 0.0f;
}

}  // namespace

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (p == nullptr) {
        return {};
    }
    Rect pr = p->rect();
    // The pivot picks the point within the anchors' span: anchors 0.2 and 0.6 with pivot 0.5 give
    // 0.4. In a parent 1000 wide with a centred pivot that is -500 + 400 = -100.
    float ax = AnchorMin.x + (AnchorMax.x - AnchorMin.x) * Pivot.x;
    float ay = AnchorMin.y + (AnchorMax.y - AnchorMin.y) * Pivot.y;
    Vector2 ref{pr.x + pr.width * ax, pr.y + pr.height * ay};
    const Screen::Insets& inset = Screen::safeAreaInsets();
    if (inset != Screen::Insets{}) {
        // The canvas's world space is the screen's pixel space.
        const Transform& pt = p->transform();
        Vector3 edge = pt.TransformPoint({ref.x, ref.y, 0.0f});
        // This branch reads the parent's world transform, so a parent must be in place before its
        // children are synced.
        Vector3 scale = pt.lossyScale();
        ref.x += SafeAreaShift(AnchorMin.x, AnchorMax.x, edge.x, static_cast<float>(Screen::width()), inset.left,
                               inset.right, scale.x);
        ref.y += SafeAreaShift(AnchorMin.y, AnchorMax.y, edge.y, static_cast<float>(Screen::height()), inset.bottom,
                               inset.top, scale.y);
    }
    return ref;
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = transform().localPosition();
    return Vector2{lp.x, lp.y} - AnchorReference();
}

void RectTransform::Remember(Vector2 reference) {
    _lastReference = reference;
    _lastParent = transform().parent();
    _hasReference = true;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Vector2 ref = AnchorReference();
    Vector3 lp = transform().localPosition();
    transform().SetLocalPosition({ref.x + position.x, ref.y + position.y, lp.z});
    // Without this the next Sync could add an anchor shift that the new position already includes.
    Remember(ref);
}

void RectTransform::Sync() {
    Vector2 ref = AnchorReference();
    // After a change of parent the Transform already placed the element; only a moved anchor moves it.
    if (_hasReference && _lastParent == transform().parent() && ref != _lastReference) {
        // Adds just the anchor's movement: if the reference goes from 960 to 1000, a local x of
        // 980 becomes 1020 and the anchored 20 stays.
        Vector3 lp = transform().localPosition();
        transform().SetLocalPosition({lp.x + ref.x - _lastReference.x, lp.y + ref.y - _lastReference.y, lp.z});
    }
    Remember(ref);
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    Rect r = rect();
    const Transform& t = transform();
    out[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    out[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    out[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    out[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    const Transform& t = rect.transform();
    Vector3 scale = t.lossyScale();
    // A flattened axis has no usable inverse; localPoint is left untouched here.
    if (std::fabs(scale.x) < 1e-12f || std::fabs(scale.y) < 1e-12f) {
        return false;
    }
    Vector3 world{screenPoint.x, screenPoint.y, t.position().z};
    if (camera != nullptr) {
        world = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        // The depth from the camera is replaced by the element's own, so the point is taken at its
        // pivot's depth.
        world.z = t.position().z;
    }
    Vector3 local = t.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    Rect r = rect.rect();
    // Tested in local space, so a rotated element needs no special case; points on the edges count
    // as inside.
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace krovnik::platform
