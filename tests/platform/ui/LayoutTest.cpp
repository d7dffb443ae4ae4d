#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    ~LayoutTest() override {
        Screen::SetSize(1280, 720);
        Screen::SetSafeAreaInsets({});
    }

    RectTransform* Element(GameObject* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 size,
                           Vector2 position) {
        GameObject* go = world.Create("E", parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->AnchorMin = anchorMin;
        rt->AnchorMax = anchorMax;
        rt->Pivot = pivot;
        rt->SizeDelta = size;
        rt->SetAnchoredPosition(position);
        return rt;
    }
    TestWorld world;
};

struct Placement {
    int screenW, screenH;
    Vector2 anchorMin, anchorMax, pivot, size, position;
    Rect screenRect;  // where the element lands, in screen pixels (origin bottom-left)
};

TEST_F(LayoutTest, ElementsLandOnTheScreenScaledFromTheReference) {
    const Placement cases[] = {
        // The reference screen: canvas units are pixels.
        {1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {0, 0}, {860, 490, 200, 100}},
        // 1280x720 scales by 2/3.
        {1280, 720, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 150}, {0, 0}, {540, 310, 200, 100}},
        // Top-right corner anchor and pivot, 30 units in from each side.
        {1280, 720, {1, 1}, {1, 1}, {1, 1}, {150, 60}, {-30, -30}, {1160, 660, 100, 40}},
        // Stretched along the bottom with 60 units spare on each side.
        {1280, 720, {0, 0}, {1, 0}, {0.5f, 0}, {-120, 90}, {0, 15}, {40, 10, 1200, 60}},
        // Every shape matches the reference height: a wider screen is wider in canvas units, its corners
        // keep their margins (21:9 at scale 1, 4:3 at 600/1080).
        {2520, 1080, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}, {0, 0, 100, 100}},
        {2520, 1080, {1, 1}, {1, 1}, {1, 1}, {150, 60}, {-30, -30}, {2340, 990, 150, 60}},
        {800, 600, {1, 1}, {1, 1}, {1, 1}, {150, 60}, {-30, -30}, {700, 550, 83.3333f, 33.3333f}},
        {800, 600, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {180, 90}, {0, 36}, {350, 20, 100, 50}},
    };
    for (const Placement& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        GameObject* root = world.Create("Canvas");
        auto* canvas = root->AddComponent<Canvas>();
        RectTransform* rt = Element(root, c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        canvas->Layout();
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.screenRect.x, 1e-2f);
        EXPECT_NEAR(corners[0].y, c.screenRect.y, 1e-2f);
        EXPECT_NEAR(corners[2].x, c.screenRect.xMax(), 1e-2f);
        EXPECT_NEAR(corners[2].y, c.screenRect.yMax(), 1e-2f);

        // Back from the screen: the element's centre is the middle of its own rectangle.
        Vector2 local;
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, c.screenRect.center(), nullptr, local));
        Rect r = rt->rect();
        EXPECT_NEAR(local.x, r.center().x, 1e-2f);
        EXPECT_NEAR(local.y, r.center().y, 1e-2f);
        Object::DestroyImmediate(root);
    }
}

