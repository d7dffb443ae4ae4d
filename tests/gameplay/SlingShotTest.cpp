#include <gtest/gtest.h>

#include <cmath>

#include "GameplayRig.h"
#include "platform/physics/Physics2D.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

// The default tolerance absorbs rounding from converting world points to the screen and back.
// Failures do not end the test.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SlingShotTest, OnlyAPressOnTheSeatedBirdsBigColliderStartsAPull) {
    struct Case {
        Vector3 press;
        bool coveredByBrick;
        bool pulls;
    };
    const Case cases[] = {
        {{0.8f, 0, 0}, false, true},  // inside the big radius 1.0, outside the bird's own 0.25
        {{0, -1.2f, 0}, false, false},
        {{0.1f, 0.1f, 0}, true, false},  // another collider lies in front of the bird
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        if (c.coveredByBrick) {
            GameObject* brick = rig.world.Create("Brick");
            // At z -1 the brick lies between the camera and the bird, and its 1x1 box covers the
            // pressed point (0.1, 0.1).
            brick->transform().SetPosition({0, 0, -1});
            brick->AddComponent<BoxCollider2D>();
        }
        rig.Open({1, 0, 0, 0, 0});
        GameObject* bird = rig.Seat();
        EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->radius(), 1.0f);
        rig.Press(rig.ToScreen(c.press));
        // The drag runs in the refused cases too: a bird still at the origin proves that no pull
        // began.
        rig.MoveTo(rig.ToScreen({-1.2f, -0.4f, 0}));
        EXPECT_EQ(rig.sling->SlingshotState == SlingshotState::UserPulling, c.pulls) << c.press.x;
        if (!c.pulls) {
            ExpectNear(bird->transform().position(), {0, 0, 0});
        }
    }
}

TEST(SlingShotTest, PullIsHeldOnTheMaxPullCircleAndThePathStartsThere) {
    GameplayRig rig;
    rig.Open({1, 0, 0, 0, 0});
    GameObject* bird = rig.Pull({-3, -4, 0});  // 5 units out: held at 1.5 in the same direction

    // The offset shrinks by 1.5 / 5 = 0.3, so (-3, -4) becomes (-0.9, -1.2).
    ExpectNear(bird->transform().position(), {-0.9f, -1.2f, 0});
    rig.Step();  // the bands reach where the bird stood at the start of the frame
    ExpectNear(rig.sling->SlingshotLineRenderer1->GetPosition(1), {-0.9f, -1.2f, 0});
    ExpectNear(rig.sling->SlingshotLineRenderer2->GetPosition(0), {0.5f, 0, 0});
    LineRenderer& path = *rig.sling->TrajectoryLineRenderer;
    EXPECT_TRUE(path.enabled());
    ASSERT_EQ(path.positionCount(), 15);
    // Each part of the velocity is the offset times the throw speed 10 times the pull length 1.5:
    // (13.5, 18), a speed of 22.5 = 10 * 1.5 * 1.5.
    const Vector2 v{0.9f * 10 * 1.5f, 1.2f * 10 * 1.5f};
    const float g = Physics2D::gravity().y;
    for (int i : {0, 1, 14}) {
        const float t = 0.2f * static_cast<float>(i);  // every tenth step of 0.02 s
        // Thrown motion under gravity, from the held bird: point 1 has x -0.9 + 13.5 * 0.2 = 1.8.
        // The last point lies at 2.8 s, and the wider tolerance allows for rounding over that
        // stretch.
        ExpectNear(path.GetPosition(i), {-0.9f + v.x * t, -1.2f + v.y * t + 0.5f * g * t * t, 0}, 1e-2f);
    }
}

// The bird is pulled straight left, far beyond the circle, so that it lies exactly MaxPull from the middle.
TEST(SlingShotTest, ReleaseThrowsBeyondOneUnitWithTheSquareOfThePull) {
    struct Case {
        float maxPull;
        std::array<int, 5> counts;
        float launchSpeed;  // 0: not thrown
        float previewSpeed;
    };
    // Speeds are the throw speed times the squared pull: 10 * 1.44 = 14.4, 10 * 2.25 = 22.5 and,
    // with Poland's 4, 5.76. The last row shows that the limit of 1 unit itself is not enough for
    // a throw.
    const Case cases[] = {
        {1.2f, {1, 0, 0, 0, 0}, 14.4f, 14.4f},
        {1.5f, {1, 0, 0, 0, 0}, 22.5f, 22.5f},
        {1.2f, {0, 0, 0, 0, 1}, 5.76f, 14.4f},  // Poland: its own speed, the preview as any other
        {1.0f, {1, 0, 0, 0, 0}, 0, 10},
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        rig.sling->MaxPull = c.maxPull;
        rig.Open(c.counts);
        GameObject* bird = rig.Pull({-4, 0, 0});
        const float t = 0.2f;
        // Read before the release, which hides the path. For a pull of 1.2 the point is at x -1.2
        // + 14.4 * 0.2 = 1.68.
        const Vector3 p1 = rig.sling->TrajectoryLineRenderer->GetPosition(1);
        EXPECT_NEAR(p1.x, -c.maxPull + c.previewSpeed * t, 1e-3f) << c.maxPull;
        rig.Release();
        // TimeSinceThrown holds the clock time of the release, not a duration, and is set even
        // when the bird is not thrown.
        EXPECT_EQ(rig.sling->TimeSinceThrown(), Time::time());
        EXPECT_FALSE(rig.sling->TrajectoryLineRenderer->enabled());
        EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->radius(), 0.25f);
        if (c.launchSpeed == 0) {
            // The state stays UserPulling while the bird travels back, so it alone does not tell
            // whether the button is down.
            EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::UserPulling);
            continue;
        }
        EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::BirdFlying);
        Vector2 velocity = bird->GetComponent<Rigidbody2D>()->velocity();
        EXPECT_NEAR(velocity.x, c.launchSpeed, 1e-3f) << c.maxPull;
        // Gravity has not acted yet in the release frame: a single step of it would change y by
        // about 0.15.
        EXPECT_NEAR(velocity.y, 0, 1e-3f);
        EXPECT_EQ(bird->GetComponent<Bird>()->State(), BirdState::Thrown);
        EXPECT_FALSE(bird->GetComponent<Rigidbody2D>()->isKinematic());
        EXPECT_TRUE(bird->GetComponent<TrailRenderer>()->enabled());
        EXPECT_FALSE(rig.sling->SlingshotLineRenderer1->enabled());
        EXPECT_FALSE(rig.sling->SlingshotLineRenderer2->enabled());
        ExpectNear(rig.cameraController->StartingPosition(), {0, 0, -10});
    }
}

