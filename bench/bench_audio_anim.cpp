/*
 * Measures the frame cost of many running animations and of many playing sound sources, with the
 * heap allocations per frame beside the time. Each benchmark builds a headless Application, fills
 * it with looping objects so that the load does not run out, and hands it to the shared frame
 * loop. The Application is made before the objects and outlives the measurement.
 */
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

using namespace krovnik::platform;

namespace {

AppOptions Headless() {
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    return options;
}

// Runs one frame before the count starts, which keeps the first frame after setup out of both the
// time and the allocations. The result is a fraction: 5 allocations over 10 frames read as 0.5.
void RunFrames(benchmark::State& state, Application& app) {
    app.Frame(Application::kHeadlessFrameTime);
    std::int64_t before = krovnik::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        app.Frame(Application::kHeadlessFrameTime);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(krovnik::bench::Allocations() - before) / static_cast<double>(frames);
}

// Looping clips of scale, position, rotation and a child's alpha on many objects.
void BM_AnimatedObjects(benchmark::State& state) {
    Application app(Headless());
    // One clip is shared by all the objects. It has five curves, so 100 objects give 500 curves to
    // play.
    auto clip = std::make_shared<AnimationClip>(
        "Pulse", 1.0f, WrapMode::Loop,
        std::vector<AnimationCurve>{
            {"", AnimatedProperty::LocalScaleX, Interpolation::Linear, {{0, 1}, {0.5f, 1.2f}, {1, 1}}},
            {"", AnimatedProperty::LocalScaleY, Interpolation::Linear, {{0, 1}, {0.5f, 1.2f}, {1, 1}}},
            {"", AnimatedProperty::LocalPositionY, Interpolation::Linear, {{0, 0}, {1, 2}}},
            {"", AnimatedProperty::LocalRotationZ, Interpolation::Step, {{0, 0}, {0.5f, 45}}},
            {"Child", AnimatedProperty::LocalScaleX, Interpolation::Linear, {{0, 0}, {1, 1}}},
        });
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Animated");
        GameObject::Create("Child", &go->transform());
        go->AddComponent<Animation>()->Clip = clip;
        // The clip is assigned after AddComponent, so the object is switched off and on to go
        // through activation again with its clip in place.
        go->SetActive(false);
        go->SetActive(true);
    }
    RunFrames(state, app);
}
BENCHMARK(BM_AnimatedObjects)->Arg(100);

void BM_PlayingSources(benchmark::State& state) {
    Application app(Headless());
    // 44,100 samples at 44,100 Hz make one second of mono sound; Loop keeps it playing for longer
    // runs.
    auto clip = AudioClip::Create("hum", 44100, 1, 44100);
    for (int i = 0; i < state.range(0); ++i) {
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->Clip = clip;
        source->Loop = true;
        source->Play();
    }
    RunFrames(state, app);
}
BENCHMARK(BM_PlayingSources)->Arg(32);

}  // namespace

BENCHMARK_MAIN();
