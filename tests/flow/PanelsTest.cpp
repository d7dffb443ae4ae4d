/*
 * Plays a panel's show and hide clips and checks the object's scale and active flag, then checks
 * which background objects stay on for the episode being played. The panel cases share a fixture
 * that leaves the object switched off; they call SetActive on the panel, step the world and read
 * the result from the object. The background case needs a whole game rig, since the episode is
 * chosen through its controller. The frozen-game and long-frame cases change global Time settings
 * and put them back at their end.
 */
#include <gtest/gtest.h>

#include "flow/BackgroundController.h"
#include "flow/FlowRig.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

struct FadePanelTest : ::testing::Test {
    TestWorld world;
    GameObject* obj = nullptr;
    FadePanel* panel = nullptr;

    FadePanelTest() {
        obj = world.Create("Panel");
        panel = krovnik::test::MakePanel(*obj);
        // Switching off the object itself goes round FadePanel::SetActive, so a case starts from a
        // closed panel.
        obj->SetActive(false);
        world.Step();
    }
    float scale() const { return obj->transform().localScale().x; }
};

TEST_F(FadePanelTest, ClipsStepOnRealTimeEvenWhileTheGameIsFrozen) {
    Time::SetTimeScale(1e-7f);
    panel->SetActive(true);
    EXPECT_TRUE(obj->activeSelf());
    // The show clip lasts 0.25 s, so half of it gives scale 0.5. On game time only 0.0000000125 s
    // would have passed and the scale would still be near 0.
    world.StepSeconds(0.125);
    EXPECT_NEAR(scale(), 0.5f, 0.05f);
    world.StepSeconds(0.15);
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
    panel->SetActive(false);
    world.StepSeconds(0.2);
    EXPECT_TRUE(obj->activeSelf());
    world.StepSeconds(0.06);
    EXPECT_FALSE(obj->activeSelf());
    Time::SetTimeScale(1.0f);
}

TEST_F(FadePanelTest, AFrameLongerThanTheLimitAdvancesTheClipByTheLimit) {
    const float limit = Time::maximumDeltaTime();
    Time::SetMaximumDeltaTime(0.1f);
    panel->SetActive(true);
    world.Step(1, 1.0f);  // a hitch: one 1 s frame
    // The 1 s frame counts as 0.1 s: 0.1 / 0.25 = 0.4. Without the limit the clip would already be
    // over, at scale 1.
    EXPECT_NEAR(scale(), 0.1f / 0.25f, 0.01f);
    Time::SetMaximumDeltaTime(limit);
}

TEST_F(FadePanelTest, ShowingAnOpenPanelDoesNotRestartItsClip) {
    panel->SetActive(true);
    world.StepSeconds(0.1);
    const float before = scale();
    // The clip is 0.1 s in, at about 0.4; a restart would drop the scale well below that.
    panel->SetActive(true);
    world.Step();
    EXPECT_GT(scale(), before);
}

TEST_F(FadePanelTest, HidingDuringTheShowClipStartsTheHideClipFromItsStart) {
    panel->SetActive(true);
    world.StepSeconds(0.1);
    panel->SetActive(false);
    world.Step();
    EXPECT_GT(scale(), 0.9f);  // the hide clip's first pose
    world.StepSeconds(0.3);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(FadePanelTest, ShowingDuringTheHideClipTurnsThePanelRound) {
    panel->SetActive(true);
    world.StepSeconds(0.3);
    panel->SetActive(false);
    world.StepSeconds(0.1);
    panel->SetActive(true);
    // This outlasts what was left of the hide clip, so a hide still pending would have switched
    // the object off by now.
    world.StepSeconds(0.3);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
}

TEST_F(FadePanelTest, WithoutAHideClipThePanelHidesAtOnce) {
    struct Case {
        const char* hideName;
        int errors;
    } cases[] = {{"", 0}, {"NoSuchClip", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hideName);
        panel->HideAnimName = c.hideName;
        panel->SetActive(true);
        world.StepSeconds(0.3);
        // Capturing starts after the panel is shown, so the count covers hiding alone.
        LogCapture log;
        panel->SetActive(false);
        // No step comes before this check: hiding has to finish inside the call.
        EXPECT_FALSE(obj->activeSelf());
        EXPECT_EQ(static_cast<int>(log.errors().size()), c.errors);
    }
}

TEST(BackgroundTest, OpenEpisodesBackgroundsAreShownWhateverTheLevel) {
    krovnik::test::GameRig rig(2, 3);
    TestWorld& world = rig.world;
    GameObject* sky1 = world.Create("Sky1");
    GameObject* sky2 = world.Create("Sky2");
    GameObject* hills2 = world.Create("Hills2");
    GameObject* shared = world.Create("Shared");
    GameObject* sky3 = world.Create("Sky3");
    // Episode 2's own objects start off and the others on, so each flag checked below has to
    // change.
    sky2->SetActive(false);
    hills2->SetActive(false);
    auto* backgrounds = world.Create("Backgrounds")->AddComponent<BackgroundController>();
    // Two records for episode 2; the shared object ends with the last record's flag.
    backgrounds->Episodes = {{1, {sky1}, {}}, {2, {sky2, shared}, {}}, {2, {hills2}, {}}, {3, {sky3, shared}, {}}};
    ASSERT_EQ(BackgroundController::Instance.get(), backgrounds);
    rig.controller->Play(2);
    // The argument is 1 while episode 2 is played; choosing records by it would leave Sky1 on.
    backgrounds->OpenLevel(1);
    EXPECT_FALSE(sky1->activeSelf());
    EXPECT_TRUE(sky2->activeSelf());
    EXPECT_TRUE(hills2->activeSelf());
    EXPECT_FALSE(shared->activeSelf());
    EXPECT_FALSE(sky3->activeSelf());
}

}  // namespace
