#include <gtest/gtest.h>

#include "GameplayRig.h"
#include "gameplay/ParallaxScrolling.h"
#include "platform/input/InputScript.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

// The camera at the origin of a level 100 units wide, the player free to pan and zoom.
struct CameraRig : GameplayRig {
    CameraRig() {
        // The state is static, so it is set for each rig and not left over from the case before.
        GameManager::CurrentGameState = GameState::Playing;
        StepSeconds(0.5);  // past the quarter second after the (never seen) last pinch
    }
    void Play(InputScript script) {
        // Frames count from 0, so a script ending at frame 3 needs four steps. The number is read
        // before the script is moved from.
        int frames = script.lastFrame() + 1;
        Input::PlayScript(std::move(script));
        Step(frames);
    }
    float x() const { return camera->transform().position().x; }
};

TEST(CameraControllerTest, FollowsTheBirdRightwardsWithinTheBounds) {
    CameraRig rig;
    rig.cameraController->BottomRightBounds->SetPosition({30, -10, 0});
    GameObject* bird = rig.world.Create("Bird");
    // The height of 1 and the depth of -10 stay as given here; the bird's own height of 7 must not
    // show up in the camera.
    rig.cameraController->SetStartingPosition({0, 1, -10});
    rig.cameraController->SetBirdToFollow(&bird->transform());
    rig.cameraController->SetIsFollowing(true);
    // Half the view's width, 8.89 units. With the right bound at 30 the camera stops at 21.11,
    // where the edge of the view meets the bound.
    const float half = 5.0f * 16 / 9;
    struct Step {
        float birdX;
        float cameraX;
    };
    // The bird falling back from 5 to 2 leaves the camera at 5, and a bird far outside takes it no
    // further than the bound.
    for (Step s : {Step{5, 5}, Step{2, 5}, Step{100, 30 - half}}) {
        bird->transform().SetPosition({s.birdX, 7, 0});
        rig.Step();
        EXPECT_NEAR(rig.x(), s.cameraX, 1e-4f) << s.birdX;
        EXPECT_FLOAT_EQ(rig.camera->transform().position().y, 1);
        EXPECT_FLOAT_EQ(rig.camera->transform().position().z, -10);
    }
    Object::Destroy(bird);
    // Two steps leave time for the destruction to take hold and for the camera to notice that its
    // bird is gone.
    rig.Step(2);
    EXPECT_FALSE(rig.cameraController->IsFollowing());
}

TEST(CameraControllerTest, OneFingerPansOnlyWhileTheIdleSlingshotWaitsInPlay) {
    struct Case {
        GameState state;
        SlingshotState sling;
        bool paused;
        bool pans;
    };
    // The first row allows panning; the others each change one condition and must stop it.
    const Case cases[] = {
        {GameState::Playing, SlingshotState::Idle, false, true},
        {GameState::Start, SlingshotState::Idle, false, false},
        {GameState::Playing, SlingshotState::UserPulling, false, false},
        {GameState::Playing, SlingshotState::BirdFlying, false, false},
        {GameState::Playing, SlingshotState::Idle, true, false},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        GameManager::CurrentGameState = c.state;
        rig.sling->SlingshotState = c.sling;
        rig.controller->SetIsPaused(c.paused);
        // 72 pixels are one unit: the world point under the finger stays under it.
        rig.Play(InputScript().TouchDown(0, 0, {640, 360}).TouchMove(1, 0, {712, 360}).TouchMove(3, 0, {712, 360}));
        // The finger goes 72 pixels to the right, so the camera goes one unit to the left.
        EXPECT_NEAR(rig.x(), c.pans ? -1.0f : 0.0f, 1e-3f) << static_cast<int>(c.state);
    }
}

TEST(CameraControllerTest, FingerLeftFromAPinchPansOnlyAfterAQuarterSecond) {
    // An eighth and three eighths of a second: 8 and 24 frames, on both sides of the 16 that make
    // a quarter.
    for (int wait : {kFramesPerSecond / 8, kFramesPerSecond * 3 / 8}) {
        CameraRig rig;
        // The wait counts from the second finger lifting at frame 1. The finger left then moves 72
        // pixels, a whole unit, so a pan can't be missed.
        rig.Play(InputScript()
                     .TouchDown(0, 0, {600, 360})
                     .TouchDown(0, 1, {700, 360})
                     .TouchUp(1, 1, {700, 360})
                     .TouchMove(1 + wait, 0, {672, 360}));
        EXPECT_EQ(rig.x() != 0.0f, wait > kFramesPerSecond / 4) << wait;
    }
}

