/*
 * Turns pointer events into a pressed state and a click, and writes the matching colour to the
 * target graphic, again in each LateUpdate so that fields changed from outside show.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace krovnik::platform {

void Button::Awake() {
    if (!TargetGraphic) {
        TargetGraphic = GetComponent<Graphic>();
    }
    ApplyTint();
}

void Button::OnPointerEvent(EventTriggerType kind, const PointerEventData& /*data*/) {
    switch (kind) {
        case EventTriggerType::PointerDown:
            _pressed = true;
            break;
        case EventTriggerType::PointerUp:
            _pressed = false;
            break;
        case EventTriggerType::PointerClick:
            // Tested at the click, so a button switched off during the press stays silent.
            if (IsInteractable()) {
                OnClick.Invoke();
            }
            break;
        default:
            break;
    }
    ApplyTint();
}

void Button::LateUpdate() {
    ApplyTint();
}

// EventSystem skips disabled components, so a release could be missed and leave the button
// pressed.
void Button::OnDisable() {
    _pressed = false;
}

void Button::ApplyTint() {
    if (Graphic* g = TargetGraphic.get()) {
        g->tint = !Interactable ? DisabledColor : (_pressed ? PressedColor : NormalColor);
    }
}

}  // namespace krovnik::platform
