#include "flow/Tutorial.h"

#include <string>

#include "gameplay/BirdKind.h"
#include "gameplay/CameraController.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using namespace platform;

namespace {

constexpr float kFrozenTimeScale = 0.0000001f;

// Puts the time scale back to 1 when the freeze ends, also when the routine is stopped midway (its object
// switched off, the scene unloaded): nothing else would unfreeze the game.
struct Freeze {
    bool on = false;
    void Begin() {
        on = true;
        Time::SetTimeScale(kFrozenTimeScale);
    }
    void End() {
        if (on) {
            on = false;
            Time::SetTimeScale(1.0f);
        }
    }
    ~Freeze() { End(); }
};

}  // namespace

void Tutorial::Awake() {
    Instance = this;
}

bool Tutorial::HasPowerUp(BirdType type) {
    return KindOf(type).taps();
}

void Tutorial::CheckTutorial(BirdType type) {
    if (!HasPowerUp(type)) {
        return;
    }
    const std::string key = "Tutorial_" + std::string(KindOf(type).name);
    if (PlayerPrefs::GetInt(key, 0) == 1) {
        return;
    }
    // Stored first: a tutorial cut short by closing the game does not come back.
    PlayerPrefs::SetInt(key, 1);
    StartRoutine(MakeTutorial());
}

Routine Tutorial::MakeTutorial() {
    co_await WaitForSeconds{Delay};
    Freeze freeze;
    freeze.Begin();

    GameObject* overlay = ObjectPooler::Instance ? ObjectPooler::Instance->GetPooledObject("TUTORIAL_UI") : nullptr;
    auto* canvasRect = Canvas != nullptr ? Canvas->GetComponent<RectTransform>() : nullptr;
    if (overlay == nullptr || canvasRect == nullptr) {
        Log::Error("Tutorial: no TUTORIAL_UI overlay or no canvas; the tutorial is skipped");
        co_return;
    }

    Vector2 local{};
    Transform* bird = CameraController::Instance ? CameraController::Instance->BirdToFollow() : nullptr;
    Camera* camera = Camera::main();
    if (bird != nullptr && camera != nullptr) {
        const Vector3 screen = camera->WorldToScreenPoint(bird->position());
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvasRect, {screen.x, screen.y},
                                                                 Canvas->worldCamera(), local);
    }
    Transform& canvasTransform = Canvas->transform();
    overlay->transform().SetParent(&canvasTransform);
    overlay->transform().SetPosition(canvasTransform.TransformPoint({local.x, local.y, 0}));
    Ref<GameObject> shown = overlay;
    shown->SetActive(true);

    // At the frozen scale this lasts Duration seconds of real time.
    co_await WaitForSeconds{Duration * Time::timeScale()};
    freeze.End();
    if (shown) {
        shown->SetActive(false);
    }
}

void Tutorial::Describe(platform::Fields<Tutorial>& f) {
    f("Canvas", &Tutorial::Canvas);
    f("Delay", &Tutorial::Delay).Range(platform::kSeconds);
    f("Duration", &Tutorial::Duration).Range(platform::kSeconds);
}

}  // namespace krovnik