// Fingers 100 pixels closer grow the size by 1; the size stays in [MinZoom, MaxZoom], MaxZoom winning.
TEST(CameraControllerTest, PinchZoomsWithinTheLimits) {
    struct Case {
        float minZoom;
        float maxZoom;
        float leftBound;
        float fromDistance;
        float toDistance;
        float size;
    };
    // From size 5, 400 to 200 pixels gives 5 + 2 = 7 and 200 to 400 gives 3. From 200 to 900 would
    // give -2 and stops at 2. With limits 7 and 6, the size 4 is raised to 7 and then cut to 6.
    const Case cases[] = {
        {2, 8, -50, 400, 200, 7}, {2, 8, -50, 200, 400, 3}, {2, 8, -50, 200, 900, 2}, {2, 6, -50, 400, 200, 6},
        {7, 6, -50, 200, 300, 6}, {2, 8, 10, 400, 200, 5},  // the view already reaches past MaxZoom: no zooming out
        {2, 8, 10, 200, 400, 3},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.cameraController->MinZoom = c.minZoom;
        rig.cameraController->MaxZoom = c.maxZoom;
        // A left bound at 10 lies inside the view, which starts at -8.89. That blocks zooming out,
        // while zooming in still works.
        rig.cameraController->TopLeftBounds->SetPosition({c.leftBound, 10, 0});
        rig.Play(InputScript().Pinch(0, 10, {640, 360}, c.fromDistance, c.toDistance));
        EXPECT_NEAR(rig.camera->OrthographicSize, c.size, 1e-3f) << c.fromDistance << "->" << c.toDistance;
    }
}

TEST(CameraControllerTest, ThreeFingersDoNothing) {
    CameraRig rig;
    InputScript script;
    for (int f = 0; f < 3; ++f) {
        const float x = 500.0f + 100.0f * static_cast<float>(f);
        // The fingers move 60, 90 and 120 pixels, so both their centre and the gaps between them
        // change. Treating one finger as a pan or two as a pinch would be noticed.
        script.TouchDown(0, f, {x, 360}).TouchDrag(1, 6, f, {x, 360}, {x + 60.0f + 30.0f * static_cast<float>(f), 400});
    }
    rig.Play(script);
    EXPECT_FLOAT_EQ(rig.x(), 0);
    EXPECT_FLOAT_EQ(rig.camera->OrthographicSize, 5);
}

// The view takes the screen's shape: a wider screen sees more of the level, and a view wider than the level
// looks at its middle instead of pinning its left edge to the left bound.
TEST(CameraControllerTest, TheViewStaysInsideTheBoundsAtEveryAspectAndCentresWhenWider) {
    struct Case {
        float aspect;
        float size;
        float startX;
        float cameraX;
    };
    const Case cases[] = {
        {16.0f / 9, 5, -60, -50 + 5.0f * 16 / 9},  // 16:9 as before: the left edge on the left bound
        {16.0f / 9, 5, 60, 50 - 5.0f * 16 / 9},
        {4.0f / 3, 5, -60, -50 + 5.0f * 4 / 3},  // 4:3 narrower: the camera may go further out
        {21.0f / 9, 5, 60, 50 - 5.0f * 21 / 9},
        {21.0f / 9, 25, -40, 0},  // 116.7 units of view over 100 of level: the middle, from either side
        {21.0f / 9, 25, 40, 0},
        {3.0f, 20, 40, 0},
    };
    for (const Case& c : cases) {
        CameraRig rig;
        rig.cameraController->MaxZoom = 100;
        rig.camera->SetAspect(c.aspect);
        rig.camera->OrthographicSize = c.size;
        rig.camera->transform().SetPosition({c.startX, 0, -10});
        rig.Step();
        EXPECT_NEAR(rig.x(), c.cameraX, 1e-3f) << c.aspect << " " << c.size << " " << c.startX;
    }
}

TEST(CameraControllerTest, OverlayKeepsItsShareOfTheView) {
    CameraRig rig;
    GameObject* overlay = rig.world.Create("Animations");
    rig.cameraController->Animations = overlay;
    // The rig starts at size 5, so the overlay has to be rescaled in the step; 6.75 is a size at
    // which its scale comes to 1.
    rig.camera->OrthographicSize = 6.75f;
    rig.Step();
    EXPECT_NEAR(overlay->transform().localScale().x, 1, 1e-4f);
    EXPECT_NEAR(overlay->transform().localScale().y, 1, 1e-4f);
}

TEST(ParallaxScrollingTest, LayerMovesByTheCamerasMovementOverItsFactor) {
    for (float factor : {1.0f, 2.0f, 4.0f}) {
        CameraRig rig;
        GameObject* layer = rig.world.Create("Layer");
        layer->transform().SetPosition({0, 3, 5});
        layer->AddComponent<ParallaxScrolling>()->ParallaxFactor = factor;
        // This step lets the layer take note of where the camera is before it moves. The camera's
        // 4 units then shift the layer by 4, 2 or 1.
        rig.Step();
        rig.camera->transform().SetPosition({4, 0, -10});
        rig.Step();
        EXPECT_NEAR(layer->transform().position().x, 4 / factor, 1e-4f) << factor;
        EXPECT_FLOAT_EQ(layer->transform().position().y, 3);
    }
}

}  // namespace
