/*
 * Measures the real game in two ways: whole levels played by the automatic player, and single
 * frames of the level with the most Health components after a throw. Both start from a headless
 * Application with an emptied data folder. The second drives the game through its managers and
 * queued mouse input, running frames between the steps so that each takes effect before the next.
 * Setup for a throw is done with the timer paused.
 */
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "GameSetup.h"
#include "autoplay/AutoPlayer.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/Health.h"
#include "gameplay/SlingShot.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/services/AdSdk.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

// Components are registered before the Application is made, since its options already name a scene
// to use. The data folder is deleted first, so nothing saved by an earlier run changes the result;
// each benchmark passes a folder name of its own.
std::unique_ptr<Application> MakeApp(const char* folder) {
    Log::SetQuiet(true);
    RegisterGameComponents();
    AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.scene = "Game";
    options.dataDir = std::filesystem::temp_directory_path() / folder;
    std::error_code ec;
    std::filesystem::remove_all(options.dataDir, ec);
    return std::make_unique<Application>(options);
}

void Frames(Application& app, int n) {
    for (int i = 0; i < n; ++i) {
        app.Frame(Application::kHeadlessFrameTime);
    }
}

// The automatic player's result lines would break up the benchmark's table.
class QuietStdout {
public:
    // Flushes first, so that text already buffered still reaches the real output. Descriptor 1
    // then points at /dev/null and stays open after the extra descriptor is closed.
    QuietStdout() : _saved(dup(1)) {
        std::fflush(stdout);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout() {
        // Flushes while descriptor 1 is still /dev/null; otherwise the buffered lines would appear
        // once the output is restored.
        std::fflush(stdout);
        dup2(_saved, 1);
        close(_saved);
    }

private:
    int _saved;
};

// A whole level as the automatic player plays it, its simulations in forked copies included.
void BM_AutoPlayLevel(benchmark::State& state) {
    auto app = MakeApp("krovnik-bench-level-auto");
    int level = static_cast<int>(state.range(0));
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        double start = Time::time();
        auto t0 = std::chrono::steady_clock::now();
        {
            // The inner block ends the redirection within the iteration, before the library prints
            // its table.
            QuietStdout quiet;
            AutoPlayer::Options options;
            options.level = level;
            benchmark::DoNotOptimize(AutoPlayer(*app, options).Run());
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += Time::time() - start;
    }
    // The first counter is game time per run, the second the speed against the clock: 60 game
    // seconds in 4 real ones read as 15.
    state.counters["game_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["game_s_per_wall_s"] = simulated / wall;
}
// Real time is used because the processor time of forked copies is not part of this process's own.
BENCHMARK(BM_AutoPlayLevel)->Arg(1)->Arg(16)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Walks the tree with its own stack instead of recursion and counts objects that have a Health
// component, the level's root included. The comparison adds 0 or 1.
int CountBodies(GameObject& level) {
    int n = 0;
    std::vector<Transform*> open{&level.transform()};
    while (!open.empty()) {
        Transform* t = open.back();
        open.pop_back();
        n += t->gameObject().GetComponent<Health>() != nullptr;
        for (Transform* c : t->children()) {
            open.push_back(c);
        }
    }
    return n;
}

Vector2 ToScreen(Vector3 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// Opens `level` through the menus' operations and throws the first bird low and hard into it; false when no
// bird came to the slingshot.
bool OpenAndThrow(Application& app, int level) {
    if (AdSdk::isShowing()) {
        AdSdk::Close();
    }
    // Zero means that no level is open. From the second throw on, the level of the previous one
    // has to be left before the menus can open it again.
    if (LevelManager::Instance->CurrentLevel() != 0) {
        GameController::Instance->LeaveLevel();
    }
    Frames(app, 2);
    // Episodes count from 1. If an episode had 15 levels, level 15 would give 14 / 15 + 1 = 1 and
    // level 16 would give 2.
    GameController::Instance->Play((level - 1) / LevelManager::EpisodeLevels + 1);
    Frames(app, 1);
    LevelManager::Instance->SelectLevel(level, std::to_string(level));
    Frames(app, 20);
    LevelManager::Instance->PlayLevel();
    Frames(app, 20);
    Vector2 spot{Screen::width() * 0.5f, Screen::height() * 0.45f};
    SlingShot& sling = *SlingShot::Instance;
    // Waits at most 600 rounds for a bird that can be thrown. While the game is in its Start state
    // each round also clicks once, with press and release in separate frames, so such a round
    // takes two frames.
    for (int i = 0; i < 600 && !(GameManager::CurrentGameState == GameState::Playing && sling.enabled() &&
                                 sling.BirdToThrow() != nullptr);
         ++i) {
        if (GameManager::CurrentGameState == GameState::Start) {
            Input::QueueMouseMove(spot);
            Input::QueueMouseButton(0, true);
            Frames(app, 1);
            Input::QueueMouseButton(0, false);
        }
        Frames(app, 1);
    }
    Frames(app, 1);
    if (sling.BirdToThrow() == nullptr) {
        return false;
    }
    Vector3 l = sling.LeftSlingshotOrigin->position();
    Vector3 r = sling.RightSlingshotOrigin->position();
    Vector3 middle{(l.x + r.x) * 0.5f, (l.y + r.y) * 0.5f, 0.0f};
    Vector2 from = ToScreen(sling.BirdToThrow()->transform().position());
    // The pull is 1.41 left and 0.51 down, about 1.5 units long, so the bird leaves to the right
    // at roughly 20 degrees above level.
    Vector2 to = ToScreen(middle + Vector3{-1.41f, -0.51f, 0.0f});
    // Press, drag and release each get a frame of their own, so the slingshot sees a held button
    // between them.
    Input::QueueMouseMove(from);
    Input::QueueMouseButton(0, true);
    Frames(app, 1);
    Input::QueueMouseMove(to);
    Frames(app, 1);
    Input::QueueMouseButton(0, false);
    Frames(app, 1);
    return true;
}

// One frame of the level with the most bodies, over the five seconds after a throw: flight and collapse.
void BM_LargestLevelFrame(benchmark::State& state) {
    auto app = MakeApp("krovnik-bench-level-frame");
    // Loaded at once because the loop below needs LevelManager::Instance and its levels.
    SceneManager::LoadSceneNow("Game");
    Frames(*app, 2);
    int largest = 0;
    int bodies = 0;
    // Level numbers have gaps between episodes: the level objects say which there are.
    for (GameObject* level : LevelManager::Instance->levels()) {
        int count = CountBodies(*level);
        // Strictly greater, so the first of equally large levels is kept.
        if (count > bodies) {
            bodies = count;
            largest = ParseLevelName(level->name());
        }
    }
    constexpr int kFramesPerThrow = 300;
    int left = 0;
    int throws = 0;
    for (auto _ : state) {
        // Zero at the start, so the first iteration opens the level. The 3,000 iterations at 300
        // frames each make ten throws.
        if (left == 0) {
            state.PauseTiming();
            if (!OpenAndThrow(*app, largest)) {
                state.SkipWithError("no bird came to the slingshot of the largest level");
                break;
            }
            // Counts only throws that really left the slingshot; a value below ten tells that some
            // measured frames had no bird in flight.
            throws += SlingShot::Instance->SlingshotState == SlingshotState::BirdFlying;
            left = kFramesPerThrow;
            state.ResumeTiming();
        }
        app->Frame(Application::kHeadlessFrameTime);
        --left;
    }
    state.counters["throws"] = throws;
    state.counters["level"] = largest;
    state.counters["bodies"] = bodies;
    // A rate is divided by the measured time: 3,000 frames are 50 game seconds, so 0.5 s of
    // measuring reads as 100.
    state.counters["x_realtime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Application::kHeadlessFrameTime, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LargestLevelFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
