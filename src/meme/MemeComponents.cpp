/*
 * Ties the meme behaviour classes to the strings under which the component registry knows them; a
 * string must keep matching the one in scene data even if its class is renamed.
 */
#include "meme/MemeComponents.h"

#include "meme/MlgAnim.h"
#include "meme/MlgEffect.h"
#include "meme/MlgManager.h"
#include "meme/MlgMasterRace.h"
#include "meme/MlgText.h"
#include "platform/content/ComponentRegistry.h"

namespace krovnik {

using platform::ComponentRegistry;

void RegisterMemeComponents() {
    ComponentRegistry::Register<MlgAnim>("MlgAnim");
    ComponentRegistry::Register<MlgEffect>("MlgEffect");
    ComponentRegistry::Register<MlgManager>("MlgManager");
    ComponentRegistry::Register<MlgMasterRace>("MlgMasterRace");
    ComponentRegistry::Register<MlgText>("MlgText");
}

}  // namespace krovnik
