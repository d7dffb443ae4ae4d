/*
 * Measures what a blast does to bodies and how a Destroyer area removes them. The force cases call
 * AddExplosionForce on one body and run a single physics step by hand. The blast case goes through
 * MakeExplosion and lets the rig step, since the visual and the removal of the pig come with a
 * delay. Gravity is off throughout, so velocities come from the blast or from the test itself.
 */
#include <gtest/gtest.h>

#include "GameplayRig.h"
#include "gameplay/Destroyer.h"
#include "gameplay/Health.h"
#include "platform/physics/Physics2D.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

// The tag decides whether a Destroyer takes the body away.
GameObject* Body(GameplayRig& rig, Vector3 at, float radius = 0.25f, const char* tag = "Brick") {
    GameObject* obj = rig.world.Create("Body");
    obj->SetTag(tag);
    obj->transform().SetPosition(at);
    obj->AddComponent<Rigidbody2D>();
    obj->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return obj;
}

// Blast at the origin with power 7; a body of mass 1 gains force × step in one physics step.
TEST(ExplosionTest, ForceFallsOffWithDistanceAndLiftsEveryBodyAlike) {
    struct Case {
        Vector3 at;
        float radius;
        float uplift;
        Vector2 force;
    };
    // Sideways the force is power × (1 - distance / radius): at 3 units, 7 × (1 - 3/5) = 2.8.
    // Upwards the uplift stands in for the distance: 7 × (1 - 2/5) = 4.2. At 6 units the first
    // factor is -0.2, which gives -1.4. The body at (0, -3, 4) is exactly 5 away, so its push is
    // 0.
    const Case cases[] = {
        {{3, 0, 0}, 5, 2, {2.8f, 4.2f}},
        {{0, 0, 0}, 5, 2, {0, 4.2f}},                 // at the blast point: no push, the full uplift
        {{6, 0, 0}, 5, 2, {-1.4f, 4.2f}},             // centre beyond the radius: pulled in
        {{0, -3, 4}, 5, 2, {0, 4.2f}},                // the body's z counts in the distance
        {{1, 0, 0}, 1.5f, 2, {7.0f / 3, -7.0f / 3}},  // a radius below the uplift pushes down
    };
    for (const Case& c : cases) {
        GameplayRig rig;
        Physics2D::SetGravity({0, 0});
        auto* body = Body(rig, c.at)->GetComponent<Rigidbody2D>();
        Explosion::AddExplosionForce(*body, 7, {0, 0, 0}, c.radius, c.uplift);
        // A force of 2.8 over 0.02 s gives a speed of 0.056.
        Physics2D::Simulate(0.02f);
        EXPECT_NEAR(body->velocity().x, c.force.x * 0.02f, 1e-4f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(body->velocity().y, c.force.y * 0.02f, 1e-4f) << c.at.x << "," << c.at.y;
    }
}

TEST(ExplosionTest, BlastReachesCollidersInTheCircleAndBlowsUpTheirBodies) {
    GameplayRig rig;
    Physics2D::SetGravity({0, 0});
    // The centre at 5.5 is past the radius, so the factor is negative and the body is pulled in,
    // towards negative x.
    GameObject* reaching = Body(rig, {5.5f, 0, 0}, 1);  // its edge lies inside the radius of 5
    // The nearest edge is at 6, out of reach.
    GameObject* outside = Body(rig, {7, 0, 0}, 1);
    GameObject* pig = Body(rig, {-2, 0, 0}, 0.5f, "Pig");
    // The blast has to remove even a pig marked as not destroyable.
    pig->AddComponent<Health>()->Destroyable = false;
    GameObject* visual = rig.pool->GetPooledObject("EXPLOSION");

    rig.explosion->MakeExplosion({0, 0}, 7, 5);
    rig.Step(4);
    EXPECT_LT(reaching->GetComponent<Rigidbody2D>()->velocity().x, 0);
    EXPECT_EQ(outside->GetComponent<Rigidbody2D>()->velocity().x, 0);
    EXPECT_LT(pig->GetComponent<Rigidbody2D>()->velocity().x, 0);
    EXPECT_FALSE(visual->activeSelf());
    rig.StepSeconds(0.5);
    EXPECT_TRUE(visual->activeSelf());
    EXPECT_NEAR(visual->transform().position().x, 0, 1e-4f);
    rig.StepSeconds(0.25);
    EXPECT_FALSE(pig->activeSelf());
}

TEST(DestroyerTest, RemovesLevelBodiesQuietly) {
    struct Case {
        const char* tag;
        bool removed;
    };
    for (const Case& c : {Case{"Pig", true}, Case{"Bird", true}, Case{"Untagged", false}}) {
        GameplayRig rig;
        Physics2D::SetGravity({0, 0});
        GameObject* area = rig.world.Create("OutOfBounds");
        area->transform().SetPosition({4, 0, 0});
        auto* box = area->AddComponent<BoxCollider2D>();
        // The area spans x from 3 to 5. At 6 units per second a body touches it in under half a
        // second, and one that isn't removed is past it after the full second.
        box->SetSize({2, 20});
        box->SetIsTrigger(true);
        area->AddComponent<Destroyer>();
        GameObject* body = Body(rig, {0, 0, 0}, 0.25f, c.tag);
        body->AddComponent<Health>();
        body->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
        rig.StepSeconds(1);
        EXPECT_EQ(!body->activeSelf(), c.removed) << c.tag;
        EXPECT_TRUE(GameManager::AllPigsDestroyed());
        // The body has Health, yet its removal must leave neither a hit mark nor a score behind.
        EXPECT_EQ(GameObject::Find("Hitmark"), nullptr);
        EXPECT_EQ(GameObject::Find("Score"), nullptr);
    }
}

}  // namespace
