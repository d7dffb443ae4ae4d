#include "platform/ui/EventTrigger.h"

namespace krovnik::platform {

void EventTrigger::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
    std::vector<TriggerEvent> due;
    for (const Entry& e : triggers) {
        if (e.eventID == kind) {
            due.push_back(e.callback);
        }
    }
    for (TriggerEvent& ev : due) {
        ev.Invoke(data);
    }
}

void EventTrigger::AddTrigger(EventTriggerType kind, std::function<void()> action) {
    Entry e;
    e.eventID = kind;
    e.callback.AddListener([action = std::move(action)](const PointerEventData&) {
        if (action) {
            action();
        }
    });
    triggers.push_back(std::move(e));
}

void EventTrigger::RemoveAllTriggers() {
    for (Entry& e : triggers) {
        e.callback.RemoveAllListeners();
    }
    triggers.clear();
}

}  // namespace krovnik::platform