TEST_F(LayoutTest, TransformMovesBecomeTheAnchoredPositionAndResizesKeepAnchors) {
    GameObject* root = world.Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    RectTransform* corner = Element(root, {1, 1}, {1, 1}, {1, 1}, {100, 100}, {-10, -10});
    GameObject* caption = world.Create("Caption", root);  // placed by code before any layout
    caption->AddComponent<RectTransform>();
    caption->transform().SetLocalPosition({50, 60, 0});
    canvas->Layout();
    EXPECT_EQ(caption->transform().localPosition(), (Vector3{50, 60, 0}));

    // Moving through the Transform (as game code does) is a new anchored position.
    Vector3 lp = corner->transform().localPosition();
    corner->transform().SetLocalPosition(lp + Vector3{-40, 0, 0});
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-50, -10}));

    // A resized screen keeps the element at its corner.
    Screen::SetSize(1920, 1080);
    canvas->Layout();
    Vector3 c[4];
    corner->GetWorldCorners(c);
    EXPECT_NEAR(c[2].x, 1920 - 50, 1e-3f);
    EXPECT_NEAR(c[2].y, 1080 - 10, 1e-3f);

    // Re-parenting keeps the world placement through the next layout.
    GameObject* panel = world.Create("Panel", root);
    panel->AddComponent<RectTransform>()->SetAnchoredPosition({-300, 200});
    corner->transform().SetParent(&panel->transform());
    canvas->Layout();
    Vector3 moved[4];
    corner->GetWorldCorners(moved);
    EXPECT_NEAR(moved[2].x, c[2].x, 1e-3f);
    EXPECT_NEAR(moved[2].y, c[2].y, 1e-3f);
}

TEST_F(LayoutTest, ElementsPinnedToACoveredEdgeMoveInsideTheSafeArea) {
    struct Case {
        const char* what;
        bool inFullPanel;  // under a panel stretched over the whole canvas, else straight under the canvas
        Vector2 anchorMin, anchorMax, pivot, size, position;
        Vector2 screenMin;  // the element's bottom-left corner with the insets, in screen pixels
    };
    // 1280x720 (2/3 of the reference); the notch covers 60 px on the left, the rounded corners 40 on the
    // right and 30 at the top.
    const Case cases[] = {
        {"top-left corner", false, {0, 1}, {0, 1}, {0, 1}, {150, 60}, {30, -30}, {20 + 60, 720 - 20 - 40 - 30}},
        {"the same in a stretched panel", true, {0, 1}, {0, 1}, {0, 1}, {150, 60}, {30, -30}, {80, 630}},
        {"middle of the right edge",
         false,
         {1, 0.5f},
         {1, 0.5f},
         {1, 0.5f},
         {90, 90},
         {-30, 0},
         {1280 - 20 - 60 - 40, 330}},
        {"bottom edge, no bottom inset", false, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {90, 90}, {0, 30}, {610, 20}},
        {"stretched along the bottom", false, {0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 0}, {0, 0}},
        {"centred", false, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {90, 90}, {0, 0}, {610, 330}},
    };
    for (const Case& c : cases) {
        Screen::SetSize(1280, 720);
        Screen::SetSafeAreaInsets({});
        GameObject* root = world.Create("Canvas");
        auto* canvas = root->AddComponent<Canvas>();
        GameObject* parent = root;
        if (c.inFullPanel) {
            parent = &Element(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
        }
        RectTransform* rt = Element(parent, c.anchorMin, c.anchorMax, c.pivot, c.size, c.position);
        canvas->Layout();
        Vector3 bare[4];
        rt->GetWorldCorners(bare);
        Screen::SetSafeAreaInsets({60, 40, 30, 0});
        canvas->Layout();
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.screenMin.x, 1e-2f) << c.what;
        EXPECT_NEAR(corners[0].y, c.screenMin.y, 1e-2f) << c.what;
        // Without the insets it goes back.
        Screen::SetSafeAreaInsets({});
        canvas->Layout();
        Vector3 back[4];
        rt->GetWorldCorners(back);
        EXPECT_NEAR(back[0].x, bare[0].x, 1e-2f) << c.what;
        EXPECT_NEAR(back[0].y, bare[0].y, 1e-2f) << c.what;
        Object::DestroyImmediate(root);
    }
}

TEST_F(LayoutTest, RotatedElementMapsScreenPointsIntoItsOwnSpace) {
    Screen::SetSize(1920, 1080);
    GameObject* root = world.Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    RectTransform* rt = Element(root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50}, {0, 0});
    rt->transform().SetLocalEulerAngles({0, 0, 90});
    canvas->Layout();
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, {960, 620}, nullptr, local));
    EXPECT_NEAR(local.x, 80, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {960, 620}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rt, {1040, 540}));
}

}  // namespace
