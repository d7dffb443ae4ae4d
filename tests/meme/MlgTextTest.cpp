/*
 * Checks how MlgText picks a caption and how it shows one. Picking draws a random index and draws
 * again if the caption equals the last one handed out, whichever list that came from. Showing
 * takes a pooled text object, puts it under the canvas with a random tilt and offset, and switches
 * it off after a fixed time. Tests that need exact results script the random draws; the others
 * check ranges over many real draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "meme/MemeTestSupport.h"
#include "meme/MlgText.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::ScriptedRandom;
using krovnik::test::TestWorld;

namespace {

struct MlgTextTest : ::testing::Test {
    TestWorld world;
    GameObject* canvas = nullptr;
    MlgText* captions = nullptr;

    MlgTextTest() {
        canvas = world.Create("Canvas");
        // Moved off the origin so that local and world positions differ, which lets a test tell
        // whether a caption is placed relative to the canvas.
        canvas->transform().SetPosition({640, 360, 0});
        krovnik::test::MakePooler(*world.Create("Pool"), {"MlgText"},
                                  [](GameObject& root) { root.AddComponent<Text>(); });
        captions = world.Create("Captions")->AddComponent<MlgText>();
        captions->ParentCanvas = &canvas->transform();
        world.Step();
    }

    std::vector<GameObject*> Shown() const {
        std::vector<GameObject*> out;
        for (Transform* t : canvas->transform().children()) {
            // Captions whose time is up are inactive but can remain children of the canvas, so
            // they are filtered out.
            if (t->gameObject().activeSelf()) {
                out.push_back(&t->gameObject());
            }
        }
        return out;
    }
};

TEST_F(MlgTextTest, DefaultListsAreTheMemeCaptions) {
    const MlgTexts texts = MlgTexts::Defaults();
    // The sizes are asserted first because the indexing below is undefined on a shorter vector.
    ASSERT_EQ(texts.DestroyTarget.size(), 23u);
    ASSERT_EQ(texts.StartGame.size(), 5u);
    EXPECT_EQ(texts.DestroyTarget.front(), "U FOKIN WOT M89");
    EXPECT_EQ(texts.DestroyTarget[16], "15/11 IGN TRICKSHOT CONFIRMED");
    EXPECT_EQ(texts.DestroyTarget.back(), "HOLYSHIT");
    EXPECT_EQ(texts.StartGame[3], "R.I.P IN PEPERONNI");
    EXPECT_EQ(MlgText::Instance.get(), captions);
}

TEST_F(MlgTextTest, RedrawsTheLastCaptionAcrossBothLists) {
    // Never passed to the caption component: while this object is in scope, its lists supply the
    // draws made there.
    ScriptedRandom random;
    const std::vector<std::string> start{"WASTED", "SAME"};
    const std::vector<std::string> destroy{"SAME", "OWNED"};
    // start: draws 1 -> SAME; destroy: draws 0 (SAME again, redrawn), then 1 -> OWNED.
    random.ints = {1, 0, 1};
    EXPECT_EQ(captions->GetRandomText(start), "SAME");
    EXPECT_EQ(captions->GetRandomText(destroy), "OWNED");
    // Three draws for two captions prove that exactly one draw was rejected.
    EXPECT_EQ(random.intDraws, 3);
}

TEST_F(MlgTextTest, NeverRepeatsWithRealDraws) {
    std::string last;
    for (int i = 0; i < 300; ++i) {
        const std::string s =
            captions->GetRandomText(i % 3 == 0 ? captions->Texts.StartGame : captions->Texts.DestroyTarget);
        EXPECT_NE(s, last);
        last = s;
    }
}

TEST_F(MlgTextTest, ListWithoutAnotherCaptionDoesNotHang) {
    const std::vector<std::string> one{"EAZY"};
    EXPECT_EQ(captions->GetRandomText(one), "EAZY");
    // The only entry equals the last caption, so a loop that redraws until it finds another would
    // never end; the repeat is accepted instead. An empty list gives an empty string.
    EXPECT_EQ(captions->GetRandomText(one), "EAZY");
    EXPECT_EQ(captions->GetRandomText({}), "");
}

TEST_F(MlgTextTest, CaptionsArePlacedNearTheMiddleAndStayForTheirTime) {
    // All 40 are requested within one frame, so each needs a pooled object of its own: reusing one
    // still on show would lower the count.
    for (int i = 0; i < 40; ++i) {
        captions->ShowMlgText(captions->GetRandomText(captions->Texts.DestroyTarget));
    }
    std::vector<GameObject*> shown = Shown();
    ASSERT_EQ(shown.size(), 40u);
    for (GameObject* c : shown) {
        Transform& t = c->transform();
        Vector3 p = t.localPosition();
        float angle = t.localEulerAngles().z;
        // A tilt of -30 reads back as 330, so angles above 180 are mapped to negatives before the
        // range check.
        if (angle > 180) {
            angle -= 360;
        }
        EXPECT_LE(std::abs(p.x), 60.0f + 1e-3f);
        EXPECT_LE(std::abs(p.y), 250.0f + 1e-3f);
        EXPECT_FLOAT_EQ(p.z, 0.0f);
        EXPECT_LE(std::abs(angle), 30.0f + 1e-3f);
        EXPECT_EQ(t.localScale().x, 1.0f);
        EXPECT_FALSE(c->GetComponent<Text>()->Value.empty());
    }
    world.StepSeconds(1.7);
    EXPECT_EQ(Shown().size(), 40u);
    // All are still up after 1.7 s and all gone by 1.8 s, which pins the display time between the
    // two.
    world.StepSeconds(0.1);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MlgTextTest, DrawOrderIsAngleThenXThenY) {
    ScriptedRandom random;
    // Three distinct values, so that any swap of angle, x and y shows up below.
    random.floats = {10.0f, -20.0f, 100.0f};
    captions->ShowMlgText("DAMN SON");
    ASSERT_EQ(random.floatDraws, 3);
    GameObject* c = Shown().at(0);
    EXPECT_EQ(c->GetComponent<Text>()->Value, "DAMN SON");
    EXPECT_NEAR(c->transform().localEulerAngles().z, 10.0f, 1e-3f);
    // The canvas sits at (640, 360), so the offset (-20, 100) gives 620 and 460 in world space.
    EXPECT_NEAR(c->transform().position().x, 620.0f, 1e-3f);
    EXPECT_NEAR(c->transform().position().y, 460.0f, 1e-3f);
}

TEST_F(MlgTextTest, FontColourIsWrittenIntoTheMaterialEachFrame) {
    // Assigned after the fixture has already run a frame, so a colour copied only at start-up
    // would not reach this material.
    captions->FontMaterial = std::make_shared<Material>();
    captions->FontColor = Color{0.2f, 0.4f, 0.6f, 1.0f};
    world.Step();
    EXPECT_EQ(captions->FontMaterial->Color, captions->FontColor);
}

}  // namespace
