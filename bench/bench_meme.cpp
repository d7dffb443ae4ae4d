/*
 * Measures what one destroyed brick costs in effects and captions, together with the frame that
 * follows, and how much it allocates. MemeWorld sets up pools, a canvas and the manager without
 * loading a scene. The benchmark repeats its report until the pools have settled and only then
 * starts to count.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "meme/MlgManager.h"
#include "meme/MlgText.h"
#include "platform/app/Application.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "runtime/ObjectPooler.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

struct MemeWorld {
    static AppOptions Options() {
        AppOptions o;
        o.headless = true;
        o.seed = 1;
        return o;
    }
    // A member with an initializer, so the Application exists before the constructor body creates
    // objects in it.
    Application app{Options()};
    MlgManager* manager = nullptr;

    MemeWorld() {
        auto* pooler = GameObject::Create("Pool")->AddComponent<ObjectPooler>();
        // Two of the templates have no build function, and the captions' one adds a Text. All are
        // listed before the first frame below, so they are in place when the components first run.
        pooler->ObjectTemplates.push_back({std::make_shared<Prefab>("Hitmark", nullptr), 20});
        pooler->ObjectTemplates.push_back({std::make_shared<Prefab>("Score", nullptr), 20});
        pooler->ObjectTemplates.push_back(
            {std::make_shared<Prefab>("MlgText", [](GameObject& g) { g.AddComponent<Text>(); }), 20});
        GameObject* canvas = GameObject::Create("Canvas");
        GameObject::Create("Captions")->AddComponent<MlgText>()->ParentCanvas = &canvas->transform();
        manager = GameObject::Create("Mlg")->AddComponent<MlgManager>();
        app.Frame(Application::kHeadlessFrameTime);
    }
    // One destroyed brick: hit marker, caption and score pop-up; markers go back after a frame.
    void Report() {
        manager->OnTargetDestroyed("Brick", {1, 2, 0});
        manager->DestroyEffect({1, 2, 0});
        // Switching the copies off hands them back for the next report; they are not destroyed.
        for (Transform* t : GameObject::Find("ObjectPool")->transform().children()) {
            t->gameObject().SetActive(false);
        }
        app.Frame(Application::kHeadlessFrameTime);
    }
};

// A destruction report a frame, captions living their 1.75 s: the pools warm up, then stay the same size.
void BM_DestructionReport(benchmark::State& state) {
    MemeWorld world;
    // A caption's 1.75 s are 105 frames at 60 a second, so 240 reports cover more than two
    // lifetimes and old captions are expiring as fast as new ones come.
    for (int i = 0; i < 240; ++i) {
        world.Report();
    }
    const std::int64_t before = krovnik::bench::Allocations();
    for (auto _ : state) {
        world.Report();
    }
    state.counters["allocs/report"] = benchmark::Counter(static_cast<double>(krovnik::bench::Allocations() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_DestructionReport);

}  // namespace

BENCHMARK_MAIN();
