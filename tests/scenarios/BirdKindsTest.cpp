#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRig.h"
#include "gameplay/Bird.h"
#include "gameplay/BirdKind.h"
#include "gameplay/BirdManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/services/PlayerPrefs.h"
#include "runtime/ObjectPooler.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

// Levels of the test's own, in place of three shipped levels of the first episode. One kind of bird
// against a pig far away: the flight is long and touches nothing early. The bomb level
// has a wall that stops a low throw, one pig just behind it and one far off.
const std::vector<std::string> kFixtures = {
    R"({"name": "25", "active": false, "components": [{"type": "Level", "Ladas": 1}],
        "children": [{"prefab": "prefabs/pigs/Pig", "transform": {"position": [19, -3.7]}}]})",
    R"({"name": "26", "active": false, "components": [{"type": "Level", "Soviets": 1}],
        "children": [{"prefab": "prefabs/pigs/Pig", "transform": {"position": [19, -3.7]}}]})",
    R"({"name": "27", "active": false, "components": [{"type": "Level", "Nukes": 1}],
        "children": [
            {"prefab": "prefabs/terrain/Ledge", "transform": {"position": [1.5, -3.5], "scale": [1, 1]}},
            {"prefab": "prefabs/pigs/Pig", "name": "Near", "transform": {"position": [3, -3.7]}},
            {"prefab": "prefabs/pigs/Pig", "name": "Far", "transform": {"position": [12, -3.7]}}]})",
};

constexpr Vector2 kLob{-1.06f, -1.06f};  // 45 degrees at full pull
constexpr int kTapAfter = 20;            // frames after the release: the bird is well on its way

struct BirdKindsTest : ::testing::Test {
    SettingsDir dir;
    GameRig rig{dir.path, kFixtures};

    void SetUp() override {
        // The one-time tutorials would stop the clock at the first tap.
        PlayerPrefs::SetInt("Tutorial_SpeedUp", 1);
        PlayerPrefs::SetInt("Tutorial_Cluster", 1);
    }

    static std::vector<GameObject*> Flying(BirdType type) {
        std::vector<GameObject*> out;
        for (GameObject* o : GameObject::FindGameObjectsWithTag("Bird")) {
            if (o->GetComponent<Bird>()->Type == type) {
                out.push_back(o);
            }
        }
        return out;
    }
};

TEST_F(BirdKindsTest, TheSpeedUpFiresOnceAFlight) {
    rig.Open(25);
    GameObject* bird = rig.Throw(kLob);
    ASSERT_NE(bird, nullptr);
    auto* body = bird->GetComponent<Rigidbody2D>();
    rig.Step(kTapAfter);
    // Gravity leaves the horizontal speed alone, so it shows the boost exactly.
    float before = body->velocity().x;
    rig.Tap(GameRig::FreeSpot());
    EXPECT_NEAR(body->velocity().x, before * 1.5f, 0.01f);
    float boosted = body->velocity().x;
    rig.Tap(GameRig::FreeSpot());
    EXPECT_NEAR(body->velocity().x, boosted, 0.01f) << "a second tap boosted again";
}

TEST_F(BirdKindsTest, TheClusterSplitsOnceAFlight) {
    rig.Open(26);
    GameObject* bird = rig.Throw(kLob);
    ASSERT_NE(bird, nullptr);
    rig.Step(kTapAfter);
    rig.Tap(GameRig::FreeSpot());
    EXPECT_FALSE(bird->activeSelf()) << "the parent gives way to the small birds";
    EXPECT_EQ(Flying(BirdType::ClusterReplica).size(), 3u);
    rig.Tap(GameRig::FreeSpot());
    EXPECT_EQ(Flying(BirdType::ClusterReplica).size(), 3u) << "a second tap split again";
}

