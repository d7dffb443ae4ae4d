#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/app/Application.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "runtime/AppRuntime.h"
#include "runtime/ObjectPooler.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

struct PoolWorld {
    AppOptions Options() {
        AppOptions o;
        o.headless = true;
        o.seed = 1;
        return o;
    }
    Application app{Options()};
    ObjectPooler* pooler = nullptr;

    // The game's pools: eleven names, twenty copies each.
    PoolWorld() {
        pooler = GameObject::Create("Pooler")->AddComponent<ObjectPooler>();
        for (const char* name : {"AudioPool", "Boyar", "Lada", "Nuke", "Soviet", "Poland", "Cluster", "EXPLOSION",
                                 "TUTORIAL_UI", "Hitmark", "Score"}) {
            pooler->ObjectTemplates.push_back({std::make_shared<Prefab>(name, nullptr), 20});
        }
        app.Frame(Application::kHeadlessFrameTime);
    }
};

// Take a copy of the last pool with a position, then give it back: a pool that never runs dry.
void BM_PoolTakeAndGiveBack(benchmark::State& state) {
    PoolWorld world;
    std::int64_t before = krovnik::bench::Allocations();
    for (auto _ : state) {
        GameObject* go = nullptr;
        world.pooler->Instantiate("Score", Vector3{1, 2, 0}, go);
        benchmark::DoNotOptimize(go);
        go->SetActive(false);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(krovnik::bench::Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PoolTakeAndGiveBack);

// Twenty copies in use: each request scans past them to the first free one.
void BM_PoolScanPastCopiesInUse(benchmark::State& state) {
    PoolWorld world;
    for (int i = 0; i < 19; ++i) {
        world.pooler->Instantiate("Score");
    }
    for (auto _ : state) {
        GameObject* go = world.pooler->GetPooledObject("Score");
        benchmark::DoNotOptimize(go);
    }
}
BENCHMARK(BM_PoolScanPastCopiesInUse);

// A delayed call on the app runtime, from scheduling to its run.
void BM_AppRuntimeInvoke(benchmark::State& state) {
    PoolWorld world;
    int calls = 0;
    std::int64_t before = krovnik::bench::Allocations();
    for (auto _ : state) {
        AppRuntime::Invoke([&calls] { ++calls; }, 0.0f);
        world.app.Frame(Application::kHeadlessFrameTime);
    }
    state.counters["allocs/op"] = benchmark::Counter(static_cast<double>(krovnik::bench::Allocations() - before),
                                                     benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_AppRuntimeInvoke);

}  // namespace

BENCHMARK_MAIN();
