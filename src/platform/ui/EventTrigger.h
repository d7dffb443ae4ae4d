#pragma once

#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UiEvents.h"

namespace krovnik::platform {

template <class T>
class Fields;

// Runs the callbacks of every entry whose kind matches a pointer event on its element, in entry order.
// Entries of the same kind may repeat. Entries changed by a callback take effect from the next event.
class EventTrigger final : public Behaviour, public PointerHandler {
public:
    static void Describe(Fields<EventTrigger>& f);
    struct Entry {
        EventTriggerType EventID = EventTriggerType::PointerClick;
        TriggerEvent Callback;
        static void Describe(Fields<Entry>& f);
    };
    std::vector<Entry> Triggers;

    // Appends an entry of `kind` whose one listener ignores the event and calls `action`; entries already
    // there, of that kind too, stay.
    void AddTrigger(EventTriggerType kind, std::function<void()> action);
    // Removes every listener of every entry, then every entry.
    void RemoveAllTriggers();

    void OnPointerEvent(EventTriggerType kind, const PointerEventData& data) override;
};

}  // namespace krovnik::platform
