/*
 * Checks 2D physics through its components: contacts and triggers, bodies switched off, released
 * and rebuilt, overlap queries, forces, and fields read from scene text. Most tests place objects,
 * advance the world in fixed steps of kStep, and read back transforms, velocities or the hits a
 * ContactLog gathered. Expected heights follow from a ground whose top lies at y = 0. Queries and
 * component changes are often checked without a step in between, because they have to take effect
 * at once. A separate pile of random bodies is run twice to show that results repeat bit for bit.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "PhysicsTestSupport.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::ContactLog;
using krovnik::test::MakeBox;
using krovnik::test::TestWorld;

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class PhysicsTest : public ::testing::Test {
protected:
    // Centred at -0.5 and one unit high, so its top is y = 0 and a ball rests with its centre at
    // its own radius. Without a Rigidbody2D it is static scenery.
    GameObject* Ground() {
        GameObject* g = world.Create("Ground");
        g->transform().SetPosition(Vector2{0.0f, -0.5f});
        g->AddComponent<BoxCollider2D>()->SetSize({40.0f, 1.0f});
        return g;
    }
    // Makes a dynamic body. The z of the transform is not set here, which matters to tests about
    // front-to-back order.
    GameObject* Ball(const char* name, Vector2 at, float radius = 0.25f) {
        GameObject* b = world.Create(name);
        b->transform().SetPosition(at);
        b->AddComponent<Rigidbody2D>();
        b->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return b;
    }
    void Steps(int n) { world.Step(n, kStep); }

    TestWorld world;
};

TEST_F(PhysicsTest, ContactWithStaticGroundNamesNoOtherBody) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0.0f, 2.0f});
    auto* ballLog = ball->AddComponent<ContactLog>();
    // Two seconds: enough to fall, land and settle before the resting checks.
    Steps(100);

    ASSERT_EQ(ballLog->hits.size(), 1u);
    EXPECT_EQ(ballLog->hits[0].other, "Ground");
    // The ground has no Rigidbody2D, so the contact has a collider on that side but no body to
    // name.
    EXPECT_EQ(ballLog->hits[0].otherBody, nullptr);
    EXPECT_EQ(ballLog->hits[0].ownBody, ball->GetComponent<Rigidbody2D>());
    EXPECT_GT(ballLog->hits[0].relativeVelocity.y, 5.0f);  // the ground comes up at the falling ball
    ASSERT_EQ(groundLog->hits.size(), 1u);
    EXPECT_EQ(groundLog->hits[0].otherBody, ball->GetComponent<Rigidbody2D>());
    // The same contact seen from the other side. Relative velocity is the other's minus one's own,
    // so a ball falling at v gives +v in its own log and -v in the ground's.
    EXPECT_LT(groundLog->hits[0].relativeVelocity.y, -5.0f);
    // At rest on the ground, and the pose reached the transform.
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    EXPECT_LT(ball->GetComponent<Rigidbody2D>()->velocity().sqrMagnitude(), 0.05f);
}

// Hangs as a kinematic trigger until something enters, then falls as a solid dynamic body.
class Hanging : public Behaviour {
public:
    int entered = 0;
    // Both switches are made while the contact is still being reported, so they must take hold
    // without upsetting that report. The test then expects exactly one entry, since the collider
    // is no trigger afterwards.
    void OnTriggerEnter2D(Collider2D&) override {
        ++entered;
        GetComponent<Rigidbody2D>()->SetIsKinematic(false);
        GetComponent<Collider2D>()->SetIsTrigger(false);
    }
};

TEST_F(PhysicsTest, KinematicTriggerTurnsIntoSolidDynamicBodyInsideItsNotification) {
    Ground();
    GameObject* hang = MakeBox(world.Create("Hang"), {0.0f, 3.0f}, {1.0f, 1.0f});
    auto* rb = hang->AddComponent<Rigidbody2D>();
    rb->SetIsKinematic(true);
    hang->GetComponent<Collider2D>()->SetIsTrigger(true);
    auto* hanging = hang->AddComponent<Hanging>();
    auto* hangLog = hang->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0.0f, 5.0f});
    auto* ballLog = ball->AddComponent<ContactLog>();

    // The ball's underside starts at 4.75 and the box's top is at 3.5, so it has 1.25 to fall
    // before the trigger fires; 0.6 s covers that.
    Steps(30);
    EXPECT_EQ(hanging->entered, 1);
    ASSERT_FALSE(ballLog->hits.empty());
    EXPECT_TRUE(ballLog->hits[0].trigger);
    EXPECT_EQ(ballLog->hits[0].other, "Hang");
    EXPECT_FALSE(rb->isKinematic());
    // Box and ball come down as a stack: the box centre ends at 0.5, its top at 1, and the ball at
    // 1 + 0.25 = 1.25.
    Steps(100);
    // Now solid: it fell to the ground and the ball rests on it instead of passing through.
    EXPECT_NEAR(hang->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.05f);
    // The log also holds the earlier trigger entry and the landing on the ground, so this looks
    // for a solid hit with the ball anywhere in it instead of at a fixed index.
    bool solidContact = false;
    for (const auto& h : hangLog->hits) {
        solidContact = solidContact || (!h.trigger && h.other == "Ball");
    }
    EXPECT_TRUE(solidContact);
}

class DeactivateOnTrigger : public Behaviour {
public:
    // Switches off the object that entered, from inside the notification about it.
    void OnTriggerEnter2D(Collider2D& other) override { other.gameObject().SetActive(false); }
};

TEST_F(PhysicsTest, TriggerCanDeactivateTheEnteringBodyWhichThenNeitherMovesNorCollides) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    // Spans y from 1.75 to 2.25, so the ball first touches it with its centre near 2.5. That is
    // why its height must still be above 1.5 once it is off.
    GameObject* area = MakeBox(world.Create("Area"), {0.0f, 2.0f}, {4.0f, 0.5f});
    area->GetComponent<Collider2D>()->SetIsTrigger(true);
    area->AddComponent<DeactivateOnTrigger>();
    GameObject* ball = Ball("Ball", {0.0f, 3.0f});
    Steps(60);

    EXPECT_FALSE(ball->activeSelf());
    float y = ball->transform().position().y;
    EXPECT_GT(y, 1.5f);
    Steps(60);
    // Exact equality is meant: an inactive body must not have its transform written at all, not
    // even by a tiny amount.
    EXPECT_EQ(ball->transform().position().y, y);
    EXPECT_TRUE(groundLog->hits.empty());

    // Back on, it starts at rest where it was and falls through the (now passive) area to the ground.
    area->SetActive(false);
    // The speed from before the switch-off is not carried over, as the velocity check below shows
    // before any step has run.
    ball->SetActive(true);
    EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->velocity(), Vector2{});
    Steps(60);
    EXPECT_EQ(groundLog->hits.size(), 1u);
}

TEST_F(PhysicsTest, DeactivatedBodyIsPassedThroughByOthers) {
    Ground();
    // Lies across the ball's path at y = 0.9 to 1.1. If it still took part, the ball would log it
    // before the ground or never reach the ground.
    GameObject* off = MakeBox(world.Create("Off"), {0.0f, 1.0f}, {2.0f, 0.2f});
    off->AddComponent<Rigidbody2D>()->SetIsKinematic(true);
    off->SetActive(false);
    GameObject* ball = Ball("Ball", {0.0f, 3.0f});
    auto* log = ball->AddComponent<ContactLog>();
    Steps(100);
    ASSERT_EQ(log->hits.size(), 1u);
    EXPECT_EQ(log->hits[0].other, "Ground");
}

TEST_F(PhysicsTest, AClosedLevelsBodiesLeaveTheWorldAndComeBackWhenItOpensAgain) {
    Ground();
    GameObject* level = world.Create("Level");
    // The shelf's top is at 1.1, so the ball comes to rest at 1.1 + 0.25 = 1.35.
    GameObject* shelf = MakeBox(world.Create("Shelf", level), {0.0f, 1.0f}, {2.0f, 0.2f});
    GameObject* ball = Ball("Ball", {0.0f, 3.0f});
    ball->transform().SetParent(&level->transform());
    auto* log = ball->AddComponent<ContactLog>();
    Steps(100);
    ASSERT_EQ(log->hits.size(), 1u);
    const float resting = ball->transform().position().y;
    EXPECT_NEAR(resting, 1.35f, 0.02f);
    // Counts are compared as differences, so the test does not depend on how many other bodies the
    // world holds.
    const int withLevel = Physics2D::bodyCount();

    // An open level keeps its bodies.
    Physics2D::ReleaseInactiveBodies(*level);
    EXPECT_EQ(Physics2D::bodyCount(), withLevel);

    level->SetActive(false);
    // Takes out two bodies: the shelf's static one and the ball's dynamic one. The call acts on
    // bodies that are inactive, which is why it changed nothing while the level was open.
    Physics2D::ReleaseInactiveBodies(*level);
    EXPECT_EQ(Physics2D::bodyCount(), withLevel - 2);
    // Dropped from the same place to show that nothing of the shelf is left: it goes straight
    // through to the ground.
    GameObject* other = Ball("Other", {0.0f, 3.0f});
    auto* otherLog = other->AddComponent<ContactLog>();
    Steps(100);
    ASSERT_EQ(otherLog->hits.size(), 1u);
    EXPECT_EQ(otherLog->hits[0].other, "Ground");
    // Moved out of the way, since it lies where the reopened level's ball comes down. The count is
    // read afterwards so that this switch-off cannot disturb the comparison.
    other->SetActive(false);
    const int closed = Physics2D::bodyCount();

    // Reopened, with the ball put back where it started: both are made again, the ball at rest.
    ball->transform().SetPosition(Vector2{0.0f, 3.0f});
    level->SetActive(true);
    EXPECT_EQ(Physics2D::bodyCount(), closed + 2);
    EXPECT_EQ(ball->GetComponent<Rigidbody2D>()->velocity(), Vector2{});
    // The rebuilt shelf still has no Rigidbody2D to name, while the ball's collider is joined to
    // its own again.
    EXPECT_EQ(shelf->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
    EXPECT_EQ(ball->GetComponent<Collider2D>()->attachedRigidbody(), ball->GetComponent<Rigidbody2D>());
    Steps(100);
    ASSERT_EQ(log->hits.size(), 2u);
    EXPECT_EQ(log->hits[1].other, "Shelf");
    // The second fall starts from the same pose at rest, so it must end at exactly the same
    // height.
    EXPECT_EQ(ball->transform().position().y, resting);
}

TEST_F(PhysicsTest, AReleasedBodysShapelessColliderComesBackWithIt) {
    LogCapture log;
    GameObject* level = world.Create("Level");
    GameObject* block = MakeBox(world.Create("Block", level), {0.0f, 5.0f}, {1.0f, 1.0f});
    auto* rb = block->AddComponent<Rigidbody2D>();
    rb->SetIsKinematic(true);
    auto* flat = block->AddComponent<BoxCollider2D>();
    flat->SetSize({0.0f, 1.0f});  // logged, left out: no shape on the body
    // The collider belongs to the body even though it adds no shape to it. This link has to
    // survive release and rebuilding too.
    EXPECT_EQ(flat->attachedRigidbody(), rb);
    level->SetActive(false);
    Physics2D::ReleaseInactiveBodies(*level);
    // Releasing the body clears the link, so nothing keeps pointing at a body that is gone.
    EXPECT_EQ(flat->attachedRigidbody(), nullptr);
    level->SetActive(true);
    EXPECT_EQ(flat->attachedRigidbody(), rb);
    flat->SetSize({3.0f, 0.2f});  // now a shape, on the body made again
    // x = 1.2 is outside the block, which reaches 0.5, but inside the flat box, which now reaches
    // 1.5. A hit can therefore come from the new shape alone.
    EXPECT_NE(Physics2D::OverlapPoint({1.2f, 5.0f}), nullptr);
}

TEST_F(PhysicsTest, OverlapPointFindsKinematicCircleWhereItsTransformWasJustPut) {
    GameObject* bird = Ball("Bird", {0.0f, 0.0f}, 0.5f);
    bird->GetComponent<Rigidbody2D>()->SetIsKinematic(true);
    GameObject* front = MakeBox(world.Create("Front"), {10.0f, 10.0f}, {1.0f, 1.0f});
    front->transform().SetPosition(Vector3{10.0f, 10.0f, -1.0f});
    // Lets physics take in the first position, so the queries below would find the circle at its
    // old place if the later move were missed.
    Steps(1);
    bird->transform().SetPosition(Vector2{3.0f, 2.0f});  // no step in between
    auto* circle = bird->GetComponent<CircleCollider2D>();

    struct Case {
        Vector2 point;
        Collider2D* expected;
    };
    // The first point is about 0.42 from the new centre, inside the radius of 0.5; the second is
    // 0.6 away, outside it.
    const Case cases[] = {
        {{3.3f, 2.3f}, circle}, {{3.0f, 2.6f}, nullptr}, {{0.0f, 0.0f}, nullptr},  // where it was
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics2D::OverlapPoint(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
    // Circle moved under the box: the collider with the lower z is the one in front.
    bird->transform().SetPosition(Vector2{10.0f, 10.0f});
    // The point is inside both shapes, so depth decides: the box is at z = -1 and the circle
    // behind it at 0, until the next move brings the circle to -2.
    EXPECT_EQ(Physics2D::OverlapPoint({10.2f, 10.0f}), front->GetComponent<Collider2D>());
    bird->transform().SetPosition(Vector3{10.0f, 10.0f, -2.0f});
    EXPECT_EQ(Physics2D::OverlapPoint({10.2f, 10.0f}), circle);

    // The new radius counts at once: 0.9 from the centre was outside 0.5 and is inside 1. Asking
    // the collider itself leaves the box in front out of it.
    circle->SetRadius(1.0f);
    EXPECT_TRUE(circle->OverlapPoint({10.9f, 10.0f}));
}

TEST_F(PhysicsTest, WritingATransformMovesTurnsAndScalesTheShapesOfEveryKindOfBody) {
    // Without gravity the dynamic plank stays where it is put, so one set of expected positions
    // serves the three kinds.
    Physics2D::SetGravity({0.0f, 0.0f});
    enum Kind { Dynamic, Kinematic, Scenery };
    for (Kind kind : {Dynamic, Kinematic, Scenery}) {
        GameObject* go = MakeBox(world.Create("Plank"), {0.0f, 0.0f}, {4.0f, 0.2f});
        if (kind != Scenery) {
            go->AddComponent<Rigidbody2D>()->SetIsKinematic(kind == Kinematic);
        }
        Steps(1);
        go->transform().SetPosition(Vector2{10.0f, 0.0f});
        go->transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // now upright: 0.2 wide, 4 tall
        go->transform().SetLocalScale({1.0f, 2.0f, 1.0f});    // 0.4 wide after the turn
        Collider2D* c = go->GetComponent<Collider2D>();
        // The points tell the changes apart. (10, 1.8) needs the turn, (10.15, 0) needs the scale
        // because the unscaled half width is 0.1, (11, 0) would hit an unturned plank, and (0, 0)
        // is the place it left.
        EXPECT_EQ(Physics2D::OverlapPoint({10.0f, 1.8f}), c) << kind;
        EXPECT_EQ(Physics2D::OverlapPoint({10.15f, 0.0f}), c) << kind;
        EXPECT_EQ(Physics2D::OverlapPoint({11.0f, 0.0f}), nullptr) << kind;
        EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 0.0f}), nullptr) << kind;
        // Further steps must not write the body's old pose back over the transform.
        Steps(5);
        EXPECT_NEAR(go->transform().position().x, 10.0f, 1e-4f) << kind;
        EXPECT_NEAR(go->transform().eulerAngles().z, 90.0f, 1e-3f) << kind;
        // Removed at once, so the next kind's queries cannot find this plank.
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, OverlapCircleAllFindsEveryShapeTouchingTheCircleFrontToBack) {
    // Its centre is outside the circle, but its left side at x = 1.5 is within the radius of 1.6:
    // touching is enough. At z = 1 it is the furthest back and comes last.
    GameObject* a = MakeBox(world.Create("A"), {2.0f, 0.0f}, {1.0f, 1.0f});
    a->transform().SetPosition(Vector3{2.0f, 0.0f, 1.0f});
    GameObject* b = Ball("B", {0.0f, 1.5f}, 0.6f);
    b->GetComponent<Rigidbody2D>()->SetIsKinematic(true);
    GameObject* edge = world.Create("Edge");
    // An edge has no area, yet the circle crosses it at distance 1, so it is found as well.
    edge->AddComponent<EdgeCollider2D>()->SetPoints({{-5.0f, -1.0f}, {5.0f, -1.0f}});
    MakeBox(world.Create("Far"), {6.0f, 0.0f}, {1.0f, 1.0f});

    std::vector<Collider2D*> hits = Physics2D::OverlapCircleAll({0.0f, 0.0f}, 1.6f);
    // The order matters here. B and the edge share the same depth, with B, made first, listed
    // first.
    EXPECT_THAT(hits, ::testing::ElementsAre(b->GetComponent<Collider2D>(), edge->GetComponent<Collider2D>(),
                                             a->GetComponent<Collider2D>()));
    EXPECT_TRUE(Physics2D::OverlapCircleAll({20.0f, 20.0f}, 1.0f).empty());
}

TEST(PhysicsBullet, FastCircleNeedsContinuousDetectionToStopAtAThinDynamicBrick) {
    struct Case {
        CollisionDetectionMode2D mode;
        bool stops;
    };
    for (Case c : {Case{CollisionDetectionMode2D::Continuous, true}, Case{CollisionDetectionMode2D::Discrete, false}}) {
        TestWorld w;
        Physics2D::SetGravity({0.0f, 0.0f});
        GameObject* brick = MakeBox(w.Create("Brick"), {5.4f, 0.0f}, {0.2f, 2.0f});
        // The brick can be pushed, so the check compares the two positions with each other rather
        // than with a fixed x: a bird that was stopped stays behind the brick, one that passed
        // through is ahead of it.
        brick->AddComponent<Rigidbody2D>();
        GameObject* bird = w.Create("Bird");
        auto* rb = bird->AddComponent<Rigidbody2D>();
        bird->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
        rb->SetCollisionDetectionMode(c.mode);
        // The brick fills 5.3 to 5.5. At 4.8 the bird reaches 5.05 and at 6.0 it begins at 5.75,
        // so checking end positions alone never sees an overlap.
        rb->SetVelocity({60.0f, 0.0f});  // 1.2 units a step: lands at 4.8 and 6.0, clear of the brick
        w.Step(20, kStep);
        EXPECT_EQ(bird->transform().position().x < brick->transform().position().x, c.stops)
            << "continuous=" << (c.mode == CollisionDetectionMode2D::Continuous);
    }
}

TEST_F(PhysicsTest, ForcesActOverOneStepAndImpulsesAtOnce) {
    Physics2D::SetGravity({0.0f, 0.0f});
    struct Case {
        ForceMode2D mode;
        float vx;       // 10 N on 2 kg
        float degrees;  // 1 N·m torque on the same body
    };
    // A force counts for one step: 10 / 2 * 0.02 = 0.1. An impulse changes the velocity by 10 / 2
    // = 5 regardless of step length.
    for (Case c : {Case{ForceMode2D::Force, 0.1f, 0.0f}, Case{ForceMode2D::Impulse, 5.0f, 0.0f}}) {
        GameObject* go = Ball("Body", {0.0f, 0.0f});
        auto* rb = go->GetComponent<Rigidbody2D>();
        rb->SetMass(2.0f);
        rb->AddForce({10.0f, 0.0f}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.vx, 1e-4f);
        Steps(1);  // a force does not last beyond its step
        EXPECT_NEAR(rb->velocity().x, c.vx, 1e-4f);
        // The next case starts at the same point, where two bodies would push each other apart.
        Object::DestroyImmediate(go);
    }
    GameObject* go = Ball("Spin", {0.0f, 0.0f});
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->AddTorque(1.0f);
    Steps(1);
    EXPECT_GT(rb->angularVelocity(), 0.0f);
    EXPECT_GT(go->transform().eulerAngles().z, 0.0f);
    // No mass was set on this body, so this is the default.
    EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
}

TEST_F(PhysicsTest, BouncinessGravityScaleAndDragReachTheBody) {
    Ground();
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture and get the
        // components as arguments.
        void (*setup)(Rigidbody2D&, Collider2D&);
        float minY;  // lowest and highest the ball is after 1.5 s, dropped from 4
        float maxY;
    };
    const Case cases[] = {
        {"plain: lands and stays", [](Rigidbody2D&, Collider2D&) {}, 0.2f, 0.3f},
        {"bouncy: still in the air", [](Rigidbody2D&, Collider2D& c) { c.SetBounciness(0.9f); }, 0.5f, 4.0f},
        {"no gravity: stays put", [](Rigidbody2D& rb, Collider2D&) { rb.SetGravityScale(0.0f); }, 4.0f, 4.0f},
        {"drag: still falling", [](Rigidbody2D& rb, Collider2D&) { rb.SetDrag(5.0f); }, 1.0f, 3.9f},
    };
    for (const Case& c : cases) {
        GameObject* ball = Ball("Ball", {0.0f, 4.0f});
        c.setup(*ball->GetComponent<Rigidbody2D>(), *ball->GetComponent<Collider2D>());
        // 75 steps of 0.02 s are the 1.5 s the height limits are meant for.
        Steps(75);
        float y = ball->transform().position().y;
        EXPECT_GE(y, c.minY) << c.what;
        EXPECT_LE(y, c.maxY) << c.what;
        Object::DestroyImmediate(ball);
    }
}

TEST_F(PhysicsTest, TimeScaleZeroStopsPhysics) {
    GameObject* ball = Ball("Ball", {0.0f, 3.0f});
    Time::SetTimeScale(0.0f);
    world.Step(30);
    // Exact equality holds because no step may move the ball while the scale is zero, however many
    // frames pass.
    EXPECT_EQ(ball->transform().position().y, 3.0f);
    Time::SetTimeScale(1.0f);
    world.Step(30);
    EXPECT_LT(ball->transform().position().y, 3.0f);
}

TEST_F(PhysicsTest, ColliderJoinsARigidbodyAddedLaterAndTurnsStaticWhenItGoes) {
    GameObject* box = MakeBox(world.Create("Box"), {0.0f, 3.0f}, {1.0f, 1.0f});
    Steps(10);
    EXPECT_EQ(box->transform().position().y, 3.0f);
    auto* rb = box->AddComponent<Rigidbody2D>();
    // The collider moves over to the new body as soon as the component is added, before any step.
    EXPECT_EQ(box->GetComponent<Collider2D>()->attachedRigidbody(), rb);
    Steps(10);
    EXPECT_LT(box->transform().position().y, 3.0f);
    Object::Destroy(rb);
    Steps(1);  // the body goes at the end of this frame
    // Read once the body is gone. From here the box must hold this height exactly, and still be
    // found by queries as static scenery.
    float y = box->transform().position().y;
    Steps(10);
    EXPECT_EQ(box->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
    EXPECT_NE(Physics2D::OverlapPoint({0.0f, y}), nullptr);
    EXPECT_EQ(box->transform().position().y, y);
}

TEST_F(PhysicsTest, BadShapesAreLoggedAndLeftOutConcavePolygonsKeepTheirNotch) {
    LogCapture log;
    GameObject* go = world.Create("Shapes");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    // In order: no points, too few points, three points on one line, and a triangle too small to
    // be a shape.
    const std::vector<std::vector<Vector2>> bad = {
        {}, {{0, 0}, {1, 1}}, {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {0.001f, 0}, {0, 0.001f}}};
    for (const auto& points : bad) {
        // Cleared for each outline so that the count of one error belongs to this outline alone.
        log.Clear();
        poly->SetPoints(points);
        EXPECT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(Physics2D::OverlapPoint({0.1f, 0.05f}), nullptr);
    }
    // A second collider on the same object. Its zero width makes it shapeless, so it cannot affect
    // the queries on the polygon below.
    auto* box = go->AddComponent<BoxCollider2D>();
    log.Clear();
    box->SetSize({0.0f, 1.0f});
    EXPECT_EQ(log.errors().size(), 1u);

    // An L: the notch at (1.5, 1.5) is empty, both arms are solid; ten corners, clockwise.
    log.Clear();
    // Four of the points lie on straight sides: (1.5, 1), (2, 0.5), (1, 0) and (0.5, 0). Points on
    // a line are fine as long as the whole outline has area.
    poly->SetPoints({{0, 0}, {0, 2}, {1, 2}, {1, 1}, {1.5f, 1}, {2, 1}, {2, 0.5f}, {2, 0}, {1, 0}, {0.5f, 0}});
    EXPECT_TRUE(log.errors().empty());
    EXPECT_FALSE(poly->OverlapPoint({1.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({0.5f, 1.5f}));
    EXPECT_TRUE(poly->OverlapPoint({1.5f, 0.5f}));
}

// Pushes the bodies near a press, so the input script changes the outcome.
class Pusher : public Behaviour {
protected:
    void Update() override {
        // True for one frame per press, so each tap pushes once.
        if (Input::GetMouseButtonDown(0)) {
            Vector3 p = Input::mousePosition();
            // Pointer pixels become world units at 100 to 1, so a tap at (100, 100) pushes bodies
            // within 3 units of (1, 1).
            for (Collider2D* c : Physics2D::OverlapCircleAll({p.x / 100.0f, p.y / 100.0f}, 3.0f)) {
                // The ground can be among the hits and has no body to push, so it is skipped.
                if (Rigidbody2D* rb = c->attachedRigidbody()) {
                    rb->AddForce({40.0f, 60.0f}, ForceMode2D::Impulse);
                }
            }
        }
    }
};

// Builds a pile of 40 bodies, runs it and returns x, y and angle for each, 120 numbers in creation
// order. Everything that varies comes from the seed, so equal seeds must give equal results.
std::vector<float> RunPile(std::uint64_t seed) {
    TestWorld w;
    // Has to come before the first Random::Range, or the layout would depend on what was drawn
    // earlier.
    Random::InitState(seed);
    GameObject* ground = w.Create("Ground");
    ground->transform().SetPosition(Vector2{0.0f, -0.5f});
    ground->AddComponent<BoxCollider2D>()->SetSize({60.0f, 1.0f});
    ground->AddComponent<Pusher>();
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 40; ++i) {
        GameObject* go = w.Create("Body");
        // The order of draws is part of the result. Values inside braces are evaluated from left
        // to right, so x is drawn before y; as plain function arguments their order would be left
        // to the compiler.
        go->transform().SetPosition(Vector2{Random::Range(-5.0f, 5.0f), Random::Range(0.5f, 12.0f)});
        go->transform().SetEulerAngles({0.0f, 0.0f, Random::Range(0.0f, 90.0f)});
        go->AddComponent<Rigidbody2D>();
        if (i % 2 == 0) {
            go->AddComponent<BoxCollider2D>()->SetSize({Random::Range(0.3f, 1.2f), Random::Range(0.3f, 1.2f)});
        } else {
            go->AddComponent<CircleCollider2D>()->SetRadius(Random::Range(0.2f, 0.6f));
        }
        bodies.push_back(go);
    }
    // The taps land at (1, 1) and (-2, 0.5) in world units, on frames 200 and 600, so scripted
    // input is part of what must repeat.
    Input::PlayScript(InputScript().Tap(200, {100.0f, 100.0f}).Tap(600, {-200.0f, 50.0f}));
    w.Step(1000, kStep);
    std::vector<float> pose;
    for (GameObject* go : bodies) {
        pose.push_back(go->transform().position().x);
        pose.push_back(go->transform().position().y);
        pose.push_back(go->transform().eulerAngles().z);
    }
    return pose;
}

TEST(PhysicsDeterminism, SameSceneSeedAndScriptGiveBitIdenticalPosesAfterAThousandSteps) {
    std::vector<float> a = RunPile(7);
    std::vector<float> b = RunPile(7);
    ASSERT_EQ(a.size(), b.size());
    // Compares the bytes, which is stricter than comparing floats: 0 and -0 would count as
    // different.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_NE(a, RunPile(8));  // the pile does depend on its seed
}

}  // namespace

namespace {

TEST(PhysicsContent, SceneFilesSetBodyAndColliderFields) {
    TestWorld world;
    // The builder runs when the scene is loaded, so the text goes through the same path as a scene
    // file and errors in it would carry the given file name.
    SceneManager::RegisterScene("Physics", [](std::string_view, Scene& scene) {
        Content::BuildSceneFromText(R"({"objects": [
            {"name": "Ground", "transform": {"position": [0, -0.5]},
             "components": [{"type": "EdgeCollider2D", "Points": [[-10, 0.5], [10, 0.5]], "Friction": 1}]},
            {"name": "Bird", "transform": {"position": [0, 5]},
             "components": [
               {"type": "Rigidbody2D", "BodyType": "Kinematic", "Mass": 3, "CollisionDetection": "Continuous"},
               {"type": "CircleCollider2D", "Radius": 0.25, "IsTrigger": true, "Offset": [0, 0]}]}]})",
                                    scene, "physics.json");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Physics"));
    GameObject* bird = GameObject::Find("/Bird");
    ASSERT_NE(bird, nullptr);
    auto* rb = bird->GetComponent<Rigidbody2D>();
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
    EXPECT_TRUE(bird->GetComponent<Collider2D>()->isTrigger());
    // The point is 0.2 above the bird's centre, within its radius of 0.25. Finding it shows that
    // position and radius both arrived and that triggers answer queries.
    EXPECT_EQ(Physics2D::OverlapPoint({0.0f, 5.2f}), bird->GetComponent<Collider2D>());
    rb->SetIsKinematic(false);
    // Read after the body turns dynamic, so the mass from the file has to survive the change of
    // type.
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    world.Step(120, kStep);
    EXPECT_LT(bird->transform().position().y, 0.0f);  // a trigger falls through the ground
}

TEST(PhysicsContent, ValuesThatCannotMakeAShapeRejectTheFile) {
    TestWorld world;
    // The message is matched as a part of the full text, so a row can name just the piece that
    // matters.
    struct Case {
        const char* component;
        const char* message;
    };
    const Case cases[] = {
        {R"({"type": "CircleCollider2D", "Radius": 0})", "field \"Radius\": must be above 0"},
        {R"({"type": "BoxCollider2D", "Size": [1, 0]})", "field \"Size\": both sides must be above 0"},
        {R"({"type": "PolygonCollider2D", "Points": [[0, 0], [1, 0]]})", "at least 3 points"},
        {R"({"type": "EdgeCollider2D", "Points": [[0, 0]]})", "at least 2 points"},
        {R"({"type": "Rigidbody2D", "Mass": -1})", "field \"Mass\": the number -1 is out of range"},
        {R"({"type": "CircleCollider2D", "Radius": 1e30})", "field \"Radius\": the number 1e+30 is out of range"},
        {R"({"type": "BoxCollider2D", "Density": 1e38})", "field \"Density\": the number 1e+38 is out of range"},
        {R"({"type": "Rigidbody2D", "AngularDrag": -1})", "field \"AngularDrag\": the number -1 is out of range"},
        {R"({"type": "Rigidbody2D", "BodyType": "Floating"})", "BodyType"},
    };
    for (const Case& c : cases) {
        // A new scene per row keeps the objects of one rejected text out of the next.
        Scene scene("Bad");
        std::string text = std::string(R"({"objects": [{"name": "Brick", "components": [)") + c.component + "]}]}";
        try {
            Content::BuildSceneFromText(text, scene, "bad.json");
            // Reached when nothing was thrown, which would otherwise let a wrongly accepted value
            // pass unnoticed.
            ADD_FAILURE() << c.component << " was accepted";
        } catch (const ContentError& e) {
            // The error must lead to the spot: file name first, then the path of the object, with
            // the field's own complaint checked separately.
            EXPECT_THAT(e.what(), ::testing::HasSubstr("bad.json: /Brick")) << c.component;
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message)) << c.component;
        }
    }
}

}  // namespace
