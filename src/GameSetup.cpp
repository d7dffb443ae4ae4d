#include "GameSetup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editor/EditorComponents.h"
#include "flow/FlowComponents.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/GameplayComponents.h"
#include "meme/MemeComponents.h"
#include "platform/app/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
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
        if (!GameController::Instance || !LevelManager::Instance) {
            return;
        }
        const std::vector<GameObject*>& levels = LevelManager::Instance->levels();
        if (std::none_of(levels.begin(), levels.end(),
                         [&](GameObject* l) { return l->name() == std::to_string(_level); })) {
            Log::Error("There is no level " + std::to_string(_level) + " (its file is missing or was refused)");
            Application::Quit(2);
            Object::Destroy(&gameObject());
            return;
        }
        try {
            GameController::Instance->Play((_level - 1) / LevelManager::EpisodeLevels + 1);
            LevelManager::Instance->SelectLevel(_level, std::to_string(_level));
            LevelManager::Instance->PlayLevel();
        } catch (const std::exception& e) {
            Log::Error("Level " + std::to_string(_level) + " cannot be opened: " + e.what());
            Application::Quit(2);
        }
        Object::Destroy(&gameObject());
    }

private:
    int _level;
};

}  // namespace

void OpenLevelAtOnce(int level) {
    GameObject* opener = GameObject::Create("LevelOpener");
    opener->AddComponent<LevelOpener>(level);
    SceneManager::DontDestroyOnLoad(opener);
}

}  // namespace krovnik
