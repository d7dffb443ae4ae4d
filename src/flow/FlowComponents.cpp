/*
 * Ties the names of the game-flow components to their C++ types in the component registry, all in
 * one function. It has to run before a scene that names one of them is loaded. A new flow
 * component needs its include and its line here.
 */
#include "flow/FlowComponents.h"

#include "flow/BackgroundController.h"
#include "flow/EpisodeStars.h"
#include "flow/FadePanel.h"
#include "flow/GDPR.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelButton.h"
#include "flow/LevelButtonLook.h"
#include "flow/LevelManager.h"
#include "flow/LevelMap.h"
#include "flow/LevelSet.h"
#include "flow/ProgressNotice.h"
#include "flow/SettingsPanel.h"
#include "flow/Tutorial.h"
#include "flow/UnlockLevels.h"
#include "flow/WinStars.h"
#include "flow/loading.h"
#include "platform/content/ComponentRegistry.h"

namespace krovnik {

using platform::ComponentRegistry;

// The string, not the type, is what a scene file is matched against: renaming a class leaves old
// scenes readable as long as its string stays, lower-case "loading" included.
void RegisterFlowComponents() {
    // Backgrounds has no line of its own: it is a plain record held in this component's Episodes,
    // not a component.
    ComponentRegistry::Register<BackgroundController>("BackgroundController");
    ComponentRegistry::Register<EpisodeStars>("EpisodeStars");
    ComponentRegistry::Register<FadePanel>("FadePanel");
    ComponentRegistry::Register<GDPR>("GDPR");
    ComponentRegistry::Register<GameController>("GameController");
    ComponentRegistry::Register<Level>("Level");
    ComponentRegistry::Register<LevelButton>("LevelButton");
    ComponentRegistry::Register<LevelButtonLook>("LevelButtonLook");
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelMap>("LevelMap");
    ComponentRegistry::Register<LevelSet>("LevelSet");
    ComponentRegistry::Register<ProgressNotice>("ProgressNotice");
    ComponentRegistry::Register<SettingsPanel>("SettingsPanel");
    ComponentRegistry::Register<Tutorial>("Tutorial");
    ComponentRegistry::Register<UnlockLevels>("UnlockLevels");
    ComponentRegistry::Register<WinStars>("WinStars");
    ComponentRegistry::Register<loading>("loading");
}

}  // namespace krovnik
