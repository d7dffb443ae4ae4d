#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Rect.h"
#include "platform/ui/UiEvents.h"

namespace krovnik::platform {

template <class T>
class Fields;
class RectTransform;

// A horizontal slider over its element's width: a press or a drag sets Value from the pointer's place, and
// the Handle (a child anchored at the element's centre) follows, its centre kept half its width in from the
// ends. ValueChanged runs on every change while the
// pointer moves, ValueCommitted once when it comes up, so a stored setting is written once per gesture.
class Slider final : public Behaviour, public PointerHandler {
public:
    static void Describe(Fields<Slider>& f);
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    float Value = 1.0f;
    RectTransform* Handle = nullptr;
    bool Interactable = true;

    std::function<void(float)> ValueChanged;
    std::function<void(float)> ValueCommitted;

    // Clamped to [MinValue, MaxValue]; moves the handle; raises nothing.
    void SetValueWithoutNotify(float value);
    // 0 at MinValue, 1 at MaxValue.
    float normalizedValue() const;

    void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void SetFromPointer(Vector2 screenPoint);
    void PlaceHandle();
    // The stretch of the element's rectangle over which the handle's centre moves.
    Rect Travel() const;
    bool _held = false;
};

}  // namespace krovnik::platform
