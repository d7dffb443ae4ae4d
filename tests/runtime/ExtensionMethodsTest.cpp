/*
 * Checks helpers for random picks, delayed calls by method name, component lookup, text output and
 * fitting sprites to the camera view. Random results are made predictable by an EdgeSource, which
 * a SourceScope installs for the length of a block. Tests of calls and components build their own
 * TestWorld, while the screen tests share a fixture whose camera and sprite have sizes that are
 * easy to work out by hand.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "runtime/ExtensionMethods.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// Always draws the lowest or the highest allowed integer, and counts the draws.
class EdgeSource : public RandomSource {
public:
    explicit EdgeSource(bool high) : _high(high) {}
    int Range(int lo, int hi) override {
        ++draws;
        // The upper bound is exclusive, so the highest draw is hi - 1. The hi > lo test keeps an
        // empty range from yielding a number below lo.
        return _high && hi > lo ? hi - 1 : lo;
    }
    float Range(float lo, float) override { return lo; }
    int draws = 0;

private:
    bool _high;
};

// Installs the source and clears it again when the block ends, even if a check leaves the block
// early. Declare it after the source: destruction runs in reverse, so the pointer is cleared
// before the source it points to is gone.
struct SourceScope {
    explicit SourceScope(RandomSource* s) { Random::SetSource(s); }
    ~SourceScope() { Random::SetSource(nullptr); }
};

TEST(ExtensionMethodsTest, RandomizeListTakesOneDrawPerPosition) {
    struct Case {
        std::vector<std::string> list;
        bool high;
        std::vector<std::string> expected;
    };
    // The high case gives the same result as swapping each position in turn with the last one:
    // ABCD, DBCA, DACB, DABC, and a final swap with itself. The low case swaps each position with
    // itself and changes nothing.
    const Case cases[] = {
        {{}, true, {}},
        {{"A"}, true, {"A"}},
        {{"A", "B", "C", "D"}, false, {"A", "B", "C", "D"}},
        {{"A", "B", "C", "D"}, true, {"D", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        EdgeSource source(c.high);
        SourceScope scope(&source);
        std::vector<std::string> list = c.list;
        ExtensionMethods::RandomizeList(list);
        EXPECT_EQ(list, c.expected);
        // The last position takes a draw too, although it has no choice left, so a list of one
        // element costs one draw and an empty list none.
        EXPECT_EQ(source.draws, static_cast<int>(c.list.size()));
    }
}

TEST(ExtensionMethodsTest, RandomObjectDrawsAnIndexAndRefusesEmptyCollections) {
    EdgeSource source(true);
    SourceScope scope(&source);
    int array[] = {4, 5, 6};
    std::vector<int> list = {7, 8};
    // Three elements allow the indexes 0 to 2, so the highest draw picks the 6.
    EXPECT_EQ(ExtensionMethods::RandomObject(array), 6);
    EXPECT_EQ(ExtensionMethods::RandomObject(list), 8);
    std::vector<int> empty;
    // An empty collection has no index to draw; throwing keeps the call from reading an element
    // that does not exist.
    EXPECT_THROW(ExtensionMethods::RandomObject(empty), std::out_of_range);
}

class Panner : public Behaviour {
public:
    // Delayed calls find methods through the names bound here. Unbound is left out so that a test
    // can see such a call refused.
    Panner() { Bind("OnCameraMoved", &Panner::OnCameraMoved); }
    void OnCameraMoved() { ++moved; }
    void Unbound() {}
    int moved = 0;
};

TEST(ExtensionMethodsTest, InvokeByNameAddsCallsAndCancelInvokeDropsThemAll) {
    TestWorld world;
    Panner* cam = world.Create("Cam")->AddComponent<Panner>();
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    world.StepSeconds(0.6);
    // The second request for the same name and time is added to the first and does not replace it,
    // hence two calls.
    EXPECT_EQ(cam->moved, 2);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 0.5f);
    ExtensionMethods::Invoke(*cam, "OnCameraMoved", 1.0f);
    ExtensionMethods::CancelInvoke(*cam, "OnCameraMoved");
    // Long enough for both cancelled calls, due at 0.5 s and 1 s, so an unchanged count shows that
    // one CancelInvoke dropped them both.
    world.StepSeconds(1.5);
    EXPECT_EQ(cam->moved, 2);

    // By member pointer: the bound name is found; an unbound method is refused.
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    ExtensionMethods::CancelInvoke(*cam, &Panner::OnCameraMoved);
    // Requested after the cancel, so this is the one call of the three that survives and takes
    // moved from 2 to 3.
    ExtensionMethods::Invoke(*cam, &Panner::OnCameraMoved, 0.1f);
    LogCapture log;
    ExtensionMethods::Invoke(*cam, &Panner::Unbound, 0.1f);
    world.StepSeconds(0.2);
    EXPECT_EQ(cam->moved, 3);
    EXPECT_THAT(log.errors(), ElementsAre("Invoke on 'Cam': the method is not bound by name"));
}

TEST(ExtensionMethodsTest, GetOrAddComponentAddsOnlyWhenMissing) {
    TestWorld world;
    GameObject* go = world.Create("A");
    Panner* cam = go->AddComponent<Panner>();
    // The helper accepts a transform here and another component below; in both cases it works on
    // the object that owns it.
    EXPECT_EQ(ExtensionMethods::GetOrAddComponent<Panner>(go->transform()), cam);
    // A type local to this test, so the object cannot have one yet and the helper has to add it.
    struct Other : Behaviour {};
    Other* added = ExtensionMethods::GetOrAddComponent<Other>(*cam);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(go->GetComponent<Other>(), added);
}

TEST(ExtensionMethodsTest, ToSentenceSpacesBeforeUpperCaseLetters) {
    // Each upper-case letter after the first character gets a space, with no look at what precedes
    // it, so an existing space is doubled. The × row matters because that sign sits among the
    // Latin-1 capitals without being a letter. The stray byte row is split into two literals
    // because the B would otherwise be read as part of the hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"HelloWorld", "Hello World"},
        {"ABC", "A B C"},
        {"", ""},
        {"Hello World", "Hello  World"},
        {"x", "x"},
        {"caféÉtéÀ", "café Été À"},        // Latin-1 Supplement
        {"ŁódźŹdźbło", "Łódź Źdźbło"},     // Latin Extended-A
        {"ǅǆǄ", "ǅǆ Ǆ"},                   // title case is no upper case
        {"αλφαΒήτα", "αλφα Βήτα"},         // Greek
        {"приветМирЁж", "привет Мир Ёж"},  // Cyrillic
        {"Ωmega", "Ωmega"},                // the first character never gets one
        {"a\xff"
         "B",
         "a\xff B"},  // a stray byte is copied through
        {"ß×ÿ", "ß×ÿ"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(ExtensionMethods::ToSentence(in), out) << in;
    }
}

TEST(ExtensionMethodsTest, DecimalToStringModes) {
    struct Case {
        Decimal value;
        bool compact;
        bool checkInfinity;
        std::string expected;
    };
    // The infinity check applies to MaxValue and wins over the compact form. Compact output groups
    // and rounds to whole numbers, so 1234567.50 becomes 1,234,568, while the plain form keeps
    // even the trailing zero.
    const Case cases[] = {
        {Decimal::MaxValue, false, true, "Infinity"},
        {Decimal::MaxValue, true, true, "Infinity"},
        {Decimal::MaxValue, true, false, "79,228,162,514,264,337,593,543,950,335"},
        {Decimal::MaxValue, false, false, "79228162514264337593543950335"},
        {Decimal::Parse("1234567.50"), false, true, "1234567.50"},
        {Decimal::Parse("1234567.50"), true, true, "1,234,568"},
        {Decimal(-1000), true, false, "-1,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionMethods::ToString(c.value, c.compact, c.checkInfinity), c.expected) << c.expected;
    }
}

// A 2 x 1 unit sprite under a main camera that shows 10 units high (17.78 wide on the 1280 x 720 screen).
class ScreenFitTest : public ::testing::Test {
protected:
    ScreenFitTest() {
        GameObject* cam = world.Create("Main Camera");
        // The fit helpers are not handed a camera, so the tag is what marks this one as the main
        // camera.
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({3, 1, -10});
        camera = cam->AddComponent<Camera>();
        // This is half the visible height, so 5 shows 10 units; the width follows as 10 * 1280 /
        // 720 = 17.78.
        camera->OrthographicSize = 5;
        sprite = world.Create("Sky");
        sprite->transform().SetPosition({3, 1, 0});
        renderer = sprite->AddComponent<SpriteRenderer>();
        // 200 by 100 pixels come out as 2 by 1 units, which means 100 pixels to a unit.
        renderer->Sprite = Sprite::Create(Texture::Solid(200, 100, {10, 20, 30, 255}));
    }
    TestWorld world;
    Camera* camera = nullptr;
    GameObject* sprite = nullptr;
    SpriteRenderer* renderer = nullptr;
};

TEST_F(ScreenFitTest, FitSpriteToScreenWithNeitherValueOnlyResetsTheScale) {
    Transform& t = sprite->transform();
    t.SetLocalScale({4, 5, 6});
    t.SetLocalEulerAngles({0, 0, 30});
    ExtensionMethods::FitSpriteToScreen(*sprite, 0, 0);
    // Zero leaves an axis unfitted, but the old scale is dropped all the same. Position and
    // rotation stay as they were.
    EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1}));
    EXPECT_EQ(t.localPosition(), (Vector3{3, 1, 0}));
    EXPECT_NEAR(t.localEulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(ScreenFitTest, SpriteFittedWithOneSpansTheView) {
    // Measured from the left to the right edge of the view, so the expected width follows the
    // screen's shape and is no fixed number.
    const float viewWidth = camera->ViewportToWorldPoint({1, 0, 0}).x - camera->ViewportToWorldPoint({0, 0, 0}).x;
    ExtensionMethods::FitSpriteToScreen(*sprite, 1, 1);
    // The sprite is 2 wide and 1 high, so the scale has to be about 8.89 across and 10 up. The z
    // scale becomes 0.
    EXPECT_NEAR(renderer->bounds().size().x, viewWidth, 1e-3f);
    EXPECT_NEAR(renderer->bounds().size().y, 10.0f, 1e-3f);
    EXPECT_EQ(sprite->transform().localScale().z, 0.0f);

    // The values divide the screen: 2 means 17.78 / 2 = 8.89 units. The height returns to 1 and
    // not 10, so a second fit does not build on the scale left by the first.
    ExtensionMethods::FitSpriteToScreen(*sprite, 2, 0);  // half as wide, height back to the sprite's own
    EXPECT_NEAR(renderer->bounds().size().x, viewWidth / 2, 1e-3f);
    EXPECT_NEAR(renderer->bounds().size().y, 1.0f, 1e-3f);
}

TEST_F(ScreenFitTest, FitRotationScaleToScreenCoversTheViewAtAnyTurn) {
    ExtensionMethods::FitRotationScaleToScreen(*sprite, 0.5f);
    const float diagonal =
        Vector3::Distance(camera->ViewportToWorldPoint({0, 0, 0.3f}), camera->ViewportToWorldPoint({1, 1, 0.3f}));
    // The diagonal is about 20.4, so both axes are scaled to about 20.9. Even the sprite's shorter
    // side, 1 unit, then exceeds the diagonal, which is why no turn can uncover a corner. The
    // comparison is exact, so a rounding difference in the diagonal would already fail it.
    EXPECT_EQ(sprite->transform().localScale(), (Vector3{diagonal + 0.5f, diagonal + 0.5f, 1}));
}

TEST_F(ScreenFitTest, IsVisibleFromTellsWhetherTheBoundsReachIntoTheView) {
    struct Case {
        Vector3 position;
        bool visible;
    };
    // The view spans x from -5.89 to 11.89 and y from -4 to 6; the sprite reaches 1 to each side, 0.5 up and down.
    const Case cases[] = {
        {{3, 1, 0}, true},     {{12.5f, 1, 0}, true},  {{13.5f, 1, 0}, false},
        {{3, -4.4f, 0}, true}, {{3, -4.6f, 0}, false}, {{-7.5f, 1, 0}, false},
    };
    for (const Case& c : cases) {
        // The sprite's edge decides and not its centre: at x = 12.5 the left edge is at 11.5,
        // inside 11.89, while at 13.5 it is at 12.5, outside. At y = -4.4 the top is at -3.9, just
        // above the lower border of -4; at -4.6 it is at -4.1, below it.
        sprite->transform().SetPosition(c.position);
        EXPECT_EQ(ExtensionMethods::IsVisibleFrom(*renderer, *camera), c.visible)
            << c.position.x << ", " << c.position.y;
    }
}

}  // namespace
