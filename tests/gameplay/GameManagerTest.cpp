#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "GameplayRig.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

// A thrown bird that leaves the level at once: everything rests from the release on.
GameObject* ShootAndLose(GameplayRig& rig) {
    GameObject* bird = rig.Shoot({-1.3f, 0, 0});
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::BirdFlying);
    // A switched-off body is left out of the rest test, so nothing holds up the turn.
    bird->SetActive(false);
    return bird;
}

TEST(GameManagerTest, ReleaseOverUiDoesNotCallTheFirstBird) {
    GameplayRig rig;
    GameObject* canvas = rig.world.Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* button = rig.world.Create("PauseBtn", canvas);
    // The 150 canvas units cover 100 pixels here, so a tap at the middle of the screen lands on
    // the button.
    button->AddComponent<Image>()->rectTransform()->SizeDelta = {150, 150};  // pixels 590..690 x 310..410
    rig.Open({1, 0, 0, 0, 0});

    rig.Tap({640, 360});
    // A whole second, so that a late reaction to the tap would be caught too.
    rig.Step(kFramesPerSecond);
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Start);

    rig.Tap(GameplayRig::FreeSpot());
    EXPECT_EQ(GameManager::CurrentGameState, GameState::BirdMovingToSlingshot);
}

TEST(GameManagerTest, BirdTravelsToTheSeatInHalfItsPlanarDistance) {
    GameplayRig rig({-2.4f, -3.2f, 3.0f});  // 4 units in x and y, 5 in space
    rig.Open({1, 0, 0, 0, 0});
    rig.Tap(GameplayRig::FreeSpot());
    // Half of 4 units is 2 s. One frame before that the bird is still on its way, and one frame
    // after it the bird is seated. Measured in space, the 5 units would take 2.5 s.
    rig.Step(2 * kFramesPerSecond - 1);
    EXPECT_EQ(GameManager::CurrentGameState, GameState::BirdMovingToSlingshot);
    rig.Step(2);
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Playing);
    EXPECT_TRUE(rig.sling->enabled());
    EXPECT_EQ(rig.sling->BirdToThrow(), rig.birds->GetCurrentLevelBirds().at(0));
}

// The whole pause after a shot: strictly more than 1.0 s after the release the routine starts, waits 1.0 s,
// switches the slingshot off, the camera starts back 1.0 s later and travels 15 units in 1.5 s.
TEST(GameManagerTest, TurnAfterAShotKeepsItsTimeline) {
    GameplayRig rig;
    rig.Open({2, 0, 0, 0, 0});
    GameObject* bird = ShootAndLose(rig);
    // The step counts below start from this moment, so no frame may have passed since the release.
    const double released = rig.sling->TimeSinceThrown();
    EXPECT_EQ(Time::time(), released);
    EXPECT_TRUE(rig.cameraController->IsFollowing());
    EXPECT_EQ(rig.cameraController->BirdToFollow(), &bird->transform());
    EXPECT_FALSE(rig.pauseButton->activeSelf());  // hidden from the throw until the next bird is seated
    Vector3 start = rig.cameraController->StartingPosition();
    rig.camera->transform().SetPosition(start + Vector3{15, 0, 0});

    rig.Step(2 * kFramesPerSecond);  // release + 2.0 s: the routine began after release + 1.0 s, not at it
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Playing);
    EXPECT_TRUE(rig.sling->enabled());
    // The routine starts one frame after release + 1.0 s because the comparison is strict, so its
    // own second ends one frame after the 2.0 s mark.
    rig.Step();
    EXPECT_EQ(GameManager::CurrentGameState, GameState::BirdMovingToSlingshot);
    EXPECT_FALSE(rig.sling->enabled());

    // One frame short of the second between the slingshot going off and the camera setting out, so
    // the camera hasn't moved yet.
    rig.Step(kFramesPerSecond - 1);
    EXPECT_FLOAT_EQ(rig.camera->transform().position().x, start.x + 15);
    // The first of these 96 steps sets the camera off and the other 95 use up all but one frame of
    // its 1.5 s.
    rig.Step(1 + kFramesPerSecond * 3 / 2 - 1);  // the camera set off; 1/64 s before its arrival
    EXPECT_TRUE(rig.cameraController->IsFollowing());
    EXPECT_GT(rig.camera->transform().position().x, start.x + 0.01f);
    rig.Step();
    EXPECT_FALSE(rig.cameraController->IsFollowing());
    EXPECT_FLOAT_EQ(rig.camera->transform().position().x, start.x);
    EXPECT_EQ(rig.loop->currentBirdIndex(), 1);
    EXPECT_EQ(rig.sling->SlingshotState, SlingshotState::Idle);
    EXPECT_FALSE(rig.pauseButton->activeSelf());
    EXPECT_TRUE(rig.StepUntil([&] { return rig.Seated(); }));
    EXPECT_EQ(rig.sling->BirdToThrow(), rig.birds->GetCurrentLevelBirds().at(1));
    EXPECT_TRUE(rig.pauseButton->activeSelf());
}

