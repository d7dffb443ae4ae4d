#include "GameSetup.h"

#include <string>

#include "flow/FlowComponents.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/GameplayComponents.h"
#include "meme/MemeComponents.h"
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
        try {
            GameController::Instance->Play((_level - 1) / LevelManager::EpisodeLevels + 1);
            LevelManager::Instance->SelectLevel(_level, std::to_string(_level));
            LevelManager::Instance->PlayLevel();
        } catch (const std::exception& e) {
            Log::Error("Level " + std::to_string(_level) + " cannot be opened: " + e.what());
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
