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

}  // namespace krovnik::platform
