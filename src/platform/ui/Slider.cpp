/*
 * Maps a pointer's horizontal place to a value and a value back to the handle's place. Both
 * directions share Travel(), so the handle lands under the pointer that set it, within the ends.
 * Changes go through SetValueWithoutNotify, which clamps and moves the handle; only SetFromPointer
 * raises ValueChanged.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

void Slider::Describe(Fields<Slider>& f) {
    f("MinValue", &Slider::MinValue);
    f("MaxValue", &Slider::MaxValue);
    f("Value", &Slider::Value);
    f("Handle", &Slider::Handle);
    f("Interactable", &Slider::Interactable);
}

void Slider::Awake() {
    SetValueWithoutNotify(Value);
}

float Slider::normalizedValue() const {
    const float range = MaxValue - MinValue;
    return range > 0.0f ? std::clamp((Value - MinValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
    const float lo = std::min(MinValue, MaxValue);
    const float hi = std::max(MinValue, MaxValue);
    // Bounds are ordered first because std::clamp needs lo <= hi; NaN and infinities become the
    // lower bound.
    Value = std::isfinite(value) ? std::clamp(value, lo, hi) : lo;
    PlaceHandle();
}

Rect Slider::Travel() const {
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) {
        return {};
    }
    Rect r = rt->rect();
    // The handle's centre stays half a handle in from either end, so the handle never leaves the track and
    // a press anywhere on the end's last half handle gives exactly the end's value.
    const float inset = Handle != nullptr ? std::clamp(Handle->rect().width * 0.5f, 0.0f, r.width * 0.5f) : 0.0f;
    // A track 200 wide with a handle 20 wide leaves 180, starting 10 in. The inset is capped at
    // half the track, so the width can't go negative.
    r.x += inset;
    r.width -= 2.0f * inset;
    return r;
}

void Slider::PlaceHandle() {
    auto* rt = GetComponent<RectTransform>();
    if (Handle == nullptr || rt == nullptr) {
        return;
    }
    const Rect r = Travel();
    Vector2 at = Handle->anchoredPosition();
    // Measured from the rectangle's centre, where the handle is anchored; its y is kept.
    at.x = r.xMin() + r.width * normalizedValue() - rt->rect().center().x;
    Handle->SetAnchoredPosition(at);
}

void Slider::SetFromPointer(Vector2 screenPoint) {
    auto* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (rt == nullptr || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, nullptr, local)) {
        return;
    }
    const Rect r = Travel();
    // With a stretch from 10 to 190, a local x of 55 gives 0.25. A stretch of no width picks one
    // end or the other.
    const float t =
        r.width > 0.0f ? std::clamp((local.x - r.xMin()) / r.width, 0.0f, 1.0f) : (local.x < r.xMin() ? 0.0f : 1.0f);
    const float before = Value;
    SetValueWithoutNotify(MinValue + (MaxValue - MinValue) * t);
    // Compared after clamping, so dragging on past an end raises nothing more.
    if (Value != before && ValueChanged) {
        ValueChanged(Value);
    }
}

void Slider::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
    if (!Interactable) {
        return;
    }
    switch (kind) {
        case EventTriggerType::PointerDown:
            _held = true;
            SetFromPointer(data.position);
            break;
        case EventTriggerType::Drag:
            if (_held) {
                SetFromPointer(data.position);
            }
            break;
        case EventTriggerType::PointerUp:
            if (_held) {
                _held = false;
                // The release point is applied first, so a last ValueChanged comes before
                // ValueCommitted, which runs even if the value stayed the same.
                SetFromPointer(data.position);
                if (ValueCommitted) {
                    ValueCommitted(Value);
                }
            }
            break;
        default:
            break;
    }
}

}  // namespace krovnik::platform
