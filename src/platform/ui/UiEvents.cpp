/*
 * Carries out a call stored as data, by looking up the live target object, then a behaviour on it
 * that has the method name bound.
 */
#include "platform/ui/UiEvents.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

bool PersistentCall::Invoke() const {
    GameObject* go = Target.get();
    if (go == nullptr) {
        Log::Error("UI call '" + Method + "': its target object is missing or destroyed");
        return false;
    }
    // Component order decides: when two behaviours bind the same name, only the first is called.
    for (const auto& c : go->components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->HasMethod(Method)) {
            return b->CallMethod(Method, Argument);
        }
    }
    Log::Error("UI call '" + Method + "': no component of '" + go->name() + "' binds that method");
    return false;
}

}  // namespace krovnik::platform
