/*
 * Runs an MlgManager in a small scene with a pool, a canvas, a caption component and three short
 * effects, and checks what a destroyed target sets off. A hit marker and a caption appear during
 * the call itself, while an effect follows later and only for the tag Pig. The effects write each
 * activation into vectors on the fixture, so the tests call the manager, step the world and then
 * read those vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "meme/MemeTestSupport.h"
#include "meme/MlgEffect.h"
#include "meme/MlgManager.h"
#include "meme/MlgText.h"
#include "platform/app/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

// Remembers the game time of every activation of its object.
class EnableLog : public Behaviour {
public:
    // Both vectors belong to the fixture. OnEnable tests only this one, so order has to be set
    // along with it.
    std::vector<double>* times = nullptr;
    std::vector<GameObject*>* order = nullptr;

protected:
    void OnEnable() override {
        if (times != nullptr) {
            times->push_back(Time::time());
            order->push_back(&gameObject());
        }
    }
};

struct MlgManagerTest : ::testing::Test {
    TestWorld world;
    MlgManager* manager = nullptr;
    GameObject* canvas = nullptr;
    std::vector<double> effectTimes;
    std::vector<GameObject*> effectOrder;

    MlgManagerTest() {
        krovnik::test::MakePooler(*world.Create("Pool"), {"Hitmark", "Score", "MlgText"},
                                  [](GameObject& root) { root.AddComponent<Text>(); });
        canvas = world.Create("Canvas");
        world.Create("Captions")->AddComponent<MlgText>()->ParentCanvas = &canvas->transform();
        manager = world.Create("Mlg")->AddComponent<MlgManager>();
        for (const char* name : {"Wow", "Doge", "Illuminati"}) {
            GameObject* e = world.Create(name);
            // Deactivated before the log is added, so the activations recorded are those that
            // happen after setup.
            e->SetActive(false);
            e->AddComponent<MlgEffect>()->EffectTime = 0.3f;
            auto* log = e->AddComponent<EnableLog>();
            log->times = &effectTimes;
            log->order = &effectOrder;
            manager->Effects.push_back(e);
        }
        world.Step();
    }

    // Captions move under the canvas; the rest stay in the pool.
    int ActiveCopies(const char* name) const {
        int n = 0;
        // The pool is looked up as ObjectPool, which is not the name the constructor gives the
        // object it passes to MakePooler.
        const GameObject* parent = std::string(name) == "MlgText" ? canvas : GameObject::Find("ObjectPool");
        for (Transform* t : parent->transform().children()) {
            n += t->gameObject().name() == name && t->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }
};

TEST_F(MlgManagerTest, KeepsTheScreenOnAtSixtyFrames) {
    EXPECT_EQ(MlgManager::Instance.get(), manager);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
}

TEST_F(MlgManagerTest, OnlyPigsStartAnEffect) {
    struct Case {
        const char* tag;
        std::size_t effects;
    } cases[] = {{"Brick", 0}, {"pig", 0}, {"Bird", 0}, {"Pig", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        effectTimes.clear();
        // Markers and captions of an earlier case may still be showing, so the check is for one
        // more than before, not for exactly one.
        const int markers = ActiveCopies("Hitmark");
        const int captions = ActiveCopies("MlgText");
        manager->OnTargetDestroyed(c.tag, {1, 2, 0});
        EXPECT_EQ(ActiveCopies("Hitmark"), markers + 1);
        EXPECT_EQ(ActiveCopies("MlgText"), captions + 1);
        // An effect starts at most 2 s after the hit, so 2.1 s is enough to see it or to know that
        // none comes.
        world.StepSeconds(2.1);
        EXPECT_EQ(effectTimes.size(), c.effects);
    }
}

TEST_F(MlgManagerTest, ThreePigsInQuickSuccessionStartOneEffect) {
    const double first = Time::time();
    for (int i = 0; i < 3; ++i) {
        manager->OnTargetDestroyed("Pig", {0, 0, 0});
        // The calls fall at 0, 0.15 and 0.3 s, all within the second during which the first one
        // blocks further effects.
        world.Step(9);  // 0.15 s
    }
    // By the end 0.45 + 2.5 = 2.95 s have passed. An effect wrongly started by the third call
    // would be due by 2.3 s and so would be counted.
    world.StepSeconds(2.5);
    ASSERT_EQ(effectTimes.size(), 1u);
    const double after = effectTimes[0] - first;
    EXPECT_GE(after, 0.5);
    // The extra frame allows for a delay that runs out between two frames.
    EXPECT_LE(after, 2.0 + 1.0 / 60.0);
}

TEST_F(MlgManagerTest, GateReopensAfterASecondAndNoEffectRepeats) {
    for (int i = 0; i < 30; ++i) {
        manager->OnTargetDestroyed("Pig", {0, 0, 0});
        world.StepSeconds(2.2);  // each effect has run and switched itself off before the next
    }
    ASSERT_EQ(effectOrder.size(), 30u);
    std::set<GameObject*> seen;
    for (std::size_t i = 0; i < effectOrder.size(); ++i) {
        seen.insert(effectOrder[i]);
        if (i > 0) {
            EXPECT_NE(effectOrder[i], effectOrder[i - 1]) << "effect " << i;
        }
        EXPECT_FALSE(effectOrder[i]->activeSelf());
    }
    // Missing one effect would mean strict alternation between the other two: after the first two
    // draws, each of the remaining 28 would have to go back to the one before.
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(MlgManagerTest, SecondPigAfterTheGateReopensStartsAnotherEffect) {
    manager->OnTargetDestroyed("Pig", {0, 0, 0});
    // Just past the one-second gate, and possibly before the first effect has appeared: the second
    // hit must neither cancel nor replace a pending effect.
    world.StepSeconds(1.1);
    manager->OnTargetDestroyed("Pig", {0, 0, 0});
    world.StepSeconds(2.5);
    EXPECT_EQ(effectTimes.size(), 2u);
}

TEST_F(MlgManagerTest, ScorePopUpsAreTiltedByWholeDegreesFromMinusTenToNine) {
    std::set<int> tilts;
    GameObject* pool = GameObject::Find("ObjectPool");
    // There are 20 possible tilts, so 200 pop-ups give about ten of each if they are equally
    // likely, enough to expect both ends of the range.
    for (int i = 0; i < 200; ++i) {
        manager->DestroyEffect({3, 4, 0});
        for (Transform* t : pool->transform().children()) {
            GameObject& g = t->gameObject();
            if (g.name() == "Score" && g.activeSelf()) {
                float z = t->eulerAngles().z;
                // Euler angles are read back from 0 to 360, so a tilt of -10 arrives as 350 and is
                // brought back to -10 here.
                if (z > 180) {
                    z -= 360;
                }
                EXPECT_NEAR(z, std::round(z), 1e-3f);
                tilts.insert(static_cast<int>(std::round(z)));
                EXPECT_EQ(t->position(), (Vector3{3, 4, 0}));
                // Hidden at once, so that the next round finds only its own pop-up.
                g.SetActive(false);
            }
        }
    }
    ASSERT_FALSE(tilts.empty());
    EXPECT_EQ(*tilts.begin(), -10);
    // The upper bound is exclusive: 10 is never drawn.
    EXPECT_EQ(*tilts.rbegin(), 9);
}

}  // namespace
