// Level files: read and checked as the game does; one that passes is played for a second.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzGame.h"
#include "flow/LevelSet.h"
#include "gameplay/WorldBounds.h"
#include "platform/app/Application.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider2D.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

// Built on the first call and kept for every later input, so StartGame must have run before it.
// The reference points into the LevelFuzz scene, which therefore has to stay the loaded one.
WorldBounds& World() {
    static WorldBounds* world = [] {
        SceneManager::RegisterScene("LevelFuzz", [](std::string_view, Scene& scene) {
            GameObject* ground = scene.CreateObject("Ground", nullptr);
            ground->transform().SetPosition({15, -4.5f, 0});
            // Centred at x 15 and 90 wide, it runs from -30 to 60, past both sides of the bounds
            // below (-24 to 36).
            ground->AddComponent<BoxCollider2D>()->SetSize({90, 1});
            auto* bounds = scene.CreateObject("World", nullptr)->AddComponent<WorldBounds>();
            bounds->Min = {-24, -15};
            bounds->Max = {36, 200};
        });
        SceneManager::LoadSceneNow("LevelFuzz");
        return GameObject::Find("/World")->GetComponent<WorldBounds>();
    }();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartGame();
    LogCapture quiet;
    WorldBounds& world = World();
    const std::string file = "assets/levels/episode1/1.json";
    GameObject* level = nullptr;
    try {
        auto prefab = Content::PrefabFromText(fuzz::Text(data, size), "1", file);
        // Assigned before the check, so that a level CheckLevel refuses by throwing can still be
        // destroyed below.
        level = prefab->Build(SceneManager::GetActiveScene());
        LevelSet::CheckLevel(*level, file, "1", &world);
        std::vector<Transform*> all;
        level->GetComponentsInChildren<Transform>(all, true);
        // The list includes inactive objects, so parts that the file leaves switched off are
        // played too.
        for (Transform* t : all) {
            t->gameObject().SetActive(true);
        }
        for (int i = 0; i < 60; ++i) {
            Application::current()->Frame(Application::kHeadlessFrameTime);
        }
    } catch (const ContentError&) {
    }
    // Null when reading or building threw. Otherwise the level goes at once, played or refused,
    // because the next input builds into the same scene.
    if (level != nullptr) {
        Object::DestroyImmediate(level);
    }
    return 0;
}
