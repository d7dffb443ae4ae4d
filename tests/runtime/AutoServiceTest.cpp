/*
 * Checks services that create themselves on first request, each type with one instance placed
 * under a shared root object in the persistent scene. The small service types below cover an extra
 * required component, a plain second service, and one that requests itself while it is being made.
 * An instance that exists stays available across scene loads and after quitting, but once
 * destroyed it is not created a second time.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "runtime/AutoService.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

class Needed : public Behaviour {};

class Clock : public AutoService<Clock> {
public:
    // Static, so it can be called for the new object without an instance; a test finds Needed
    // there as soon as Instance returns.
    static void RequireComponents(GameObject& g) { g.AddComponent<Needed>(); }
    static bool Running() { return IsRunning(); }
};

class Ledger : public AutoService<Ledger> {};

class SelfAsking : public AutoService<SelfAsking> {
protected:
    // Runs while the outer Instance call is still creating the object, which makes this a nested
    // request for an unfinished service.
    void Awake() override { SelfAsking::Instance(); }
};

struct AutoServiceTest : ::testing::Test {
    TestWorld world;
};

TEST_F(AutoServiceTest, FirstRequestMakesRootChildAndRequiredComponentsOnce) {
    Clock* clock = Clock::Instance();
    ASSERT_NE(clock, nullptr);
    GameObject* root = GameObject::Find(AutoServiceBase::RootObjectName);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(&root->scene(), &SceneManager::persistentScene());
    EXPECT_EQ(clock->gameObject().name(), "Clock");
    EXPECT_EQ(clock->transform().parent(), &root->transform());
    EXPECT_NE(clock->GetComponent<Needed>(), nullptr);

    // An unchanged object count shows that the second request made neither another root nor
    // another service.
    std::size_t objects = SceneManager::persistentScene().objectCount();
    EXPECT_EQ(Clock::Instance(), clock);
    EXPECT_EQ(SceneManager::persistentScene().objectCount(), objects);
}

TEST_F(AutoServiceTest, ServicesShareOneRootAndSurviveSceneLoads) {
    SceneManager::RegisterScene("Next", [](std::string_view, Scene& s) { s.CreateObject("Other"); });
    Clock* clock = Clock::Instance();
    Ledger* ledger = Ledger::Instance();
    // Watches this very object, so a service destroyed by the load and then made again would not
    // go unnoticed.
    Ref<Clock> alive(clock);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Next"));
    world.Step();
    EXPECT_TRUE(alive);
    EXPECT_EQ(Clock::Instance(), clock);
    EXPECT_EQ(clock->transform().parent(), ledger->transform().parent());
    // Exactly two children: a duplicate left by a repeated request would raise the count.
    EXPECT_EQ(clock->transform().parent()->childCount(), 2);
}

TEST_F(AutoServiceTest, RequestFromOwnCreationFailsThereButOuterRequestSucceeds) {
    LogCapture log;
    SelfAsking* s = SelfAsking::Instance();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(log.errors().size(), 1u);
    // The nested request throws and ends Awake, but the error goes no further: the outer call
    // still returns the instance, and later calls return the same one.
    EXPECT_THAT(log.errors()[0], ::testing::StartsWith("Awake of 'SelfAsking' failed: 'SelfAsking' asked for its own"));
    EXPECT_EQ(SelfAsking::Instance(), s);
}

TEST_F(AutoServiceTest, HandPlacedServiceFailsBeforeFirstFrameUnlessRequestedBefore) {
    for (bool requestedBefore : {false, true}) {
        // A new world for each round, because whether a Clock already exists is the very thing
        // that differs between the rounds.
        TestWorld w;
        if (requestedBefore) {
            Clock::Instance();
        }
        w.Create("Placed")->AddComponent<Clock>();
        LogCapture log;
        // The check belongs to the placed component's Start, so the error appears in this step and
        // not when the component is added.
        w.Step();
        if (requestedBefore) {
            EXPECT_TRUE(log.errors().empty());
        } else {
            EXPECT_THAT(log.errors(),
                        ::testing::ElementsAre("Start of 'Placed' failed: 'Clock' creates itself on first "
                                               "use and must not be attached to a scene object by hand"));
        }
    }
}

TEST_F(AutoServiceTest, QuitKeepsExistingInstanceAndStopsOnlyThatType) {
    Clock* clock = Clock::Instance();
    world.app().engine().Quit();
    EXPECT_EQ(Clock::Instance(), clock);
    // Quitting ends the running state but leaves the instance reachable, so callers can still get
    // hold of it during shutdown.
    EXPECT_FALSE(Clock::Running());
    // No Ledger existed to hear the quit, so it is still made on request.
    EXPECT_NE(Ledger::Instance(), nullptr);
}

TEST_F(AutoServiceTest, DestroyedServiceIsNotMadeAgain) {
    Clock* clock = Clock::Instance();
    Object::DestroyImmediate(&clock->gameObject());
    EXPECT_EQ(Clock::Instance(), nullptr);
}

}  // namespace
