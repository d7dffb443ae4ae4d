/*
 * Checks how a breakable body loses health, changes its picture, gets reported as destroyed and is
 * switched off. The tests share one rig that holds a brick and a kinematic hammer. Most of them
 * configure the brick before it wakes, strike it or set off a blast, step time forward, and then
 * read the remaining health, the picture and the number of hit markers. Destruction has two
 * stages, a report that shows a marker at once and a removal some time later, so the amount of
 * time stepped between checks matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GameplayRig.h"
#include "gameplay/Health.h"
#include "gameplay/ScoreKeeper.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameplayRig;
using krovnik::test::kFramesPerSecond;

namespace {

struct HealthRig : GameplayRig {
    GameObject* target = nullptr;
    Health* health = nullptr;
    GameObject* hammer = nullptr;
    std::shared_ptr<Sprite> intact = Sprite::Create(Texture::Solid(10, 10, {1, 1, 1, 255}));
    std::shared_ptr<Sprite> damaged = Sprite::Create(Texture::Solid(10, 10, {1, 0, 0, 255}));

    // A brick of 1x1 at (0, 5); `setUp` sets the designer's fields before it wakes.
    explicit HealthRig(const std::function<void(Health&)>& setUp = {}, bool gravity = false) {
        // Without gravity the brick hangs at its place, so the hammer's speed alone decides the
        // damage.
        if (!gravity) {
            Physics2D::SetGravity({0, 0});
        }
        target = world.Create("Brick");
        // Kept inactive while components are added, so that Health wakes only after its sprite and
        // the fields from `setUp` are in place.
        target->SetActive(false);
        target->SetTag("Brick");
        target->transform().SetPosition({0, 5, 0});
        target->AddComponent<Rigidbody2D>();
        target->AddComponent<BoxCollider2D>();
        target->AddComponent<SpriteRenderer>()->Sprite = intact;
        health = target->AddComponent<Health>();
        health->DamagedSprite = damaged;
        if (setUp) {
            setUp(*health);
        }
        target->SetActive(true);
        hammer = world.Create("Hammer");
        hammer->transform().SetPosition({-20, 20, 0});
        hammer->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        hammer->AddComponent<BoxCollider2D>();
        // One frame lets the new components run their Start before a test touches them.
        Step();
    }

    // Strikes the brick from the left with a kinematic block at `speed`, then takes the block away and stills
    // the brick: one contact per strike.
    void Strike(float speed, int frames = kFramesPerSecond) {
        Vector3 at = target->transform().position();
        // Both boxes are 1 wide, so centres 1.05 apart leave a gap of 0.05. At speed 2 the hammer
        // crosses it in 2 frames of 1/64 s, at 0.5 in 7.
        hammer->transform().SetPosition({at.x - 1.05f, at.y, 0});
        auto* body = hammer->GetComponent<Rigidbody2D>();
        body->SetVelocity({speed, 0});
        const float before = health->StartHealth;
        // Stops at the first loss of health, so one strike cannot count twice. A body that loses
        // none uses up all `frames`.
        for (int i = 0; i < frames && health->StartHealth == before; ++i) {
            Step();
        }
        body->SetVelocity({0, 0});
        hammer->transform().SetPosition({-20, 20, 0});
        // The brick is dynamic and was pushed by the hit. Stopping it and putting it back gives
        // the next strike the same gap, and the two frames below let the contact end so that the
        // next one enters anew.
        target->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
        target->transform().SetPosition(at);
        Step(2);
    }
    std::shared_ptr<Sprite> shown() const { return target->GetComponent<SpriteRenderer>()->Sprite; }
    static bool HitmarkShown() { return HitmarksShown() > 0; }
    // Each report of a destruction shows one more marker; the empty markers never hide.
    static int HitmarksShown() {
        int n = 0;
        for (Transform* t : GameObject::Find("ObjectPool")->transform().children()) {
            n += t->gameObject().name() == "Hitmark" && t->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }
};

// Each unit of speed costs 7.5 health: 70 - 2 * 7.5 = 55, then 47.5, then 43.75. The second
// contact finds 55 and leaves the picture alone; the third finds 47.5 and changes it, although the
// health was already that low after the second.
TEST(HealthTest, HitsLowerHealthByTheOtherBodysSpeedAndTheDamagedLookComesOneContactLate) {
    struct Case {
        float startHealth;
        std::vector<float> speeds;
        std::vector<float> healthAfter;
        std::vector<bool> damagedAfter;
        bool destroyed;
    };
    const Case cases[] = {
        {70, {2, 1, 0.5f}, {55, 47.5f, 43.75f}, {false, false, true}, false},
        {15, {2}, {0}, {true}, true},  // exactly 0 destroys
    };
    for (const Case& c : cases) {
        HealthRig rig([&](Health& h) { h.StartHealth = c.startHealth; });
        for (std::size_t i = 0; i < c.speeds.size(); ++i) {
            rig.Strike(c.speeds[i]);
            EXPECT_FLOAT_EQ(rig.health->StartHealth, c.healthAfter[i]) << c.startHealth << " hit " << i;
            EXPECT_EQ(rig.shown() == rig.damaged, c.damagedAfter[i]) << c.startHealth << " hit " << i;
        }
        rig.StepSeconds(0.25);
        EXPECT_EQ(!rig.target->activeSelf(), c.destroyed);
        EXPECT_EQ(HealthRig::HitmarkShown(), c.destroyed);
    }
}

TEST(HealthTest, EnablingAgainRestoresPoseHealthAndPicture) {
    HealthRig rig([](Health& h) { h.StartHealth = 20; });
    rig.Strike(2);
    rig.Strike(1);
    rig.target->transform().SetPosition({3, 3, 0});
    rig.target->SetActive(false);
    // No frame is stepped after this, so the checks below require the reset to happen during the
    // activation itself. The two strikes cost 15 + 7.5, more than the 20 it started with.
    rig.target->SetActive(true);
    EXPECT_FLOAT_EQ(rig.health->StartHealth, 20);
    EXPECT_EQ(rig.shown(), rig.intact);
    EXPECT_FLOAT_EQ(rig.target->transform().position().x, 0);
    EXPECT_FLOAT_EQ(rig.target->transform().position().y, 5);
}

TEST(HealthTest, StaticGroundDoesNoDamage) {
    HealthRig rig({}, true);
    GameObject* ground = rig.world.Create("Ground");
    ground->transform().SetPosition({0, 0, 0});
    ground->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    rig.StepSeconds(2);  // falls 4.5 units onto it at about 9 units per second
    // The ground's top is at 0.5, so the brick comes to rest with its centre near 1.0. This check
    // proves that it landed and the unchanged health is not just a missed contact.
    EXPECT_LT(rig.target->transform().position().y, 1.1f);
    EXPECT_FLOAT_EQ(rig.health->StartHealth, 70);
}

TEST(HealthTest, NotDestroyableSurvivesHitsButNotABlast) {
    HealthRig rig([](Health& h) { h.Destroyable = false; });
    rig.Strike(20, kFramesPerSecond / 2);
    EXPECT_FLOAT_EQ(rig.health->StartHealth, 70);
    EXPECT_EQ(rig.shown(), rig.intact);
    // Leaves time for a delayed removal to show up, had the strike scheduled one.
    rig.StepSeconds(1);
    EXPECT_TRUE(rig.target->activeSelf());

    rig.explosion->MakeExplosion({1, 5}, 0.0f);
    // The removal is due 0.6 s after the blast, between the checks at 0.5 s and 0.75 s: first
    // reported but still active, then gone.
    rig.StepSeconds(0.5);
    EXPECT_TRUE(rig.target->activeSelf());
    EXPECT_TRUE(HealthRig::HitmarkShown());
    rig.StepSeconds(0.25);  // DestroyAfter 0.1 + 0.5 after the blast
    EXPECT_FALSE(rig.target->activeSelf());
}

TEST(HealthTest, HangingBodyFallsOnlyWhenABirdPigOrBrickEntersIt) {
    struct Case {
        const char* tag;
        bool falls;
    };
    for (const Case& c : {Case{"Untagged", false}, Case{"Bird", true}, Case{"Brick", true}}) {
        HealthRig rig([](Health& h) { h.Gravity = false; }, true);
        auto* body = rig.target->GetComponent<Rigidbody2D>();
        EXPECT_TRUE(body->isKinematic());
        EXPECT_TRUE(rig.target->GetComponent<BoxCollider2D>()->isTrigger());
        GameObject* visitor = rig.world.Create("Visitor");
        visitor->SetTag(c.tag);
        visitor->transform().SetPosition({-3, 5, 0});
        auto* visitorBody = visitor->AddComponent<Rigidbody2D>();
        visitorBody->SetGravityScale(0);
        visitor->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        // The visitor's edge is 2.25 units from the brick, so it enters after about 0.375 s. The
        // rest of the second is enough for a released brick to drop well below 4.5.
        visitorBody->SetVelocity({6, 0});
        rig.StepSeconds(1);
        EXPECT_EQ(!body->isKinematic(), c.falls) << c.tag;
        EXPECT_EQ(!rig.target->GetComponent<BoxCollider2D>()->isTrigger(), c.falls) << c.tag;
        EXPECT_EQ(rig.target->transform().position().y < 4.5f, c.falls) << c.tag;
    }
}

TEST(HealthTest, DestroyedBodyIsReportedAgainByContactsButNotByABlastAndScoresOnce) {
    HealthRig rig([](Health& h) {
        h.StartHealth = 15;
        // A long delay keeps the destroyed brick active, so the blast and the second strike still
        // meet it.
        h.DestroyAfter = 1;
    });
    auto* score = rig.world.Create("Score")->AddComponent<ScoreKeeper>();
    rig.Strike(2);
    EXPECT_EQ(HealthRig::HitmarksShown(), 1);
    rig.explosion->MakeExplosion({1, 5}, 0.0f);
    rig.Step(4);
    EXPECT_EQ(HealthRig::HitmarksShown(), 1);
    rig.Strike(1);
    EXPECT_EQ(HealthRig::HitmarksShown(), 2);
    rig.StepSeconds(2);
    EXPECT_FALSE(rig.target->activeSelf());
    // Both reports scheduled a removal; the body's points count once.
    EXPECT_EQ(score->Points(), ScoreKeeper::PointsPerBody);
}

// Every contact while damaged sets off one blast, ExplosionDelay later; each blast reports both bodies in range.
TEST(HealthTest, ExplosiveBodyBlastsOncePerContactWhileDamaged) {
    HealthRig rig([](Health& h) {
        // Low enough that the first contact already counts as damaged, yet three strikes at 0.5
        // cost only 11.25, so the hits themselves do not destroy it.
        h.StartHealth = 40;
        h.Explode = true;
    });
    GameObject* neighbour = rig.world.Create("Neighbour");
    neighbour->transform().SetPosition({0, 8, 0});
    neighbour->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
    neighbour->AddComponent<BoxCollider2D>();
    neighbour->AddComponent<Health>()->Destroyable = false;
    for (int i = 0; i < 3; ++i) {
        rig.Strike(0.5f);
    }
    // The three strikes take roughly half a second together, less than the delay of the first
    // blast, so no marker is up yet.
    EXPECT_EQ(HealthRig::HitmarksShown(), 0);
    rig.StepSeconds(1.5);
    // Three blasts times two bodies. The blasts follow each other closely enough that neither body
    // has been removed before the last one.
    EXPECT_EQ(HealthRig::HitmarksShown(), 6);
}

}  // namespace
