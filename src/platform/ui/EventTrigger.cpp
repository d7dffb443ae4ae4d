/*
 * Passes a pointer event to the matching entries in two passes: it first gathers their callbacks,
 * then runs them.
 */
#include "platform/ui/EventTrigger.h"

namespace krovnik::platform {

void EventTrigger::OnPointerEvent(EventTriggerType kind, const PointerEventData& data) {
    std::vector<TriggerEvent> due;
    for (const Entry& e : Triggers) {
        if (e.EventID == kind) {
            due.push_back(e.Callback);
        }
    }
    // These are copies, so a callback may add to or clear Triggers without upsetting the loop.
    for (TriggerEvent& ev : due) {
        ev.Invoke(data);
    }
}

void EventTrigger::AddTrigger(EventTriggerType kind, std::function<void()> action) {
    Entry e;
    e.EventID = kind;
    e.Callback.AddListener([action = std::move(action)](const PointerEventData&) {
        // Calling an empty std::function would throw.
        if (action) {
            action();
        }
    });
    Triggers.push_back(std::move(e));
}

void EventTrigger::RemoveAllTriggers() {
    for (Entry& e : Triggers) {
        e.Callback.RemoveAllListeners();
    }
    Triggers.clear();
}

}  // namespace krovnik::platform
