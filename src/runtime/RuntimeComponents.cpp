/*
 * Registers ObjectPooler and VisibleColliders with the component registry, each under a string
 * equal to its class name.
 */
#include "runtime/RuntimeComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "runtime/ObjectPooler.h"
#include "runtime/VisibleColliders.h"

namespace krovnik {

using platform::ComponentRegistry;

void RegisterRuntimeComponents() {
    ComponentRegistry::Register<ObjectPooler>("ObjectPooler");
    ComponentRegistry::Register<VisibleColliders>("VisibleColliders");
}

}  // namespace krovnik
