/*
 * Moves the game between start view, episode map, level in play and result by switching views on
 * and off. Play picks the episode and shows its map, OpenLevel starts the level, and GameManager's
 * LevelDecided leads to Win or Lose, which both finish in GameOver. EndLevel is the common
 * teardown for a decided level, one left from the pause view and one replaced by another. The
 * current episode number, kept throughout, decides which map and which music belong to the level.
 */
#include "flow/GameController.h"

#include "flow/BackgroundController.h"
#include "flow/FadePanel.h"
#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "flow/WinStars.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/ScoreKeeper.h"
#include "gameplay/ShotPath.h"
#include "meme/MlgText.h"
#include "platform/app/FrameStats.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "runtime/AudioUtility.h"
#include "runtime/ExtensionMethods.h"
#include "social/AdManager.h"
#include "social/BannerProxy.h"

namespace krovnik {

using namespace platform;

namespace {

// A view left unset is skipped, so a scene may do without some of them.
void Show(GameObject* view, bool active) {
    if (view != nullptr) {
        view->SetActive(active);
    }
}

// Goes through FadePanel rather than SetActive on the object, so that the hide clip can play
// before the panel turns inactive.
void ShowPausePanel(GameObject* pauseView, bool active) {
    FadePanel* panel = pauseView != nullptr ? pauseView->GetComponent<FadePanel>() : nullptr;
    if (panel == nullptr) {
        Log::Error("GameController: PauseView has no FadePanel");
        return;
    }
    panel->SetActive(active);
}

}  // namespace

GameController::GameController() {
    Bind("Play", &GameController::Play);
    Bind("RetryLevel", &GameController::RetryLevel);
    Bind("NextLevel", &GameController::NextLevel);
    Bind("Pause", &GameController::Pause);
    Bind("UnPause", &GameController::UnPause);
    Bind("ReturnHome", &GameController::ReturnHome);
    Bind("LeaveLevel", &GameController::LeaveLevel);
}

void GameController::Awake() {
    Instance = this;
    _gameManager = GetComponent<GameManager>();
    if (_gameManager == nullptr) {
        Log::Error("GameController: no GameManager on " + name());
        return;
    }
    // Off until OpenLevel turns it on: OpenLevel and NextLevel read the enabled flag as "a level
    // is in play".
    _gameManager->SetEnabled(false);
    _gameManager->LevelDecided.Add(this, [this](GameState outcome) {
        if (outcome == GameState::Won) {
            Win();
        } else {
            Lose();
        }
    });
}

// The handler captures `this`, so it must be removed before the controller is gone.
void GameController::OnDestroy() {
    if (_gameManager) {
        _gameManager->LevelDecided.Remove(this);
    }
}

void GameController::Start() {
    Show(GameView, false);
    ShowPauseBtn(false);
    Show(StartView, true);
    PlayMenuMusic();
}

void GameController::PlayMenuMusic() {
    // There is nothing to pick from in an empty list; whatever is playing goes on.
    if (MainMenuMusic.empty()) {
        Log::Error("GameController: MainMenuMusic is empty");
        return;
    }
    AudioUtility::Instance()->ChangeMusic(ExtensionMethods::RandomObject(MainMenuMusic), nullptr);
}

void GameController::Play(int episode) {
    // One map at a time: another episode's map left up would lie over the level opened from this one.
    if (_currentEpisode != episode && _currentEpisode >= 1 &&
        static_cast<std::size_t>(_currentEpisode) <= Maps.size()) {
        Show(Maps[static_cast<std::size_t>(_currentEpisode - 1)], false);
    }
    // Changed only after the old map is hidden, which needs the old number, and before
    // ActivateLevels, which picks the map by the new one.
    _currentEpisode = episode;
    // The map stands over its own episode's backgrounds, not over whichever were shown last.
    if (BackgroundController::Instance) {
        BackgroundController::Instance->ShowEpisode(episode);
    }
    ActivateLevels(true);
    Show(StartView, false);
}

void GameController::ActivateLevels(bool active) {
    Show(MapReturnBtn, active);
    // Episodes count from 1 and maps from 0, so episode 3 uses Maps[2]. Episode 0 would wrap to a
    // huge index; the test below stops it before the access.
    const auto index = static_cast<std::size_t>(_currentEpisode - 1);
    if (_currentEpisode < 1 || index >= Maps.size()) {
        Log::Error("GameController: no map for episode " + std::to_string(_currentEpisode));
        return;
    }
    Show(Maps[index], active);
}

void GameController::OpenLevel() {
    FrameStats::MarkOpening();
    // Every way into a level leaves the one in play first, as the pause view's route does; else the two
    // levels' bodies, pigs and rosters stack up.
    if (_gameManager != nullptr && _gameManager->enabled()) {
        EndLevel();
        ShowPausePanel(PauseView, false);
        _isPaused = false;
    }
    Show(GameOverView, false);
    Show(WinView, false);
    Show(LoseView, false);
    ActivateLevels(false);
    Show(GameView, true);
    ShowPauseBtn(true);
    if (_gameManager != nullptr) {
        _gameManager->SetEnabled(true);
        _gameManager->StartGame();
    }
    if (MlgText::Instance) {
        MlgText& captions = *MlgText::Instance;
        captions.ShowMlgText(captions.GetRandomText(captions.Texts.StartGame));
    }
    // The shared list is the fallback: MusicOf returns null when the episode has no music of its
    // own.
    const AudioClips* music = &GameMusic;
    if (BackgroundController::Instance) {
        BackgroundController::Instance->OpenLevel(LevelManager::Instance->CurrentLevel());
        if (const AudioClips* own = BackgroundController::Instance->MusicOf(_currentEpisode)) {
            music = own;
        }
    }
    AudioUtility::Instance()->ChangeMusicRandom(*music, nullptr);
}

// Number, score and stars are worked out before GameOver, because that call tears the level down
// through EndLevel.
void GameController::Win() {
    Show(WinView, true);
    const int level = LevelManager::Instance->CurrentLevel();
    // A win is worth one star even when there is no score to rate it by.
    int stars = 1;
    if (ScoreKeeper::Instance && _gameManager != nullptr) {
        const Level& played = _gameManager->GetCurrentLevel();
        const int given = BirdManager::GetLevelBirdCount(played);
        // Passes the number of birds after the current one: with 4 given and index 1, 4 - 1 - 1 =
        // 2.
        const int score = ScoreKeeper::Instance->FinishLevel(level, given - _gameManager->currentBirdIndex() - 1);
        stars = played.StarsFor(score);
    }
    LevelSuccess(level);
    LevelManager::Instance->Win();
    LevelManager::SaveStars(level, stars);
    if (auto* shown = WinView != nullptr ? WinView->GetComponent<WinStars>() : nullptr) {
        shown->Show(stars);
    }
    GameOver();
}

void GameController::Lose() {
    Show(LoseView, true);
    if (ScoreKeeper::Instance) {
        ScoreKeeper::Instance->LoseLevel(LevelManager::Instance->CurrentLevel());
    }
    GameOver();
}

// Shared end of Win and Lose, which have already shown their own view; EndLevel hides the game
// view but leaves the result views standing.
void GameController::GameOver() {
    Show(GameOverView, true);
    EndLevel();
    if (AdManager::Instance) {
        AdManager::Instance->ShowInterstitial(0);
    }
}

// Shows no view itself: each caller decides whether a result, the map or the next level follows.
void GameController::EndLevel() {
    if (_gameManager != nullptr) {
        _gameManager->EndGame();
    }
    LevelManager::Instance->ChangeLevel();
    // The last flight's dots belong to the level: they would stay drawn behind the map.
    if (ShotPath::Instance) {
        ShotPath::Instance->Clear();
    }
    Show(GameView, false);
    ShowPauseBtn(false);
}

void GameController::LevelSuccess(int level) {
    Analytics::CustomEvent("level_complete", {{"level", static_cast<std::int64_t>(level)}});
}

void GameController::RetryLevel() {
    Show(GameOverView, false);
    // The win picture goes too, or it would stay over the replayed level.
    Show(WinView, false);
    Show(LoseView, false);
    LevelManager::Instance->RetryLevel();
}

// After a result the level has already been torn down by GameOver, so only the views and the music
// change. With a level still in play, LeaveLevel does the teardown and brings up the map and menu
// music itself.
void GameController::NextLevel() {
    // The map never stands over a level still in play.
    if (_gameManager != nullptr && _gameManager->enabled()) {
        LeaveLevel();
        return;
    }
    Show(GameOverView, false);
    Show(WinView, false);
    Show(LoseView, false);
    ActivateLevels(true);
    PlayMenuMusic();
}

void GameController::ShowPauseBtn(bool show) {
    Show(PauseBtn, show);
}

// The button gives way to the panel, and the flag stays set until UnPause, LeaveLevel or OpenLevel
// clears it.
void GameController::Pause() {
    ShowPausePanel(PauseView, true);
    ShowPauseBtn(false);
    _isPaused = true;
}

void GameController::UnPause() {
    ShowPausePanel(PauseView, false);
    ShowPauseBtn(true);
    _isPaused = false;
}

// Meant for the map: it hides the map and its return button but does not end a level. The episode
// number is kept.
void GameController::ReturnHome() {
    ActivateLevels(false);
    Show(StartView, true);
    if (BannerProxy::Instance) {
        BannerProxy::Instance->CacheBanner();
    }
}

// The episode has not changed, so the player comes back to the map the level was opened from.
void GameController::LeaveLevel() {
    EndLevel();
    ShowPausePanel(PauseView, false);
    ActivateLevels(true);
    _isPaused = false;
    PlayMenuMusic();
}

// PauseView has to carry a FadePanel, or pausing logs an error and shows nothing; WinStars on
// WinView is optional. The order of Maps matters, as the first entry serves episode 1.
void GameController::Describe(platform::Fields<GameController>& f) {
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

}  // namespace krovnik
