#pragma once

#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

template <class T>
class Fields;

class Camera;

// The layout of a UI element, kept beside its object's Transform (it extends the Transform, it does not
// replace it). The element's rectangle is placed in its parent's rectangle by anchors (0..1 of the parent),
// a pivot (0..1 of its own rectangle) and an anchored position: the pivot's offset from the anchor point.
// Its size is the anchors' span of the parent plus sizeDelta. A root canvas's rectangle is the screen in
// canvas units.
//
// The Transform's local position is the one truth: it is the pivot's place in the parent's rectangle space,
// so moving, rotating, scaling and re-parenting UI objects work through the Transform as for any object.
// The anchored position is read from it and written into it. When the anchor point moves (the parent or the
// screen is resized, anchors change) Sync moves the element with it, so its anchored position stays.
class RectTransform final : public Component {
public:
    static void Describe(Fields<RectTransform>& f);
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 SizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);

    // The rectangle in the element's own space: its pivot at the origin.
    Rect rect() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;

    // The parent's layout, or null at a root or under a plain object.
    RectTransform* parentRect() const;
    // Follows a moved anchor point (see above). Canvases run it down their trees before drawing and before
    // pointer tests.
    void Sync();

    // The scene-file form of the anchored position, applied once the file is read.
    struct FileAnchoredPosition {
        Vector2 value;
    };

private:
    Vector2 AnchorReference() const;
    void Remember(Vector2 reference);

    FileAnchoredPosition _fileAnchored;
    Vector2 _lastReference{};
    const Transform* _lastParent = nullptr;
    bool _hasReference = false;
};

// Conversions between screen points and UI rectangles. A null camera means an overlay canvas, whose
// world space is the screen's pixel space.
class RectTransformUtility {
public:
    // The screen point as a point of the rectangle's own space (see RectTransform::rect). False when the
    // element's plane cannot be reached (a degenerate transform).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                                   Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace krovnik::platform
