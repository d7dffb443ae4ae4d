/*
 * Turns the polled pointer into events for UI objects and connects the UI to rendering and input.
 * At the end of a frame Process takes one PointerState, finds the topmost graphic with Raycast,
 * climbs to the object that handles it and sends hover, press, drag and release events in that
 * order. _hover, _pressed, _dragging and _last carry the gesture from one frame to the next, so
 * Process needs the states in sequence.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRegistration.h"

namespace krovnik::platform {

EventSystem::EventSystem(RenderSystem* render) : _render(render) {
    s_current = this;
    RegisterUiComponents();
    if (_render != nullptr) {
        _render->SetOverlay(&Canvas::RenderAll);
    }
    // The default source follows mouse button 0; EndFrame polls it once per frame.
    _source = [] {
        PointerState p;
        Vector3 m = Input::mousePosition();
        p.position = {m.x, m.y};
        p.down = Input::GetMouseButtonDown(0);
        p.held = Input::GetMouseButton(0);
        p.up = Input::GetMouseButtonUp(0);
        return p;
    };
    InstallQuery();
}

void EventSystem::InstallQuery() {
    // s_current is looked up at each query, so the function holds no pointer to a particular
    // system.
    Input::SetPointerOverUiQuery([] {
        Vector3 m = Input::mousePosition();
        return s_current != nullptr && s_current->IsPointerOverGameObject({m.x, m.y});
    });
}

void EventSystem::BeginFrame() {
    // Input may have been reset since this system was made (a new input system resets it). A captureless
    // function costs no allocation.
    InstallQuery();
}

EventSystem::~EventSystem() {
    Input::SetPointerOverUiQuery({});
    Font::CloseAll();
    if (_render != nullptr) {
        _render->SetOverlay({});
    }
    // A newer system may have taken over as current and must stay so.
    if (s_current == this) {
        s_current = nullptr;
    }
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    _graphics.clear();
    Canvas::CollectGraphics(_graphics);
    // The list is in drawing order, so walking it backwards meets the topmost graphic first. One
    // with RaycastTarget off lets the pointer through to what lies behind.
    for (auto it = _graphics.rbegin(); it != _graphics.rend(); ++it) {
        Graphic* g = *it;
        RectTransform* rt = g->rectTransform();
        if (g->RaycastTarget && rt != nullptr && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint)) {
            return g;
        }
    }
    return nullptr;
}

// Finds the nearest object, starting with `from` itself, that has an enabled handler. A label
// inside a button thus leads to the button.
GameObject* EventSystem::HandlerObject(GameObject* from) {
    for (GameObject* go = from; go != nullptr;) {
        for (const auto& c : go->components()) {
            if (dynamic_cast<PointerHandler*>(c.get()) != nullptr && c->isActiveAndEnabled()) {
                return go;
            }
        }
        Transform* p = go->transform().parent();
        go = p != nullptr ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

void EventSystem::Send(GameObject* target, EventTriggerType kind, const PointerEventData& data) {
    if (target == nullptr) {
        return;
    }
    // A handler may change the object's components; call the ones there now that are still alive.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components()) {
        if (dynamic_cast<PointerHandler*>(c.get()) != nullptr) {
            handlers.emplace_back(c.get());
        }
    }
    for (const Ref<Component>& h : handlers) {
        Component* c = h.get();
        // Tested just before each call, because an earlier handler may have destroyed or disabled
        // this one.
        if (c != nullptr && c->isActiveAndEnabled()) {
            dynamic_cast<PointerHandler*>(c)->OnPointerEvent(kind, data);
        }
    }
}

void EventSystem::EndFrame() {
    if (_source) {
        Process(_source());
    }
}

void EventSystem::Process(const PointerState& pointer) {
    // Must be taken before _last is overwritten, or the movement would always be zero.
    Vector2 delta = pointer.position - _last.position;
    _last = pointer;
    Graphic* hit = Raycast(pointer.position);
    GameObject* under = hit != nullptr ? &hit->gameObject() : nullptr;
    GameObject* handler = HandlerObject(under);

    PointerEventData data;
    data.position = pointer.position;
    data.delta = delta;
    data.pointerEnter = under;
    data.pressPosition = _pressPosition;
    data.pointerPress = _pressed.get();
    data.dragging = _dragging;

    // Hover follows the handling object, not the graphic: moving from a button's background to its
    // label sends nothing.
    if (handler != _hover.get()) {
        GameObject* old = _hover.get();
        _hover = handler;
        Send(old, EventTriggerType::PointerExit, data);
        Send(handler, EventTriggerType::PointerEnter, data);
    }
    if (pointer.down) {
        // Stays set until release, so drag events keep going to this object when the pointer
        // leaves it. A press over nothing stores null.
        _pressed = handler;
        _pressPosition = pointer.position;
        _dragging = false;
        data.pressPosition = _pressPosition;
        data.pointerPress = handler;
        Send(handler, EventTriggerType::InitializePotentialDrag, data);
        Send(handler, EventTriggerType::PointerDown, data);
    }
    // Read again, because the handlers called above may have destroyed the object.
    GameObject* pressed = _pressed.get();
    // A drag can't begin in the frame of the press. The release frame is included, so a last
    // movement still counts.
    if (pressed != nullptr && (pointer.held || pointer.up) && !pointer.down) {
        // With a threshold of 10, a press at x = 100 is no drag at 107 but becomes one at 112.
        // That frame sends BeginDrag and then Drag.
        if (!_dragging && Vector2::Distance(pointer.position, _pressPosition) >= dragThreshold) {
            _dragging = true;
            data.dragging = true;
            Send(pressed, EventTriggerType::BeginDrag, data);
        }
        if (_dragging && (delta.x != 0.0f || delta.y != 0.0f)) {
            Send(_pressed.get(), EventTriggerType::Drag, data);
        }
    }
    if (pointer.up) {
        pressed = _pressed.get();
        // Cleared before the events go out, so the press is already over when handlers run.
        _pressed = nullptr;
        if (pressed != nullptr) {
            Send(pressed, EventTriggerType::PointerUp, data);
            // A click needs the release over the object that was pressed: pressing A and releasing
            // over B gives A only PointerUp. A drag that ends on its own object still clicks.
            if (HandlerObject(under) == pressed) {
                Send(pressed, EventTriggerType::PointerClick, data);
            }
        }
        if (_dragging) {
            // Drop goes to the object under the pointer before the dragged one hears EndDrag; the
            // data still names the dragged object in pointerPress.
            Send(HandlerObject(under), EventTriggerType::Drop, data);
            Send(pressed, EventTriggerType::EndDrag, data);
        }
        _dragging = false;
    }
}

}  // namespace krovnik::platform
