#include "platform/ui/UiEvents.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

bool PersistentCall::Invoke() const {
    GameObject* go = target.get();
    if (go == nullptr) {
        Log::Error("UI call '" + method + "': its target object is missing or destroyed");
        return false;
    }
    for (const auto& c : go->components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->HasMethod(method)) {
            return b->CallMethod(method, argument);
        }
    }
    Log::Error("UI call '" + method + "': no component of '" + go->name() + "' binds that method");
    return false;
}

}  // namespace krovnik::platform