TEST(GameManagerTest, BodyMovingAgainDelaysTheTurnByWholeSeconds) {
    GameplayRig rig;
    GameObject* brick = rig.world.Create("Brick", &rig.level->gameObject());
    brick->SetTag("Brick");
    auto* body = brick->AddComponent<Rigidbody2D>();
    // Kinematic, so the brick moves at the velocity the test gives it and gravity can't disturb
    // the rest test.
    body->BodyType = RigidbodyType2D::Kinematic;
    brick->AddComponent<BoxCollider2D>();
    brick->transform().SetPosition({20, 20, 0});
    rig.Open({2, 0, 0, 0, 0});
    ShootAndLose(rig);

    // In frames after the release: the routine starts at 65 and its first check is due at 129.
    // This stops at 97, halfway through the wait.
    rig.Step(kFramesPerSecond + 1 + kFramesPerSecond / 2);  // the routine waits since release + 1 s + 1/64
    // 0.3 squared is 0.09, too fast to count as rest. The brick moves from frame 97 to 145, so the
    // check at 129 finds it moving.
    body->SetVelocity({0.3f, 0});
    rig.Step(kFramesPerSecond * 3 / 4);
    body->SetVelocity({0, 0});
    // The brick rests again from frame 145, but the next check comes a whole second after the
    // first, at 193. Rest must not be noticed any earlier.
    rig.Step(kFramesPerSecond * 3 / 4 - 1);  // 1/64 s before the second check
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Playing);
    EXPECT_TRUE(rig.sling->enabled());
    rig.Step();
    EXPECT_EQ(GameManager::CurrentGameState, GameState::BirdMovingToSlingshot);
    EXPECT_FALSE(rig.sling->enabled());
}

TEST(GameManagerTest, RestTestComparesTheSquaredSpeedOfActiveTaggedBodies) {
    struct Case {
        const char* tag;
        Vector2 velocity;
        bool active;
        bool resting;
    };
    // The limit lies between 0.045 and 0.0625, and both parts of the velocity count: 0.15 twice
    // gives 0.0225 + 0.0225 = 0.045.
    const Case cases[] = {
        {"Brick", {0.2f, 0}, true, true},     // 0.04
        {"Pig", {0.15f, 0.15f}, true, true},  // 0.045
        {"Bird", {0, -0.25f}, true, false},   // 0.0625
        {"Brick", {0.3f, 0}, true, false},    // 0.09
        {"Brick", {5, 0}, false, true},       // switched off
        {"Untagged", {5, 0}, true, true},     // not a level body
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        GameObject* obj = rig.world.Create("Body");
        obj->SetTag(c.tag);
        auto* body = obj->AddComponent<Rigidbody2D>();
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->SetVelocity(c.velocity);
        obj->SetActive(c.active);
        // Asked straight after the setup, without a step, so the answer depends on the velocity
        // and the active flag just set.
        EXPECT_EQ(GameManager::BricksBirdsPigsStoppedMoving(), c.resting) << c.tag << " " << c.velocity.x;
    }
}

// Counts of Boyars, Ladas, Nukes, Soviets, Polands; the shot (1-based) during which the pig falls, 0 if never.
TEST(GameManagerTest, DecidesAfterTheCameraReturns) {
    struct Case {
        std::array<int, 5> counts;
        int pigFallsAt;
        int shots;
        GameState result;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0}, 0, 1, GameState::Lost},
        {{1, 0, 0, 0, 1}, 0, 2, GameState::Lost},  // every kind's count adds to the roster
        {{0, 0, 0, 0, 2}, 0, 2, GameState::Lost},
        {{2, 0, 0, 0, 0}, 1, 1, GameState::Won},
        {{1, 1, 0, 0, 0}, 2, 2, GameState::Won},  // the last bird clears the last pig
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        rig.Open(c.counts);
        std::vector<GameState> told;
        rig.loop->LevelDecided.Add(&told, [&told](GameState outcome) { told.push_back(outcome); });
        for (int shot = 1; shot <= c.shots; ++shot) {
            ASSERT_FALSE(GameManager::CurrentGameState == GameState::Won ||
                         GameManager::CurrentGameState == GameState::Lost)
                << "decided before shot " << shot;
            ShootAndLose(rig);
            if (shot == c.pigFallsAt) {
                rig.pig->SetActive(false);
            }
            ASSERT_TRUE(rig.StepUntil([&] {
                return rig.Seated() || GameManager::CurrentGameState == GameState::Won ||
                       GameManager::CurrentGameState == GameState::Lost;
            }));
        }
        EXPECT_EQ(GameManager::CurrentGameState, c.result) << "counts " << c.counts[0] << c.counts[4];
        EXPECT_TRUE(told.empty()) << "the outcome is told in the frame after the decision, not in it";
        rig.Step();
        EXPECT_EQ(told, std::vector<GameState>{c.result});
        EXPECT_FALSE(rig.loop->enabled());  // the game controller heard it and ended the level
        EXPECT_TRUE(rig.birds->GetCurrentLevelBirds().empty());
        rig.loop->SetEnabled(true);  // a turn loop left running tells its outcome only once
        rig.Step(2);
        EXPECT_EQ(told.size(), 1u);
    }
}

