/*
 * Checks the tutorial shown at the first launch of a bird kind: a stored flag decides whether it
 * runs, a second later the game freezes under an overlay placed at the bird, and a second of real
 * time after that it goes on. Build comes first in each case and makes the camera, bird, pool and
 * canvas before the tutorial. The cases then watch the PlayerPrefs key, the global time scale and
 * the overlay under the canvas.
 */
#include <gtest/gtest.h>

#include <memory>

#include "flow/FlowRig.h"
#include "flow/Tutorial.h"
#include "gameplay/CameraController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::SettingsDir;
using krovnik::test::TestWorld;

namespace {

struct TutorialTest : ::testing::Test {
    // Must stay above world: members are built in declaration order, and world takes its path from
    // this one.
    SettingsDir data;
    TestWorld world{data.path};
    Tutorial* tutorial = nullptr;
    GameObject* canvas = nullptr;
    GameObject* bird = nullptr;

    void Build(bool withOverlayPool = true) {
        GameObject* cam = world.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 0, -10});
        auto* follow = cam->AddComponent<CameraController>();
        follow->SetEnabled(false);  // only its bird is needed
        bird = world.Create("Bird");
        bird->transform().SetPosition({2, 1, 0});
        follow->SetBirdToFollow(&bird->transform());

        auto* pooler = world.Create("Pool")->AddComponent<ObjectPooler>();
        // Leaving the template out is how a case gets a pool with no overlay to hand out.
        if (withOverlayPool) {
            pooler->ObjectTemplates.push_back({std::make_shared<Prefab>("TUTORIAL_UI", [](GameObject&) {}), 1});
        }
        canvas = world.Create("Canvas");
        auto* c = canvas->AddComponent<Canvas>();
        tutorial = world.Create("Tutorial")->AddComponent<Tutorial>();
        tutorial->Canvas = c;
        world.Step();
    }
    // Looks under the canvas by name, so finding the overlay also proves where it was attached;
    // null if it isn't there.
    GameObject* Overlay() const {
        Transform* t = canvas->transform().Find("TUTORIAL_UI");
        return t != nullptr ? &t->gameObject() : nullptr;
    }
};

TEST_F(TutorialTest, FirstSpeedUpLaunchFreezesTheGameUnderTheOverlayOnce) {
    Build();
    tutorial->CheckTutorial(BirdType::SpeedUp);
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);  // stored before anything is shown
    // The freeze is due 1 s after the call: not yet at 0.95 s, in force at 1.05 s.
    world.StepSeconds(0.95);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    world.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1e-7f);
    GameObject* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeSelf());
    // The overlay is placed in screen pixels, so the bird's world position goes through the camera
    // before the two are compared.
    const Vector3 screen = Camera::main()->WorldToScreenPoint(bird->transform().position());
    EXPECT_NEAR(overlay->transform().position().x, screen.x, 1e-2f);
    EXPECT_NEAR(overlay->transform().position().y, screen.y, 1e-2f);

    // By the end of this step the freeze has lasted about 0.95 s, and the next one takes it past 1
    // s. Counted in game time, that second would need ten million real ones.
    world.StepSeconds(0.9);  // real time: the game barely moves meanwhile
    EXPECT_FLOAT_EQ(Time::timeScale(), 1e-7f);
    world.StepSeconds(0.15);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(overlay->activeSelf());

    tutorial->CheckTutorial(BirdType::SpeedUp);
    // A second freeze would run from 1.0 s to 2.0 s, so 1.5 s lands in the middle of it.
    world.StepSeconds(1.5);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, OnlyTapAbilityKindsHaveATutorial) {
    Build();
    struct Case {
        BirdType type;
        const char* key;
        bool runs;
    } cases[] = {{BirdType::Default, "Tutorial_Default", false},
                 {BirdType::Bomb, "Tutorial_Bomb", false},
                 {BirdType::ClusterReplica, "Tutorial_ClusterReplica", false},
                 {BirdType::Poland, "Tutorial_Poland", false},
                 {BirdType::Cluster, "Tutorial_Cluster", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Tutorial::HasPowerUp(c.type), c.runs);
        tutorial->CheckTutorial(c.type);
        EXPECT_EQ(PlayerPrefs::HasKey(c.key), c.runs);
        // 1.05 s falls inside a freeze, if there is one. The further 1.1 s runs past its end, so
        // the next kind starts at full speed.
        world.StepSeconds(1.05);
        EXPECT_EQ(Time::timeScale() < 1.0f, c.runs);
        world.StepSeconds(1.1);
    }
}

TEST_F(TutorialTest, FlagCountsOnlyWhenItIsExactlyOne) {
    Build();
    PlayerPrefs::SetInt("Tutorial_Cluster", 2);
    PlayerPrefs::SetInt("Tutorial_SpeedUp", 1);
    // This kind's flag is already 1, so the freeze seen below comes from Cluster, whose 2 doesn't
    // count as seen.
    tutorial->CheckTutorial(BirdType::SpeedUp);
    tutorial->CheckTutorial(BirdType::Cluster);
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_Cluster"), 1);
    world.StepSeconds(1.05);
    EXPECT_LT(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, WithoutAnOverlayTheGameIsNotLeftFrozen) {
    Build(false);
    tutorial->CheckTutorial(BirdType::SpeedUp);
    world.StepSeconds(1.1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(TutorialTest, SwitchingTheTutorialOffMidFreezeUnfreezesTheGame) {
    Build();
    tutorial->CheckTutorial(BirdType::SpeedUp);
    world.StepSeconds(1.05);
    ASSERT_LT(Time::timeScale(), 1.0f);
    tutorial->gameObject().SetActive(false);
    // Nothing steps the world in between, so the time scale has to be restored while the object is
    // being switched off.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
