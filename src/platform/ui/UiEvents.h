#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

template <class T>
class Fields;

class GameObject;

// The kinds of pointer event that UI elements receive (the order gives their numbers in scene files).
enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    Drag,
    Drop,
    Scroll,
    UpdateSelected,
    Select,
    Deselect,
    Move,
    InitializePotentialDrag,
    BeginDrag,
    EndDrag,
    Submit,
    Cancel
};
template <>
struct EnumNames<EventTriggerType> {
    static constexpr EnumName<EventTriggerType> table[] = {
        {"PointerEnter", EventTriggerType::PointerEnter},
        {"PointerExit", EventTriggerType::PointerExit},
        {"PointerDown", EventTriggerType::PointerDown},
        {"PointerUp", EventTriggerType::PointerUp},
        {"PointerClick", EventTriggerType::PointerClick},
        {"Drag", EventTriggerType::Drag},
        {"Drop", EventTriggerType::Drop},
        {"Scroll", EventTriggerType::Scroll},
        {"UpdateSelected", EventTriggerType::UpdateSelected},
        {"Select", EventTriggerType::Select},
        {"Deselect", EventTriggerType::Deselect},
        {"Move", EventTriggerType::Move},
        {"InitializePotentialDrag", EventTriggerType::InitializePotentialDrag},
        {"BeginDrag", EventTriggerType::BeginDrag},
        {"EndDrag", EventTriggerType::EndDrag},
        {"Submit", EventTriggerType::Submit},
        {"Cancel", EventTriggerType::Cancel}};
};

struct PointerEventData {
    Vector2 position{};
    Vector2 delta{};
    Vector2 pressPosition{};
    GameObject* pointerPress = nullptr;  // the element that took the press
    GameObject* pointerEnter = nullptr;  // the element under the pointer
    bool dragging = false;
};

// A call set up in a scene file: the method bound under `method` on the first behaviour of `target` that
// binds it, with at most one argument. A gone target or an unbound name is logged, never dropped silently.
struct PersistentCall {
    Ref<GameObject> Target;
    std::string Method;
    MethodArg Argument;

    bool Invoke() const;
    static void Describe(Fields<PersistentCall>& f);
};

// Scene-file calls first, then listeners added in code, in order. Listeners added or removed by a call take
// effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    std::vector<PersistentCall> persistentCalls;

    void AddListener(Listener listener) { _listeners.push_back(std::move(listener)); }
    // Listeners added in code; scene-file calls stay.
    void RemoveAllListeners() { _listeners.clear(); }
    int listenerCount() const { return static_cast<int>(_listeners.size()); }

    void Invoke(Args... args) {
        std::vector<PersistentCall> calls = persistentCalls;
        std::vector<Listener> listeners = _listeners;
        for (const PersistentCall& c : calls) {
            c.Invoke();
        }
        for (const Listener& l : listeners) {
            if (l) {
                l(args...);
            }
        }
    }

private:
    std::vector<Listener> _listeners;
};

using ButtonClickedEvent = UiEvent<>;
using TriggerEvent = UiEvent<const PointerEventData&>;

// Implemented by components that take pointer events (buttons, event triggers).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) = 0;
};

}  // namespace krovnik::platform