TEST(GameManagerTest, ReopenedLevelsFollowEachThrownBirdOnce) {
    GameplayRig rig;
    // Three levels opened and ended, then a fourth. If handlers stayed subscribed, the event would
    // hold four from the turn loop plus the test's own, five instead of two.
    for (int i = 0; i < 3; ++i) {
        rig.Open({1, 0, 0, 0, 0});
        rig.loop->EndGame();
    }
    rig.Open({1, 0, 0, 0, 0});
    int followed = 0;
    rig.sling->BirdThrown.Add(&followed, [&](Object*) { ++followed; });
    GameObject* bird = rig.Shoot({-1.3f, 0, 0});
    EXPECT_EQ(followed, 1);
    EXPECT_EQ(rig.sling->BirdThrown.size(), 2u);  // the turn loop's handler and ours
    EXPECT_EQ(rig.cameraController->BirdToFollow(), &bird->transform());
}

// Leaving through the pause panel at any moment of a turn ends it: nothing pending comes back, not even into
// the level opened right after.
TEST(GameManagerTest, LeavingMidTurnCancelsWhatThePauseStillHadPending) {
    enum class When { BirdTravels, TurnWaits, CameraScheduled, CameraReturns };
    for (When when : {When::BirdTravels, When::TurnWaits, When::CameraScheduled, When::CameraReturns}) {
        // The first bird waits 3 units from the seat, 1.5 s of travel, so four steps leave it on
        // its way.
        GameplayRig rig({-3, 0, 0});
        rig.Open({2, 0, 0, 0, 0});
        if (when == When::BirdTravels) {
            rig.Tap(GameplayRig::FreeSpot());
            rig.Step(4);
        } else {
            ShootAndLose(rig);
            // Moved away from the start so that the camera has a distance to travel back.
            rig.camera->transform().SetPosition({6, 0, -10});
            // After the release the routine waits from about 1 s to 2 s, the camera's start is
            // pending until about 3 s, and after that it is moving. These times fall into the
            // three stretches.
            rig.StepSeconds(when == When::TurnWaits ? 1.5 : when == When::CameraScheduled ? 2.5 : 3.25);
        }
        rig.controller->LeaveLevel();
        rig.Step();
        rig.Open({2, 0, 0, 0, 0});
        // The longest turn timed in this suite takes about 4.5 s up to the camera's arrival, so
        // something left over from the old level would have shown by now.
        rig.StepSeconds(5);
        EXPECT_EQ(GameManager::CurrentGameState, GameState::Start) << static_cast<int>(when);
        EXPECT_FALSE(rig.sling->enabled());
        EXPECT_EQ(rig.loop->currentBirdIndex(), 0);
        EXPECT_EQ(rig.birds->GetCurrentLevelBirds().size(), 2u);
        GameObject* first = rig.birds->GetCurrentLevelBirds().at(0);
        EXPECT_EQ(rig.Seat(), first);
        ShootAndLose(rig);
        // Cancelling must not break the new level either: its slingshot goes off just after 2 s,
        // well within the 3 s allowed.
        EXPECT_TRUE(rig.StepUntil([&] { return !rig.sling->enabled(); }, 3 * kFramesPerSecond))
            << "the new turn never ended";
    }
}

TEST(GameManagerTest, RosterShortOfItsCountsEndsLostInsteadOfReachingPastIt) {
    struct Case {
        std::array<int, 5> counts;
        int shots;
    };
    // The first row's counts promise two birds, but without the pool the roster holds one, so the
    // level has to end after a single shot. The second row has no birds at all.
    for (const Case& c : {Case{{1, 0, 0, 0, 1}, 1}, Case{{0, 0, 0, 0, 0}, 0}}) {
        GameplayRig rig({-1, 0, 0}, false);  // no "Poland" pool
        rig.Open(c.counts);
        if (c.shots == 0) {
            // With nothing to shoot, a tap is what sets the turn going, and it must lead to a
            // loss, not to a first bird that isn't there.
            rig.Tap(GameplayRig::FreeSpot());
        } else {
            ShootAndLose(rig);
        }
        EXPECT_TRUE(rig.StepUntil([] { return GameManager::CurrentGameState == GameState::Lost; }));
        rig.Step();
        EXPECT_FALSE(rig.loop->enabled());
    }
}

}  // namespace
