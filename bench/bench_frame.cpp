/*
 * Measures one engine frame with many behaviours updating and many coroutines waiting. FrameWorld
 * builds the population and runs it until it is warm; the benchmark then times single frames and
 * divides the allocations made meanwhile by the iterations.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"

using namespace krovnik::platform;

namespace {

// Does next to nothing in Update, so that the time is mostly the engine's cost of calling it.
class Spinner : public Behaviour {
public:
    float angle = 0.0f;

protected:
    void Update() override { angle += 0.5f; }
};

class Waiter : public Behaviour {
public:
    static Routine Seconds(float s) {
        while (true) {
            co_await WaitForSeconds{s};
        }
    }
    // Holds a reference across suspensions, so the counter must outlive the routine. The
    // constructor passes a field of the same component that starts the routine.
    static Routine Frames(int& ticks) {
        while (true) {
            co_await NextFrame{};
            ++ticks;
        }
    }
    int ticks = 0;
};

// 1,000 behaviours with Update and 1,000 waiting routines, half on game-time waits, half every frame.
struct FrameWorld {
    // Even indices wait on game time and odd ones on the next frame, so a count of 1,000 gives 500
    // of each.
    explicit FrameWorld(int count) {
        AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = std::filesystem::temp_directory_path() / "krovnik-bench-data";
        app = std::make_unique<Application>(options);
        for (int i = 0; i < count; ++i) {
            GameObject* obj = GameObject::Create("Body");
            obj->AddComponent<Spinner>();
            auto* waiter = obj->AddComponent<Waiter>();
            if (i % 2 == 0) {
                // Spread the wake-ups so that every frame resumes some of them.
                waiter->StartRoutine(Waiter::Seconds(0.25f + 0.001f * static_cast<float>(i)));
            } else {
                waiter->StartRoutine(Waiter::Frames(waiter->ticks));
            }
        }
        // At 60 frames a second this is two seconds. With 1,000 objects the longest wait is 0.25 +
        // 0.998 = 1.248 s, so the timed waits have come round at least once before measuring.
        for (int i = 0; i < 120; ++i) {
            app->Frame(Application::kHeadlessFrameTime);
        }
    }
    std::unique_ptr<Application> app;
};

void BM_EngineFrame(benchmark::State& state) {
    FrameWorld world(static_cast<int>(state.range(0)));
    std::int64_t before = krovnik::bench::Allocations();
    for (auto _ : state) {
        world.app->Frame(Application::kHeadlessFrameTime);
    }
    std::int64_t allocations = krovnik::bench::Allocations() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["behaviours"] = static_cast<double>(state.range(0));
    state.counters["routines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
