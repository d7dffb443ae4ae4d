#include "runtime/RuntimeComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using platform::ComponentRegistry;

void RegisterRuntimeComponents() {
    ComponentRegistry::Register<ObjectPooler>("ObjectPooler");
}

}  // namespace krovnik