TEST_F(BirdKindsTest, TheBombBlastsWhereItComesToRest) {
    rig.Open(27);
    GameObject* near = GameObject::Find("/LevelsRoot/Episode1/27/Near");
    GameObject* far = GameObject::Find("/LevelsRoot/Episode1/27/Far");
    ASSERT_TRUE(near != nullptr && far != nullptr);
    GameObject* bird = rig.Throw({-1.05f, 0.0f});  // low and slow: it rolls up to the wall
    ASSERT_NE(bird, nullptr);
    // Where it lies when everything first rests, seen as the bird sees it after the same step.
    bool rested = false;
    Vector3 rest{};
    GameObject* blast = nullptr;
    ASSERT_TRUE(rig.StepUntil(
        [&] {
            if (!rested && GameManager::BricksBirdsPigsStoppedMoving()) {
                rested = true;
                rest = bird->transform().position();
            }
            SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
                if (o.name() == "EXPLOSION" && o.activeInHierarchy()) {
                    blast = &o;
                }
            });
            return blast != nullptr;
        },
        60 * 20))
        << "no blast was shown";
    EXPECT_GT(rest.x, 0.0f) << "the bomb was meant to roll up to the wall";
    EXPECT_NEAR(blast->transform().position().x, rest.x, 0.01f);
    EXPECT_NEAR(blast->transform().position().y, rest.y, 0.01f);
    ASSERT_TRUE(rig.PlayOut());
    EXPECT_FALSE(near->activeSelf()) << "a pig within the blast radius survived";
    EXPECT_TRUE(far->activeSelf()) << "a pig beyond the blast radius was removed";
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Lost);
}

// Every kind of the table, from a level file that counts it under its field name to the pool that hands its birds
// out, the template behind that pool, the slingshot's speed for it and what a tap in flight does.
TEST(BirdKindTableTest, EveryKindGoesFromItsCountToItsPoolAndItsTap) {
    float launchPerSpeed = 0.0f;  // the same pull gives every kind the same launch, scaled by its speed
    for (const BirdKind& kind : BirdKinds()) {
        if (kind.countField.empty()) {
            continue;  // the small birds of a split: no level gives them
        }
        SCOPED_TRACE(std::string(kind.name));
        SettingsDir dir;
        GameRig rig{dir.path,
                    {R"({"name": "25", "active": false, "components": [{"type": "Level", ")" +
                     std::string(kind.countField) + R"(": 2}],
            "children": [{"prefab": "prefabs/pigs/Pig", "transform": {"position": [19, -3.7]}}]})"}};

        // The pool's template is the kind's prefab, and its birds are of the kind.
        auto prefab = Content::LoadPrefab(kind.prefab);
        ASSERT_NE(prefab, nullptr) << kind.prefab;
        EXPECT_EQ(prefab->name(), kind.pool);
        bool pooled = false;
        for (const Pool& pool : ObjectPooler::Instance->ObjectTemplates) {
            pooled = pooled || (pool.Template != nullptr && pool.Template->name() == kind.pool);
        }
        EXPECT_TRUE(pooled) << "the game scene has no pool " << kind.pool;

        rig.Open(25);
        const auto& roster = BirdManager::Instance->GetCurrentLevelBirds();
        ASSERT_EQ(roster.size(), 2u);
        for (GameObject* bird : roster) {
            EXPECT_EQ(bird->name(), kind.pool);
            EXPECT_EQ(bird->GetComponent<Bird>()->Type, kind.type);
        }

        GameObject* bird = rig.Throw(kLob);
        ASSERT_NE(bird, nullptr);
        auto* body = bird->GetComponent<Rigidbody2D>();
        const float perSpeed = body->velocity().magnitude() / (SlingShot::Instance.get()->*kind.throwSpeed);
        if (launchPerSpeed == 0.0f) {
            launchPerSpeed = perSpeed;
        }
        EXPECT_NEAR(perSpeed, launchPerSpeed, 1e-4f) << "thrown with another speed than its own";
        EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_" + std::string(kind.name), 0) == 1, kind.taps())
            << "the first throw of a kind with a tap shows its tutorial, of any other none";

        rig.Step(kTapAfter);
        const float before = body->velocity().x;
        rig.Tap(GameRig::FreeSpot());
        const std::size_t replicas = BirdKindsTest::Flying(BirdType::ClusterReplica).size();
        switch (kind.tap) {
            case TapAbility::None:
                EXPECT_TRUE(bird->activeSelf());
                EXPECT_NEAR(body->velocity().x, before, 0.01f);
                EXPECT_EQ(replicas, 0u);
                break;
            case TapAbility::SpeedUp:
                EXPECT_NEAR(body->velocity().x, before * BirdManager::Instance->SpeedMultiplier, 0.01f);
                break;
            case TapAbility::Split:
                EXPECT_FALSE(bird->activeSelf());
                EXPECT_EQ(replicas, static_cast<std::size_t>(BirdManager::Instance->ClusterAmount));
                for (GameObject* r : BirdKindsTest::Flying(BirdType::ClusterReplica)) {
                    EXPECT_EQ(r->name(), KindOf(BirdType::ClusterReplica).pool);
                }
                break;
        }
    }
}

}  // namespace
