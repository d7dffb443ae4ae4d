#pragma once

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEvents.h"

namespace krovnik::platform {

template <class T>
class Fields;

// Clicked when the pointer goes down and up over it while it is interactable, active and enabled; then
// onClick runs. A button that is not interactable still catches the pointer, so nothing behind it is pressed.
// It tints its target graphic (by default the graphic on its object) by state.
class Button final : public Behaviour, public PointerHandler {
public:
    static void Describe(Fields<Button>& f);
    bool Interactable = true;
    ButtonClickedEvent OnClick;
    Ref<Graphic> TargetGraphic;
    Color NormalColor = Color::white();
    Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const { return Interactable && isActiveAndEnabled(); }
    void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void ApplyTint();
    bool _pressed = false;
};

}  // namespace krovnik::platform
