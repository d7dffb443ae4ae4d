/*
 * Runs coroutines, delayed calls by name and tweens against a simulated clock and checks the frame
 * or time at which they act. The tests start work through a Behaviour or Tween, advance a
 * TestWorld by frames or seconds, then compare logs of frame numbers, times or positions. The log
 * belongs to the test and the coroutine holds a reference to it, so it must stay alive while the
 * coroutine can still resume. The last test checks the easing curves as plain functions, without a
 * world.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/schedule/Scheduler.h"
#include "platform/schedule/Tween.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

class Host : public Behaviour {
public:
    // Invoke and the tween end callback find methods by string, so the names bound here must match
    // the ones the tests pass.
    Host() {
        Bind("Tick", &Host::Tick);
        Bind("OnMoved", &Host::OnMoved);
    }
    void Tick() { ticks.push_back(Time::frameCount()); }
    void OnMoved() { movedAt = Time::time(); }

    std::vector<std::int64_t> ticks;
    // Negative means the callback has not run; tests rely on game time never being below zero.
    double movedAt = -1;
};

// Logs before and after the wait, so one entry means still waiting and two mean finished.
Routine WaitGame(float s, std::vector<std::int64_t>& log) {
    log.push_back(Time::frameCount());
    co_await WaitForSeconds{s};
    log.push_back(Time::frameCount());
}

Routine WaitReal(float s, std::vector<std::int64_t>& log) {
    co_await WaitForSecondsRealtime{s};
    log.push_back(Time::frameCount());
}

Routine Frames(std::vector<std::int64_t>& log) {
    for (int i = 0; i < 3; ++i) {
        co_await NextFrame{};
        log.push_back(Time::frameCount());
    }
}

struct RoutineTest : ::testing::Test {
    TestWorld world;
    Host* host = nullptr;
    void SetUp() override { host = world.Create("Host")->AddComponent<Host>(); }
};

TEST_F(RoutineTest, FirstStepRunsAtOnceAndNextFrameResumesEachFrame) {
    std::vector<std::int64_t> log;
    host->StartRoutine(Frames(log));
    EXPECT_TRUE(log.empty());
    // The fourth step adds nothing: the loop ends after its third resume.
    world.Step(4);
    EXPECT_THAT(log, ::testing::ElementsAre(1, 2, 3));
}

// Game-time waits follow the time scale; real-time waits do not.
TEST_F(RoutineTest, WaitsUnderTimeScale) {
    struct Case {
        float scale;
        bool gameDone;
        bool realDone;
    };
    for (Case c : {Case{1.0f, true, true}, Case{0.0f, false, true}}) {
        TestWorld w;
        Host* h = w.Create("H")->AddComponent<Host>();
        Time::SetTimeScale(c.scale);
        std::vector<std::int64_t> game, real;
        h->StartRoutine(WaitGame(0.5f, game));
        h->StartRoutine(WaitReal(0.5f, real));
        // 0.6 s is past both 0.5 s waits at scale 1. At scale 0 game time stands still, so the
        // game log keeps its one entry from before the wait.
        w.StepSeconds(0.6);
        EXPECT_EQ(game.size() == 2, c.gameDone) << "scale " << c.scale;
        EXPECT_EQ(real.size() == 1, c.realDone) << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, RoutinesStopWhenTheObjectIsDeactivated) {
    std::vector<std::int64_t> log;
    host->StartRoutine(Frames(log));
    world.Step();
    host->gameObject().SetActive(false);
    world.Step(3);
    // Reactivating does not revive the routine: frame 1 was logged before the object went off, and
    // the two remaining turns of the loop never come.
    host->gameObject().SetActive(true);
    world.Step(3);
    EXPECT_THAT(log, ::testing::ElementsAre(1));
    EXPECT_EQ(Scheduler::runningRoutines(), 0u);
}

TEST_F(RoutineTest, StopRoutineAndWaitUntil) {
    bool flag = false;
    int resumed = 0;
    // The coroutine reaches flag and resumed through this lambda object, not through copies, so
    // the lambda must outlive both routines started from it.
    auto waiting = [&]() -> Routine {
        co_await WaitUntil{[&] { return flag; }};
        ++resumed;
    };
    RoutineHandle a = host->StartRoutine(waiting());
    host->StartRoutine(waiting());
    world.Step(2);
    // Stopped while the flag is still false, so just the second routine sees it turn true and the
    // count ends at 1.
    host->StopRoutine(a);
    flag = true;
    world.Step();
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, InvokeWithZeroDelayRunsOnTheNextFrame) {
    world.Step();
    host->Invoke("Tick", 0.0f);
    EXPECT_TRUE(host->ticks.empty());
    world.Step();
    EXPECT_THAT(host->ticks, ::testing::ElementsAre(2));
}

TEST_F(RoutineTest, InvokeWaitsForGameTimeAndCanBeCancelled) {
    host->Invoke("Tick", 1.0f);
    // A second call with the same name is queued beside the first rather than replacing it, hence
    // two ticks later on.
    host->Invoke("Tick", 1.0f);
    Time::SetTimeScale(0.0f);
    world.StepSeconds(2.0);
    EXPECT_TRUE(host->ticks.empty());
    EXPECT_TRUE(host->IsInvoking("Tick"));
    Time::SetTimeScale(1.0f);
    world.StepSeconds(1.1);
    EXPECT_EQ(host->ticks.size(), 2u);
    host->Invoke("Tick", 0.5f);
    host->CancelInvoke("Tick");
    world.StepSeconds(1.0);
    EXPECT_EQ(host->ticks.size(), 2u);
}

TEST_F(RoutineTest, TweenTakesItsDurationAndCallsBackByName) {
    GameObject* bird = world.Create("Bird");
    // Frames of 1/64 s keep the sums exact.
    constexpr float dt = 1.0f / 64.0f;
    // Two seconds are 128 frames of 1/64 s. After 127 of them the callback has not run; the 128th
    // brings it, at exactly 2.0.
    Tween::MoveTo(*bird, {4, 0, 0}, 2.0f, Ease::EaseInOutExpo, &host->gameObject(), "OnMoved");
    world.Step(64, dt);
    EXPECT_NEAR(bird->transform().position().x, 2.0f, 1e-4f);  // half way at half time (symmetric curve)
    world.Step(63, dt);
    EXPECT_LT(host->movedAt, 0.0);
    world.Step(1, dt);
    EXPECT_DOUBLE_EQ(host->movedAt, 2.0);
    EXPECT_EQ(bird->transform().position(), Vector3(4, 0, 0));
}

TEST_F(RoutineTest, ANewTweenReplacesTheRunningOne) {
    GameObject* bird = world.Create("Bird");
    Tween::MoveTo(*bird, {10, 0, 0}, 1.0f, Ease::Linear, &host->gameObject(), "OnMoved");
    world.Step(10);
    // Starting on the same object drops the first tween along with its callback: 1.5 s runs past
    // its one-second end, yet movedAt stays negative.
    Tween::MoveTo(*bird, {0, 5, 0}, 0.5f, Ease::Linear);
    world.StepSeconds(1.5);
    EXPECT_LT(host->movedAt, 0.0);
    EXPECT_EQ(bird->transform().position(), Vector3(0, 5, 0));
}

// Tweens move after Update, so LateUpdate sees where they put their objects this frame; their end callbacks
// come after the routines.
TEST_F(RoutineTest, TweensMoveBeforeLateUpdateAndCallBackAfterTheRoutines) {
    struct Watcher : Behaviour {
        Watcher() { Bind("OnMoved", &Watcher::OnMoved); }
        void Update() override { Log("update"); }
        void LateUpdate() override { Log("late"); }
        void OnMoved() { Log("callback"); }
        void Log(const char* what) {
            log.push_back(what + std::string(" ") + std::to_string(bird->transform().position().x));
        }
        GameObject* bird = nullptr;
        std::vector<std::string> log;
    };
    GameObject* bird = world.Create("Bird");
    auto* w = world.Create("Watcher")->AddComponent<Watcher>();
    w->bird = bird;
    world.Step();  // the watcher's Start
    w->log.clear();
    auto routine = [](Watcher& w) -> Routine {
        for (;;) {
            co_await NextFrame{};
            w.Log("routine");
        }
    };
    w->StartRoutine(routine(*w));
    constexpr float dt = 1.0f / 64.0f;
    // Half a unit per frame: x is 0.5 after the first and 1 after the second, where the callback
    // closes the log. The routine waits before its first Log, so it adds nothing until a step
    // runs.
    Tween::MoveTo(*bird, {1, 0, 0}, 2 * dt, Ease::Linear, &w->gameObject(), "OnMoved");
    world.Step(2, dt);
    EXPECT_THAT(w->log,
                ::testing::ElementsAre("update 0.000000", "late 0.500000", "routine 0.500000", "update 0.500000",
                                       "late 1.000000", "routine 1.000000", "callback 1.000000"));
}

TEST(EaseTest, EndpointsAndKnownValues) {
    for (Ease e : {Ease::Linear, Ease::EaseInQuad, Ease::EaseOutExpo, Ease::EaseInOutExpo, Ease::EaseOutBounce}) {
        // Exact comparison, because a bare exponential misses its ends: 1 - 2^-10 is about 0.999,
        // not 1.
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseOutExpo, 0.5f), 1.0f - std::pow(2.0f, -5.0f));
    EXPECT_FLOAT_EQ(Evaluate(Ease::EaseInOutExpo, 0.25f), 0.5f * std::pow(2.0f, -5.0f));
    EXPECT_EQ(ParseEase("easeInOutExpo"), Ease::EaseInOutExpo);
    // Parsing is case-sensitive; a name with a capital first letter gives no value.
    EXPECT_EQ(ParseEase("EaseInOutExpo"), std::nullopt);
}

}  // namespace
