/*
 * Measures how long effect objects stay active, by stepping a test world until the object has
 * deactivated itself. Objects are built inactive, so their component's fields are in place before
 * activation starts the lifetime. One test compares the measured time with a configured or
 * animation-derived one; the other interrupts a lifetime and expects the next activation to get a
 * full one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "meme/MlgAnim.h"
#include "meme/MlgEffect.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RuntimeAnimatorController.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

struct MlgLifetimeTest : ::testing::Test {
    TestWorld world;

    GameObject* Inactive(const char* name) {
        GameObject* obj = world.Create(name);
        obj->SetActive(false);
        return obj;
    }
    // Seconds of game time from activation until the object has switched itself off (frame resolution).
    double Lifetime(GameObject* obj) {
        obj->SetActive(true);
        int frames = 0;
        // The cap of 600 frames, 10 s at 60 frames a second, ends the loop for an object that
        // never switches off, so the caller's comparison fails instead of the test hanging.
        while (obj->activeSelf() && frames < 600) {
            world.Step();
            ++frames;
        }
        return frames / 60.0;
    }
};

TEST_F(MlgLifetimeTest, EffectObjectsSwitchThemselvesOff) {
    GameObject* effect = Inactive("Effect");
    effect->AddComponent<MlgEffect>()->EffectTime = 0.5f;

    GameObject* timed = Inactive("Timed");
    timed->AddComponent<MlgAnim>()->EffectTime = 0.8f;

    // The animator sits on a child: the component looks there when its own object has none.
    GameObject* animated = Inactive("Animated");
    auto clip = std::make_shared<AnimationClip>("Wow", 1.5f, WrapMode::Once, std::vector<AnimationCurve>{});
    world.Create("Sprite", animated)->AddComponent<Animator>()->Controller =
        std::make_shared<RuntimeAnimatorController>("Wow", std::vector<std::shared_ptr<AnimationClip>>{clip});
    auto* anim = animated->AddComponent<MlgAnim>();
    anim->UseAnimationTime = true;
    anim->EffectTime = 9.0f;  // not used

    struct Case {
        // The third case expects the clip length less 0.1 s: 1.5 - 0.1 = 1.4.
        GameObject* obj;
        double seconds;
    } cases[] = {{effect, 0.5}, {timed, 0.8}, {animated, 1.4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj->name());
        // Switching off is only seen at a frame boundary, hence the tolerance of one and a half
        // frames.
        EXPECT_NEAR(Lifetime(c.obj), c.seconds, 1.5 / 60.0);
    }
    EXPECT_FLOAT_EQ(anim->GetEffectTime(), 1.4f);
}

TEST_F(MlgLifetimeTest, SwitchedOffEarlyAndOnAgainStartsAFreshLifetime) {
    GameObject* effect = Inactive("Effect");
    effect->AddComponent<MlgEffect>()->EffectTime = 1.0f;
    GameObject* timed = Inactive("Timed");
    timed->AddComponent<MlgAnim>()->EffectTime = 1.0f;
    for (GameObject* obj : {effect, timed}) {
        SCOPED_TRACE(obj->name());
        obj->SetActive(true);
        world.StepSeconds(0.6);
        obj->SetActive(false);
        obj->SetActive(true);
        world.StepSeconds(0.6);  // the first lifetime would have ended here
        EXPECT_TRUE(obj->activeSelf());
        // Now 0.6 + 0.45 = 1.05 s have passed since the second activation, just over EffectTime.
        world.StepSeconds(0.45);
        EXPECT_FALSE(obj->activeSelf());
    }
}

}  // namespace
