/*
 * Follows birds from the pool into the roster, through the throw and the tap ability, and back to
 * the pool for reuse. A case builds a rig, opens a level with one count per bird kind and, where a
 * flight is needed, throws through the real slingshot with ThrowRight. The throwing cases switch
 * gravity off first, so a change in velocity points to an ability or a blast. Taps go to a free
 * spot of the screen, and the results are read from the bird's body, state and trail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GameplayRig.h"
#include "gameplay/Destroyer.h"
#include "platform/physics/Physics2D.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

// Thrown straight right at 14.4 units per second; no gravity, so the velocity only changes by abilities.
GameObject* ThrowRight(GameplayRig& rig) {
    // The pull asked for is longer than this limit, so the launch speed depends on 1.2 and not on
    // the exact drag.
    rig.sling->MaxPull = 1.2f;
    return rig.Shoot({-4, 0, 0});
}

std::vector<GameObject*> Replicas() {
    std::vector<GameObject*> out;
    for (GameObject* b : GameObject::FindGameObjectsWithTag("Bird")) {
        // Other birds carry the same tag, so the kind has to be checked too. An object tagged Bird
        // must have a Bird component here, because the pointer is used unchecked.
        if (b->GetComponent<Bird>()->Type == BirdType::ClusterReplica) {
            out.push_back(b);
        }
    }
    return out;
}

TEST(BirdTest, RosterIsTakenFromThePoolsAndLinedUpLeftOfTheSpawn) {
    GameplayRig rig({3, -1, 0.5f});
    rig.Open({2, 0, 1, 0, 0});
    const auto& roster = rig.birds->GetCurrentLevelBirds();
    ASSERT_EQ(roster.size(), 3u);
    std::vector<BirdType> kinds;
    for (std::size_t i = 0; i < roster.size(); ++i) {
        Vector3 p = roster[i]->transform().position();
        // The birds stand one unit apart, at x 3, 2 and 1, with the spawn's y and z.
        EXPECT_FLOAT_EQ(p.x, 3.0f - static_cast<float>(i));
        EXPECT_FLOAT_EQ(p.y, -1.0f);
        EXPECT_FLOAT_EQ(p.z, 0.5f);
        auto* bird = roster[i]->GetComponent<Bird>();
        kinds.push_back(bird->Type);
        EXPECT_EQ(bird->State(), BirdState::BeforeThrown);
        EXPECT_TRUE(roster[i]->GetComponent<Rigidbody2D>()->isKinematic());
        EXPECT_TRUE(roster[i]->activeInHierarchy());
    }
    // The roster order is random, so the kinds are sorted first; the expected list has to stand in
    // enum order, Default before Bomb.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<BirdType>{BirdType::Default, BirdType::Default, BirdType::Bomb}));

    // Taken in pool order, the bomb would always come last.
    bool bombEarlier = false;
    // With an even shuffle the bomb comes last one time in three, so ten openings in a row would
    // all put it last about once in 59,000 runs. The loop relies on roster referring to the
    // controller's own list, which Open fills again.
    for (int i = 0; i < 10 && !bombEarlier; ++i) {
        rig.loop->EndGame();
        rig.Open({2, 0, 1, 0, 0});
        bombEarlier = roster.back()->GetComponent<Bird>()->Type != BirdType::Bomb;
    }
    EXPECT_TRUE(bombEarlier);
}

TEST(BirdTest, TapAbilityFiresOncePerFlight) {
    struct Case {
        std::array<int, 5> counts;
        float afterFirstTap;
    };
    // Speeds after the tap start from 14.4: times 1.5 is 21.6, and the last kind slows to 14.4 ×
    // 0.4 = 5.76. Default and Bomb keep their speed.
    const Case cases[] = {
        {{0, 1, 0, 0, 0}, 21.6f},  // SpeedUp: 1.5 times
        {{1, 0, 0, 0, 0}, 14.4f},
        {{0, 0, 1, 0, 0}, 14.4f},
        {{0, 0, 0, 0, 1}, 5.76f},
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        Physics2D::SetGravity({0, 0});
        rig.Open(c.counts);
        GameObject* bird = ThrowRight(rig);
        auto* body = bird->GetComponent<Rigidbody2D>();
        rig.Tap(GameplayRig::FreeSpot());
        EXPECT_NEAR(body->velocity().x, c.afterFirstTap, 1e-3f);
        // An ability firing twice would show here as 21.6 × 1.5 = 32.4 or 5.76 × 0.4 = 2.304.
        rig.Tap(GameplayRig::FreeSpot());
        EXPECT_NEAR(body->velocity().x, c.afterFirstTap, 1e-3f);
    }
}

TEST(BirdTest, ClusterSplitsIntoThreeRisingReplicasAndTheCameraFollowsTheLast) {
    GameplayRig rig;
    Physics2D::SetGravity({0, 0});
    rig.Open({0, 0, 0, 1, 0});
    GameObject* parent = ThrowRight(rig);
    // A slanted velocity with different parts shows what the replicas inherit: x is passed on as
    // 5, while y is 1 plus 0, 2 or 4.
    parent->GetComponent<Rigidbody2D>()->SetVelocity({5, 1});
    rig.Step();
    // Only the press is sent, so the split has to come when the finger goes down, not when it
    // lifts.
    rig.Press(GameplayRig::FreeSpot());
    const Vector3 at = parent->transform().position();

    EXPECT_FALSE(parent->activeSelf());
    std::vector<GameObject*> replicas = Replicas();
    ASSERT_EQ(replicas.size(), 3u);
    std::vector<float> upward;
    for (GameObject* r : replicas) {
        auto* body = r->GetComponent<Rigidbody2D>();
        EXPECT_FALSE(body->isKinematic());
        EXPECT_EQ(r->GetComponent<Bird>()->State(), BirdState::Replica);
        EXPECT_NEAR(r->transform().position().x, at.x, 1e-4f);
        EXPECT_NEAR(body->velocity().x, 5, 1e-4f);
        upward.push_back(body->velocity().y);
    }
    // The order of a search by tag isn't something to rely on, so the upward speeds are compared
    // sorted.
    std::vector<float> sorted = upward;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<float>{1, 3, 5}));
    Transform* followed = rig.cameraController->BirdToFollow();
    ASSERT_NE(followed, nullptr);
    // Upward speed 5 marks the replica made last, the one the camera should follow.
    EXPECT_FLOAT_EQ(followed->gameObject().GetComponent<Rigidbody2D>()->velocity().y, 5);

    rig.Release();
    rig.Tap(GameplayRig::FreeSpot());
    // The release and another tap must not split the replicas again.
    EXPECT_EQ(Replicas().size(), 3u);
    for (GameObject* r : Replicas()) {
        EXPECT_NE(r->GetComponent<Rigidbody2D>()->angularVelocity(), 0) << "each small bird spins";
    }
}

TEST(BirdTest, ReusedBirdStartsFresh) {
    GameplayRig rig;
    Physics2D::SetGravity({0, 0});
    rig.Open({0, 1, 0, 0, 0});
    GameObject* first = ThrowRight(rig);
    rig.StepSeconds(0.5);  // spinning, with a trail
    rig.Tap(GameplayRig::FreeSpot());
    ASSERT_GT(first->GetComponent<TrailRenderer>()->positionCount(), 0);
    // The bird goes back spinning, with its ability used and its trail drawn. These are the
    // leftovers the next level must not see.
    rig.loop->EndGame();

    rig.Open({0, 1, 0, 0, 0});
    GameObject* again = rig.birds->GetCurrentLevelBirds().at(0);
    // If the pool handed out another object, the checks below would pass on a bird that had never
    // flown.
    ASSERT_EQ(again, first);  // the pool's copy comes back
    auto* bird = again->GetComponent<Bird>();
    EXPECT_EQ(bird->State(), BirdState::BeforeThrown);
    EXPECT_FALSE(bird->didActivateSpecial());
    EXPECT_FALSE(again->GetComponent<TrailRenderer>()->enabled());
    EXPECT_EQ(again->GetComponent<TrailRenderer>()->positionCount(), 0);
    EXPECT_TRUE(again->GetComponent<Rigidbody2D>()->isKinematic());
    EXPECT_FLOAT_EQ(again->GetComponent<CircleCollider2D>()->radius(), 0.25f);
    EXPECT_NEAR(again->transform().eulerAngles().z, 0, 1e-3f);

    ThrowRight(rig);
    rig.Tap(GameplayRig::FreeSpot());
    // 14.4 × 1.5 again: a used-up flag surviving from the first flight would leave the speed at
    // 14.4.
    EXPECT_NEAR(again->GetComponent<Rigidbody2D>()->velocity().x, 21.6f, 1e-3f);
}

TEST(BirdTest, BombExplodesWhereItFirstRestsButNotWhenItLeavesTheLevel) {
    for (bool leaves : {false, true}) {
        GameplayRig rig;
        Physics2D::SetGravity({0, 0});
        if (leaves) {
            GameObject* edge = rig.world.Create("OutOfBounds");
            // With a width of 2 the area spans x from 5 to 7, across the path of the thrown bomb.
            edge->transform().SetPosition({6, 0, 0});
            auto* area = edge->AddComponent<BoxCollider2D>();
            area->SetSize({2, 20});
            area->SetIsTrigger(true);
            edge->AddComponent<Destroyer>();
        }
        GameObject* brick = rig.world.Create("Brick");
        brick->SetTag("Brick");
        brick->transform().SetPosition({-6, 3, 0});
        brick->AddComponent<Rigidbody2D>();
        brick->AddComponent<BoxCollider2D>();
        // Fetched but not switched on, the object stays free in the pool, so the blast takes this
        // same one and the test can watch it.
        GameObject* visual = rig.pool->GetPooledObject("EXPLOSION");
        const Vector3 visualAt = visual->transform().position();
        rig.Open({0, 0, 1, 0, 0});

        GameObject* bomb = ThrowRight(rig);
        if (!leaves) {
            // One unit to the right of the brick and at rest, so a push away from the bomb sends
            // the brick towards negative x.
            bomb->transform().SetPosition({-5, 3, 0});
            bomb->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        }
        rig.Step(4);  // at rest, the blast, the push
        if (leaves) {
            rig.StepSeconds(1);
            EXPECT_FALSE(bomb->activeSelf());
            // Three more seconds give a delayed blast time to show itself. The visual keeping its
            // old position proves that none was even prepared.
            rig.StepSeconds(3);
            EXPECT_FALSE(visual->activeSelf());
            EXPECT_EQ(visual->transform().position().x, visualAt.x);
            EXPECT_FLOAT_EQ(brick->GetComponent<Rigidbody2D>()->velocity().x, 0);
            continue;
        }
        EXPECT_NEAR(visual->transform().position().x, -5, 1e-3f);
        EXPECT_NEAR(visual->transform().position().y, 3, 1e-3f);
        EXPECT_LT(brick->GetComponent<Rigidbody2D>()->velocity().x, 0);  // pushed away from the bomb
        // The visual is moved at once but appears later: off after four steps, on half a second
        // after that. The bomb is still there at that moment and is gone a second later.
        EXPECT_FALSE(visual->activeSelf());
        rig.StepSeconds(0.5);
        EXPECT_TRUE(visual->activeSelf());
        EXPECT_TRUE(bomb->activeSelf());
        rig.StepSeconds(1);
        EXPECT_FALSE(bomb->activeSelf());
    }
}

}  // namespace