TEST(SlingShotTest, ShortReleaseReturnsTheBirdToItsSeatInATenthOfItsDistance) {
    GameplayRig rig;
    rig.sling->MaxPull = 1.0f;
    rig.Open({1, 0, 0, 0, 0});
    GameObject* bird = rig.Pull({-4, 0, 0});
    rig.Release();
    // A distance of 1 unit takes 0.1 s, which falls between 6 and 7 frames.
    rig.Step(6);  // 0.094 s
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::UserPulling);
    EXPECT_LT(bird->transform().position().x, -0.001f);
    rig.Step();  // 0.109 s
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::Idle);
    ExpectNear(bird->transform().position(), {0, 0, 0});
    EXPECT_TRUE(rig.sling->SlingshotLineRenderer1->enabled());
    EXPECT_FLOAT_EQ(bird->GetComponent<CircleCollider2D>()->radius(), 1.0f);

    rig.Press(rig.ToScreen({0, 0, 0}));  // grabbed again
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::UserPulling);
}

TEST(SlingShotTest, PressDuringTheReturnGoesOnPulling) {
    GameplayRig rig;
    rig.sling->MaxPull = 1.0f;
    rig.Open({1, 0, 0, 0, 0});
    GameObject* bird = rig.Pull({-4, 0, 0});
    rig.Release();
    // Two frames are about 0.03 s of the 0.1 s return, so the bird is still on its way.
    rig.Step(2);
    rig.Press(rig.ToScreen({0, -3, 0}));  // anywhere: no new grab test
    // Half a second is far longer than the return, so a bird still held at 1 unit shows that the
    // return was given up.
    rig.Step(kFramesPerSecond / 2);
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::UserPulling);
    ExpectNear(bird->transform().position(), {0, -1, 0});
}

TEST(SlingShotTest, PauseFreezesAPull) {
    GameplayRig rig;
    rig.Open({1, 0, 0, 0, 0});
    GameObject* bird = rig.Pull({-1, 0, 0});
    rig.controller->SetIsPaused(true);
    rig.MoveTo(rig.ToScreen({0, -1, 0}));
    // Both the move and the release arrive during the pause, and neither may move or throw the
    // bird.
    rig.Release();
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::UserPulling);
    ExpectNear(bird->transform().position(), {-1, 0, 0});
}

}  // namespace

// A finger grabs the seated bird anywhere within TouchGrabSize of the view's height around it, even where the
// camera has zoomed out far enough to make the bird's collider smaller than a fingertip; the mouse still needs
// the collider.
TEST(SlingShotTest, AFingerGrabsTheBirdWithinAFingertipsReach) {
    struct Case {
        const char* what;
        bool finger;
        float away;  // world units to the right of the seat
        bool pulls;
    };
    const Case cases[] = {
        {"finger beside the collider", true, 1.8f, true},
        {"mouse at the same spot", false, 1.8f, false},
        {"finger beyond its reach", true, 3.0f, false},
        {"mouse on the collider", false, 0.8f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameplayRig rig;
        rig.cameraController->MaxZoom = 40;
        rig.Open({1, 0, 0, 0, 0});
        GameObject* bird = rig.Seat();
        rig.camera->OrthographicSize = 20;  // 40 units high: the reach is 2.5 units, the collider 1.0
        const Vector2 at = rig.ToScreen(bird->transform().position() + Vector3{c.away, 0, 0});
        if (c.finger) {
            Input::QueueTouch(7, TouchPhase::Began, at);
        } else {
            Input::QueueMouseMove(at);
            Input::QueueMouseButton(0, true);
        }
        rig.Step();
        EXPECT_EQ(rig.sling->SlingshotState == SlingshotState::UserPulling, c.pulls);
    }
}
