/*
 * Joins the game's parts at start-up: it registers the component groups and can take the player
 * straight to one level. For that, a temporary object outlives the scene load, waits for the game
 * controller and level manager, drives them as the menus would, then destroys itself. If the level
 * is absent, the same text that other callers can ask for explains why, and the program quits with
 * code 2.
 */
#include "GameSetup.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "editor/EditorComponents.h"
#include "flow/FlowComponents.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "flow/LevelSet.h"
#include "gameplay/GameplayComponents.h"
#include "meme/MemeComponents.h"
#include "platform/app/Application.h"
#include "platform/content/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "runtime/RuntimeComponents.h"
#include "social/SocialComponents.h"

namespace krovnik {

using namespace platform;

void RegisterGameComponents() {
    RegisterRuntimeComponents();
    RegisterGameplayComponents();
    RegisterFlowComponents();
    RegisterMemeComponents();
    RegisterSocialComponents();
    RegisterEditorComponents();
}

namespace {

// Survives the load of the game scene and opens the level in the first frame in which the scene's own
// Starts have run (its Update comes after every Start of that frame).
class LevelOpener final : public Behaviour {
public:
    explicit LevelOpener(int level) : _level(level) {}

protected:
    void Update() override {
        // Update may run before the game scene is there; the opener then tries again next frame.
        if (!GameController::Instance || !LevelManager::Instance) {
            return;
        }
        const std::vector<GameObject*>& levels = LevelManager::Instance->levels();
        if (std::none_of(levels.begin(), levels.end(),
                         [&](GameObject* l) { return l->name() == std::to_string(_level); })) {
            std::string text = NoLevelText(_level);
            // NoLevelText starts in lower case to follow a prefix; here it opens the log line.
            text[0] = 'T';
            Log::Error(text);
            Application::Quit(2);
            Object::Destroy(&gameObject());
            return;
        }
        try {
            // Levels count from 1 across episodes: 1 to EpisodeLevels give episode 1,
            // EpisodeLevels + 1 gives episode 2.
            GameController::Instance->Play((_level - 1) / LevelManager::EpisodeLevels + 1);
            LevelManager::Instance->SelectLevel(_level, std::to_string(_level));
            LevelManager::Instance->PlayLevel();
        } catch (const std::exception& e) {
            Log::Error("Level " + std::to_string(_level) + " cannot be opened: " + e.what());
            Application::Quit(2);
        }
        // Reached after success and failure alike, so the level is opened at most once.
        Object::Destroy(&gameObject());
    }

private:
    int _level;
};

}  // namespace

std::string NoLevelText(int level) {
    std::string text = "there is no level " + std::to_string(level) + ": ";
    const int episode = (level - 1) / LevelManager::EpisodeLevels + 1;
    std::vector<LevelSet*> sets;
    if (LevelManager::Instance && LevelManager::Instance->LevelsRoot != nullptr) {
        for (Transform* group : LevelManager::Instance->LevelsRoot->transform().children()) {
            // A group without a LevelSet still adds its null, which keeps sets[episode - 1] in
            // step with the episode number.
            sets.push_back(group->gameObject().GetComponent<LevelSet>());
        }
    }
    if (level < 1 || episode > static_cast<int>(sets.size()) || sets[episode - 1] == nullptr) {
        return text + "the game has no episode " + std::to_string(episode) + " (it has " + std::to_string(sets.size()) +
               ")";
    }
    try {
        std::filesystem::path file = Assets::PathOf(sets[episode - 1]->Folder + "/" + std::to_string(level), ".json");
        // With an error code, exists does not throw; a file that cannot be examined is reported as
        // missing.
        std::error_code ec;
        return text + Assets::DisplayPath(file) +
               (std::filesystem::exists(file, ec) ? " was refused (its error is above)" : " is missing");
    } catch (const std::exception& e) {
        // A failure while finding the path becomes the reason given, so the caller still gets a
        // sentence.
        return text + e.what();
    }
}

void OpenLevelAtOnce(int level) {
    GameObject* opener = GameObject::Create("LevelOpener");
    opener->AddComponent<LevelOpener>(level);
    SceneManager::DontDestroyOnLoad(opener);
}

}  // namespace krovnik
