/*
 * Checks a camera's coordinate conversions, the choice of the main camera, box visibility and the
 * scaling of objects to the view. The fixture builds tagged cameras in its own world, and the
 * expected numbers are worked out by hand from the orthographic size and the screen's aspect. The
 * screen size is shared static state: one test changes it and puts it back, the others rely on
 * 1280 x 720.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/GeometryUtility.h"
#include "platform/render/ScreenFit.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

class CameraTest : public ::testing::Test {
protected:
    // Each call adds another object tagged as main camera, so a test that wants a single one must
    // destroy the last before calling again.
    Camera* MakeCamera(Vector3 at, float size) {
        GameObject* go = world.Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition(at);
        auto* cam = go->AddComponent<Camera>();
        cam->OrthographicSize = size;
        return cam;
    }
    TestWorld world;
};

struct Conversion {
    int screenW, screenH;
    Vector3 camera;
    // Half the height of the view in world units; the width follows from the screen's aspect.
    float size;
    Vector3 world;     // a world point
    // Pixels counted from the bottom-left corner with y upwards; z is the distance in front of the
    // camera.
    Vector3 screen;    // where it lands on the screen
    Vector3 viewport;  // and in the viewport
};

TEST_F(CameraTest, ConvertsBetweenWorldScreenAndViewport) {
    const Conversion cases[] = {
        // Centre of the view, 10 units in front of the camera.
        {1280, 720, {0, 0, -10}, 5, {0, 0, 0}, {640, 360, 10}, {0.5f, 0.5f, 10}},
        // Top-right corner: half height 5, half width 5 * 16/9.
        {1280, 720, {0, 0, -10}, 5, {80.0f / 9.0f, 5, 0}, {1280, 720, 10}, {1, 1, 10}},
        // A moved camera and another zoom; bottom-left corner.
        {1280, 720, {3, 2, -10}, 2, {3 - 32.0f / 9.0f, 0, -9.7f}, {0, 0, 0.3f}, {0, 0, 0.3f}},
        // A 4:3 screen: the aspect follows it.
        {800, 600, {0, 0, -10}, 3, {2, -1.5f, 0}, {600, 150, 10}, {0.75f, 0.25f, 10}},
    };
    for (const Conversion& c : cases) {
        Screen::SetSize(c.screenW, c.screenH);
        Camera* cam = MakeCamera(c.camera, c.size);
        // Last case: half height 3 gives half width 3 * 800 / 600 = 4, so x = (2 + 4) / 8 * 800 =
        // 600 and y = (-1.5 + 3) / 6 * 600 = 150.
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
        Object::DestroyImmediate(&cam->gameObject());
    }
    Screen::SetSize(1280, 720);
}

TEST_F(CameraTest, MainIsTheEnabledCameraOnTheTaggedObject) {
    GameObject* other = world.Create("Other");
    other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* cam = MakeCamera({0, 0, -10}, 5);
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again so that the inactive object alone accounts for the null below.
    cam->SetEnabled(true);
    cam->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, BoxesInsideOrAcrossTheViewAreVisible) {
    Camera* cam = MakeCamera({0, 0, -10}, 5);  // sees x in ±8.89, y in ±5, z in [-9.7, 990]
    auto planes = GeometryUtility::CalculateFrustumPlanes(*cam);
    struct Case {
        // A centre and half sizes: 9.5 with 1 spans 8.5 to 10.5 and crosses the edge at 8.89,
        // while 10.5 with 1 starts at 9.5, outside. The largest box has no corner in the view and
        // must still count as visible.
        Bounds box;
        bool visible;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 1, 0}}, true},      {{{9.5f, 0, 0}, {1, 1, 0}}, true},  // crosses the right edge
        {{{10.5f, 0, 0}, {1, 1, 0}}, false},                                     // wholly right of the view
        {{{0, -6.5f, 0}, {1, 1, 0}}, false},                                     // below
        {{{0, 0, -20}, {1, 1, 1}}, false},                                       // behind the camera
        {{{0, 0, 0}, {50, 50, 0}}, true},                                        // larger than the view
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible)
            << c.box.center.x << "," << c.box.center.y << "," << c.box.center.z;
    }
}

TEST_F(CameraTest, FitsObjectsToTheView) {
    MakeCamera({0, 0, -10}, 5);  // 17.78 x 10 units on 1280x720
    GameObject* go = world.Create("Sky");
    auto* r = go->AddComponent<SpriteRenderer>();
    r->Sprite = Sprite::Create(Texture::Solid(200, 100, {1, 2, 3, 255}));  // 2 x 1 units
    struct Case {
        // Divisors of the view's size, with 0 leaving that axis at scale 1: width 2 on the 2-unit
        // sprite gives 17.78 / 2 / 2 = 4.44. Fitting either axis sets z to 0.
        float width, height;
        Vector3 scale;
    };
    const Case cases[] = {
        {0, 0, {1, 1, 1}},
        {1, 0, {80.0f / 9.0f, 1, 0}},
        {0, 2, {1, 5, 0}},
        {2, 1, {40.0f / 9.0f, 10, 0}},
    };
    for (const Case& c : cases) {
        // Starts away from 1, so an axis that isn't fitted shows it was reset and not just left
        // alone.
        go->transform().SetLocalScale({7, 7, 7});
        ScreenFit::FitSpriteToScreen(*go, c.width, c.height);
        ExpectNear(go->transform().localScale(), c.scale);
    }
    GameObject* plain = world.Create("Plain");
    plain->transform().SetLocalScale({3, 3, 3});
    // Without a sprite renderer the call must leave the scale untouched.
    ScreenFit::FitSpriteToScreen(*plain, 1, 1);
    ExpectNear(plain->transform().localScale(), {3, 3, 3});

    ScreenFit::FitRotationScaleToScreen(*plain, 1);
    // The view's diagonal, about 20.4: a square with that side covers the view however it is
    // turned about its centre.
    float d = std::sqrt((160.0f / 9.0f) * (160.0f / 9.0f) + 100.0f);
    ExpectNear(plain->transform().localScale(), {d + 1, d + 1, 1});

    // Undoes the last case's scale, so the sprite is 2 units wide again and its left edge lies 1
    // unit left of its position.
    go->transform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(ScreenFit::IsVisibleFrom(*r, *Camera::main()));
    go->transform().SetPosition({9.5f, 0, 0});  // reaches in over the right edge
    EXPECT_TRUE(ScreenFit::IsVisibleFrom(*r, *Camera::main()));
    go->transform().SetPosition({10.5f, 0, 0});
    EXPECT_FALSE(ScreenFit::IsVisibleFrom(*r, *Camera::main()));
}

}  // namespace
