/*
 * Covers animation from clip data to playback. A clip parsed from JSON is sampled at given times
 * onto a panel and its child, broken clip files must name the faulty field, and Animation and
 * Animator then play clips over stepped frames. Many expectations rest on the same Popup clip,
 * whose values can be worked out by hand from its keys. Alpha curves reach a component through
 * accessors registered with AnimatedAlpha, so the suite registers its own Tint before the tests
 * run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimatedAlpha.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/core/Time.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

// A component with a colour, standing in for the renderers.
class Tint : public Component {
public:
    float alpha = 1.0f;
};

// Scale x goes 0 → 2 over the first second, holds to 2 s; the child's alpha steps 1 → 0 at 0.5 s;
// rotation z goes 0 → 90.
constexpr const char* kPopup = R"({
  "length": 2,
  "curves": [
    {"property": "localScale", "keys": [[0, [0, 1]], [1, [2, 1]]]},
    {"path": "Title", "property": "alpha", "interpolation": "Step", "keys": [[0, 1], [0.5, 0]]},
    {"property": "localRotation.z", "keys": [[0, 0], [2, 90]]}
  ]
})";

std::shared_ptr<AnimationClip> Popup(const std::string& wrap = "Once") {
    std::string text = kPopup;
    // Inserted just after the opening brace, which makes wrapMode the first field and leaves the
    // rest of the JSON valid.
    text.insert(1, "\"wrapMode\": \"" + wrap + "\",");
    return AnimationClip::FromJson(text, "Popup", "assets/animations/Popup.json");
}

struct AnimationTest : ::testing::Test {
    TestWorld world;
    // Members are initialised in the order declared: the panel needs the world, and the title
    // needs the panel as its parent.
    GameObject* panel = world.Create("Panel");
    Tint* title = world.Create("Title", panel)->AddComponent<Tint>();

    static void SetUpTestSuite() {
        // The getter and setter tell alpha curves how to read and write a Tint. The registration
        // is static, so once for the suite is enough.
        AnimatedAlpha::Register<Tint>([](const Tint& t) { return t.alpha; }, [](Tint& t, float a) { t.alpha = a; });
    }
    float ScaleX() const { return panel->transform().localScale().x; }
    float RotationZ() const { return panel->transform().localEulerAngles().z; }
};

TEST_F(AnimationTest, ClipSamplingAtTimes) {
    struct Case {
        const char* wrap;
        float time;
        float scaleX;
        float alpha;
        float rotation;
    };
    // At 0.25 s the scale is 2 * 0.25 = 0.5 and the rotation 90 * 0.25 / 2 = 11.25, while the
    // stepped alpha holds 1 until 0.5 s. Times outside the clip are clamped for Once and
    // ClampForever, so -1 gives the first pose and 5 the last. Loop wraps instead: 2.25 - 2 =
    // 0.25.
    const Case cases[] = {
        {"Once", 0.0f, 0.0f, 1.0f, 0.0f},          {"Once", 0.25f, 0.5f, 1.0f, 11.25f},
        {"Once", 0.5f, 1.0f, 0.0f, 22.5f},         {"Once", 0.49f, 0.98f, 1.0f, 22.05f},
        {"Once", 1.5f, 2.0f, 0.0f, 67.5f},         {"Once", 5.0f, 2.0f, 0.0f, 90.0f},
        {"Once", -1.0f, 0.0f, 1.0f, 0.0f},         {"Loop", 2.25f, 0.5f, 1.0f, 11.25f},
        {"ClampForever", 9.0f, 2.0f, 0.0f, 90.0f},
    };
    for (const Case& c : cases) {
        Popup(c.wrap)->SampleAnimation(*panel, c.time);
        SCOPED_TRACE(std::string(c.wrap) + " at " + std::to_string(c.time));
        EXPECT_NEAR(ScaleX(), c.scaleX, 1e-4);
        // Both scale keys have y at 1, so y must stay put while x moves.
        EXPECT_NEAR(panel->transform().localScale().y, 1.0f, 1e-6);
        EXPECT_FLOAT_EQ(title->alpha, c.alpha);
        EXPECT_NEAR(RotationZ(), c.rotation, 1e-3);
    }
}

TEST_F(AnimationTest, AlphaCurvesDriveSpriteRenderers) {
    auto* sprite = world.Create("Sprite")->AddComponent<SpriteRenderer>();
    AnimationClip fade("Fade", 1.0f, WrapMode::Once,
                       {{"", AnimatedProperty::Alpha, Interpolation::Linear, {{0, 1}, {1, 0}}}});
    fade.SampleAnimation(sprite->gameObject(), 0.75f);
    // The alpha falls from 1 to 0 over the second, so 0.75 s leaves 0.25.
    EXPECT_FLOAT_EQ(sprite->Color.a, 0.25f);
}

TEST(AnimationClipTest, ShippedClipsLoadByName) {
    TestWorld world;  // registers the loaders
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Assets::root() / "animations")) {
        std::string name = "animations/" + entry.path().stem().string();
        auto clip = Assets::Load<AnimationClip>(name);
        EXPECT_EQ(clip->name(), entry.path().stem().string());
        EXPECT_GT(clip->length(), 0.0f) << name;
        ++count;
    }
    // Without a minimum count, an empty directory would pass with nothing checked.
    EXPECT_GE(count, 2);
}

TEST(AnimationClipTest, BrokenClipFilesNameTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // Indices in the expected fields count from 0. For keys out of time order, or with a different
    // number of components, the error names the later key, the first that does not fit. The last
    // text breaks off in mid-array and fails before any field can be blamed.
    const Case cases[] = {
        {R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})", "curves[0].property"},
        {R"({"curves": [{"property": "alpha", "keys": []}]})", "curves[0].keys"},
        {R"({"curves": [{"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]})", "curves[0].keys[1]"},
        {R"({"curves": [{"property": "localScale", "keys": [[0, [1, 1]], [1, [1, 1, 1]]]}]})", "curves[0].keys[1]"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, "x"]]}]})", "curves[0].keys[0]"},
        {R"({"curves": [{"property": "alpha", "interpolation": "Cubic", "keys": [[0, 1]]}]})",
         "curves[0].interpolation"},
        {R"({"curves": [], "speed": 2})", "speed"},
        {R"({"curves": [], "wrapMode": "PingPong"})", "wrapMode"},
        {R"({"curves": [], "length": -1})", "length"},
        {R"({"curves": [)", ""},
    };
    for (const Case& c : cases) {
        try {
            AnimationClip::FromJson(c.text, "Bad", "assets/animations/Bad.json");
            // Reached only if nothing was thrown. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << c.text << " loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.where().file, "assets/animations/Bad.json");
            EXPECT_EQ(e.where().field, c.field) << c.text;
        }
    }
}

TEST_F(AnimationTest, StateSteppedByHandMovesOnlyByItsManualClock) {
    auto* animation = panel->AddComponent<Animation>();
    animation->PlayAutomatically = false;
    animation->AddClip(Popup(), "Popup");
    ASSERT_TRUE(animation->Play("Popup"));
    AnimationState* state = (*animation)["Popup"];
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->length(), 2.0f);
    state->SetTime(0.25f);
    // Sample applies enabled states only, so the state is enabled just for this call. Disabled
    // again, it is not advanced by the ten frames below and keeps the time set by hand.
    state->SetEnabled(true);
    animation->Sample();
    state->SetEnabled(false);
    world.Step(10);
    EXPECT_FLOAT_EQ(state->time(), 0.25f);
    // At 0.25 s the clip's scale is 0.5, written by the single Sample call.
    EXPECT_NEAR(ScaleX(), 0.5f, 1e-5);
    // An unknown name is reported by the return value, not by an exception.
    EXPECT_FALSE(animation->Play("Missing"));
}

TEST_F(AnimationTest, PlayedClipRunsOnGameTimeAndOnceEndsHoldingTheLastPose) {
    auto* animation = panel->AddComponent<Animation>();
    animation->Clip = Popup();
    // The component was enabled when added, before it had a clip, so it is switched off and on to
    // trigger automatic play.
    animation->gameObject().SetActive(false);
    animation->gameObject().SetActive(true);  // plays automatically when enabled
    ASSERT_TRUE(animation->IsPlaying("Popup"));
    // 30 frames are 0.5 s, where the scale is 2 * 0.5 = 1.
    world.Step(30);
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-4);
    // 125 frames in all, about 2.08 s, just past the clip's 2 s.
    world.Step(95);
    EXPECT_FALSE(animation->isPlaying());
    // When a Once clip ends, its state rewinds to 0 but that start is not applied: the panel keeps
    // the final rotation of 90.
    EXPECT_FLOAT_EQ((*animation)["Popup"]->time(), 0.0f);
    EXPECT_NEAR(RotationZ(), 90.0f, 1e-3);
}

TEST_F(AnimationTest, WeightsAverageStatesOrBlendWithTheCurrentPose) {
    // A single key makes a constant curve: scale x is 4 at whatever time it is sampled.
    auto still = std::make_shared<AnimationClip>(
        "Still", 1.0f, WrapMode::Once,
        std::vector<AnimationCurve>{{"", AnimatedProperty::LocalScaleX, Interpolation::Linear, {{0, 4}}}});
    auto* animation = panel->AddComponent<Animation>();
    animation->AddClip(Popup(), "Popup");
    animation->AddClip(still, "Still");
    AnimationState* popup = animation->GetState("Popup");
    AnimationState* other = animation->GetState("Still");
    popup->SetTime(1.0f);  // scale x 2
    popup->SetEnabled(true);
    other->SetEnabled(true);
    animation->Sample();
    // Two states of equal weight are averaged: (2 + 4) / 2 = 3.
    EXPECT_NEAR(ScaleX(), 3.0f, 1e-5);
    other->SetEnabled(false);
    // A pose that neither clip produces, so its share in the blend can be recognised.
    panel->transform().SetLocalScale({10, 1, 1});
    popup->SetWeight(0.25f);
    animation->Sample();
    // With a total weight below 1, the rest comes from the current pose: 7.5 + 0.5 = 8.
    EXPECT_NEAR(ScaleX(), 10.0f * 0.75f + 2.0f * 0.25f, 1e-4);
}

TEST_F(AnimationTest, AnimatorReadsItsClipsAndRestartsItsDefaultClipWhenEnabled) {
    auto other = std::make_shared<AnimationClip>("Other", 1.5f, WrapMode::Once, std::vector<AnimationCurve>{});
    // The last argument is the index of the default clip. It selects Popup, so playing the first
    // clip in the list by mistake would be noticed.
    auto controller = std::make_shared<RuntimeAnimatorController>(
        "Effect", std::vector<std::shared_ptr<AnimationClip>>{other, Popup()}, 1);
    auto* animator = panel->AddComponent<Animator>();
    animator->Controller = controller;
    ASSERT_EQ(animator->runtimeAnimatorController()->animationClips().size(), 2u);
    EXPECT_FLOAT_EQ(animator->runtimeAnimatorController()->animationClips().front()->length(), 1.5f);
    world.Step(30);
    ASSERT_NE(animator->currentClip(), nullptr);
    EXPECT_EQ(animator->currentClip()->name(), "Popup");
    EXPECT_NEAR(ScaleX(), 1.0f, 1e-4);
    panel->SetActive(false);
    panel->SetActive(true);
    // No frame has run since the panel was switched on again, so enabling itself must restart the
    // clip and apply its first pose.
    EXPECT_NEAR(ScaleX(), 0.0f, 1e-6);
    // With game time stopped, only the unscaled clock can move the animator: 15 frames are 0.25 s,
    // giving a scale of 0.5.
    Time::SetTimeScale(0.0f);
    animator->UpdateMode = AnimatorUpdateMode::UnscaledTime;
    world.Step(15);
    EXPECT_NEAR(ScaleX(), 0.5f, 1e-4);
}

}  // namespace
