#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

using namespace krovnik::platform;

namespace {

class Brick : public Behaviour {
public:
    float Health = 10;
    Vector3 Home;
    Ref<GameObject> Anchor;
    static void Describe(Fields<Brick>& f) {
        f("Health", &Brick::Health);
        f("Home", &Brick::Home);
        f("Anchor", &Brick::Anchor);
    }
};

std::string LevelText(int bricks) {
    std::string s = R"({"objects": [{"name": "Level", "active": false, "children": [)";
    for (int i = 0; i < bricks; ++i) {
        s += (i ? "," : "");
        s += R"({"name": "B)" + std::to_string(i) + R"(", "transform": {"position": [1, 2], "rotation": 30},
              "components": [{"type": "Brick", "Health": 5, "Home": [1, 2, 0], "Anchor": ".."}]})";
    }
    return s + "]}]}";
}

// A level of 300 bricks read from text into a scene that is then dropped. The level is inactive, as a
// scene being loaded is: nothing wakes.
void BM_BuildScene300(benchmark::State& state) {
    ComponentRegistry::Register<Brick>("Brick");
    std::string text = LevelText(300);
    for (auto _ : state) {
        Scene scene("Level");
        Content::BuildSceneFromText(text, scene, "bench.json");
        benchmark::DoNotOptimize(scene.objectCount());
    }
}
BENCHMARK(BM_BuildScene300);

// One copy of a prefab of a root and four children, as the object pool makes them.
void BM_InstantiatePrefab(benchmark::State& state) {
    ComponentRegistry::Register<Brick>("Brick");
    auto prefab = Content::PrefabFromText(
        R"({"components": [{"type": "Brick", "Anchor": "/Wing"}], "children": [
            {"name": "Wing"}, {"name": "Tail"}, {"name": "Eye"}, {"name": "Beak"}]})",
        "Bird", "bench.json");
    Scene scene("Pool");
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefab->Build(scene));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiatePrefab);

}  // namespace

BENCHMARK_MAIN();
