/*
 * Checks that work handed to AppRuntime runs later, follows game time, outlives a scene change and
 * is refused after quitting. Each test owns a TestWorld, moves it on by frames or seconds, and
 * reads the outcome mostly from the frame numbers that Record's callbacks push into frames. The
 * service comes into being on first use, so the start event tests touch it before their first
 * Step, the one in which the handlers are called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "runtime/AppRuntime.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

struct AppRuntimeTest : ::testing::Test {
    TestWorld world;
    std::vector<std::int64_t> frames;  // frame numbers of the calls
    // The callback holds a pointer to the fixture, so it must not run after the test has ended.
    std::function<void()> Record() {
        return [this] { frames.push_back(Time::frameCount()); };
    }
};

TEST_F(AppRuntimeTest, DeferredCallsNeverRunInsideTheCall) {
    world.Step(2);
    std::int64_t now = Time::frameCount();
    AppRuntime::Invoke(Record(), 0.0f);
    AppRuntime::InvokeNextFrame(Record());
    EXPECT_TRUE(frames.empty());
    world.Step(3);
    // A zero delay and a next-frame request land in the same place: if now is 2, both callbacks
    // record 3.
    EXPECT_THAT(frames, ElementsAre(now + 1, now + 1));
}

TEST_F(AppRuntimeTest, InvokeWaitsForGameTime) {
    Time::SetTimeScale(0.0f);
    AppRuntime::Invoke(Record(), 0.25f);
    // At time scale zero a whole second of steps adds no game time, so the 0.25 s delay has not
    // begun to run down. Afterwards 0.2 s is too little, and 0.2 + 0.1 = 0.3 s is enough.
    world.StepSeconds(1.0);
    EXPECT_TRUE(frames.empty());
    Time::SetTimeScale(1.0f);
    world.StepSeconds(0.2);
    EXPECT_TRUE(frames.empty());
    world.StepSeconds(0.1);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(AppRuntimeTest, PendingCallOutlivesASceneChange) {
    SceneManager::RegisterScene("Next", [](std::string_view, Scene& s) { s.CreateObject("Other"); });
    AppRuntime::Invoke(Record(), 0.1f);
    SceneManager::LoadScene("Next");
    world.StepSeconds(0.2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(AppRuntimeTest, StartHandlersAddedBeforeFirstFrameRunOnceInOrder) {
    std::vector<std::string> calls;
    AppRuntime::Invoke([] {}, 5.0f);  // first use creates the service
    auto& event = AppRuntime::Instance()->OnApplicationStart;
    event.Add([&] { calls.push_back("a"); });
    auto removed = event.Add([&] { calls.push_back("removed"); });
    event.Add([&] { calls.push_back("b"); });
    event.Remove(removed);
    world.Step(3);
    // The start has already been announced by now, so this handler is neither called at once nor
    // on a later frame.
    event.Add([&] { calls.push_back("late"); });
    world.Step(3);
    EXPECT_THAT(calls, ElementsAre("a", "b"));
}

TEST_F(AppRuntimeTest, FailingStartHandlerStopsTheRest) {
    std::vector<std::string> calls;
    auto& event = AppRuntime::Instance()->OnApplicationStart;
    event.Add([] { throw std::runtime_error("boom"); });
    event.Add([&] { calls.push_back("after"); });
    LogCapture log;
    world.Step();
    EXPECT_TRUE(calls.empty());
    EXPECT_THAT(log.errors(), ElementsAre("Start of 'AppRuntime' failed: boom"));
}

TEST_F(AppRuntimeTest, SubscribingFromManyThreadsLosesNoHandler) {
    auto& event = AppRuntime::Instance()->OnApplicationStart;
    std::atomic<int> called{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // Each thread leaves 100 handlers behind, so 4 * 100 = 400 is the exact total. A
                // lost Add would give less, and a lost Remove would show up as an extra 1000.
                event.Remove(event.Add([&] { called += 1000; }));
                event.Add([&] { ++called; });
            }
        });
    }
    for (auto& t : threads) {
        // All threads have to finish before Step, which walks the handlers they are adding.
        t.join();
    }
    world.Step();
    EXPECT_EQ(called.load(), 400);
}

TEST_F(AppRuntimeTest, StopRoutineStopsAStartedRoutine) {
    int steps = 0;
    // The closure needs a name: the coroutine reaches steps through it at each resume, so a
    // temporary one would be gone after the first wait.
    auto loop = [&]() -> Routine {
        while (true) {
            ++steps;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = AppRuntime::StartRoutine(loop());
    ASSERT_TRUE(h);
    // The body runs up to its first co_await inside StartRoutine, which gives 1 at once. Two
    // frames make it 3, and the two after StopRoutine add nothing.
    EXPECT_EQ(steps, 1);
    world.Step(2);
    AppRuntime::StopRoutine(h);
    world.Step(2);
    EXPECT_EQ(steps, 3);
}

TEST_F(AppRuntimeTest, NothingStartsAfterTheQuitNotification) {
    // The service is created first so that it exists when the quit is announced.
    AppRuntime::Instance();
    world.app().engine().Quit();
    AppRuntime::Invoke(Record(), 0.0f);
    AppRuntime::InvokeNextFrame(Record());
    EXPECT_FALSE(AppRuntime::StartRoutine([]() -> Routine { co_return; }()));
    world.Step(3);
    EXPECT_TRUE(frames.empty());
}

}  // namespace
