#include "flow/FlowComponents.h"

#include "flow/BackgroundController.h"
#include "flow/FadePanel.h"
#include "flow/GDPR.h"
#include "flow/GameController.h"
#include "flow/Level.h"
#include "flow/LevelButton.h"
#include "flow/LevelButtonLook.h"
#include "flow/LevelManager.h"
#include "flow/LevelMap.h"
#include "flow/LevelSet.h"
#include "flow/SettingsPanel.h"
#include "flow/Tutorial.h"
#include "flow/UnlockLevels.h"
#include "flow/loading.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace krovnik {

using platform::ComponentRegistry;
using platform::Fields;
using platform::kSeconds;

void Backgrounds::Describe(Fields<Backgrounds>& f) {
    f("Episode", &Backgrounds::Episode).Range(0, 99);
    f("Background", &Backgrounds::Background);
    f("Music", &Backgrounds::Music);
}

void BackgroundController::Describe(Fields<BackgroundController>& f) {
    f("Episodes", &BackgroundController::Episodes);
}

void FadePanel::Describe(Fields<FadePanel>& f) {
    f("HideAnimName", &FadePanel::HideAnimName);
    f("ShowAnimName", &FadePanel::ShowAnimName);
}

void GameController::Describe(Fields<GameController>& f) {
    f("Maps", &GameController::Maps);
    f("GameView", &GameController::GameView);
    f("MapReturnBtn", &GameController::MapReturnBtn);
    f("StartView", &GameController::StartView);
    f("GameOverView", &GameController::GameOverView);
    f("WinView", &GameController::WinView);
    f("LoseView", &GameController::LoseView);
    f("PauseView", &GameController::PauseView);
    f("PauseBtn", &GameController::PauseBtn);
    f("MainMenuMusic", &GameController::MainMenuMusic);
    f("GameMusic", &GameController::GameMusic);
}

void Level::Describe(Fields<Level>& f) {
    f("Boyars", &Level::Boyars).Range(0, Level::MaxCount);
    f("Ladas", &Level::Ladas).Range(0, Level::MaxCount);
    f("Nukes", &Level::Nukes).Range(0, Level::MaxCount);
    f("Soviets", &Level::Soviets).Range(0, Level::MaxCount);
    f("Polands", &Level::Polands).Range(0, Level::MaxCount);
}

void LevelButton::Describe(Fields<LevelButton>& f) {
    f("LevelName", &LevelButton::LevelName);
}

void LevelManager::Describe(Fields<LevelManager>& f) {
    f("LevelsRoot", &LevelManager::LevelsRoot);
    f("ConfirmationView", &LevelManager::ConfirmationView);
    f("ConfirmationText", &LevelManager::ConfirmationText);
}

void Tutorial::Describe(Fields<Tutorial>& f) {
    f("Canvas", &Tutorial::Canvas);
    f("Delay", &Tutorial::Delay).Range(kSeconds);
    f("Duration", &Tutorial::Duration).Range(kSeconds);
}

void UnlockLevels::Describe(Fields<UnlockLevels>& f) {
    f("LevelCount", &UnlockLevels::LevelCount).Range(0, 9999);
    f("Level", &UnlockLevels::Level).Range(0, 9999);
}

void RegisterFlowComponents() {
    ComponentRegistry::Register<BackgroundController>("BackgroundController");
    ComponentRegistry::Register<FadePanel>("FadePanel");
    ComponentRegistry::Register<GDPR>("GDPR");
    ComponentRegistry::Register<GameController>("GameController");
    ComponentRegistry::Register<Level>("Level");
    ComponentRegistry::Register<LevelButton>("LevelButton");
    ComponentRegistry::Register<LevelButtonLook>("LevelButtonLook");
    ComponentRegistry::Register<LevelManager>("LevelManager");
    ComponentRegistry::Register<LevelMap>("LevelMap");
    ComponentRegistry::Register<LevelSet>("LevelSet");
    ComponentRegistry::Register<SettingsPanel>("SettingsPanel");
    ComponentRegistry::Register<Tutorial>("Tutorial");
    ComponentRegistry::Register<UnlockLevels>("UnlockLevels");
    ComponentRegistry::Register<loading>("loading");
}

}  // namespace krovnik
