#include <gtest/gtest.h>

#include <vector>

#include "GameRig.h"
#include "flow/Level.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/GameManager.h"
#include "platform/core/GameObject.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::ScenarioDataDir;

namespace {

// Level 1: one pig on a plank. Pulls from the middle of the bands: one hits it, one throws straight up.
constexpr Vector2 kHit{-1.41f, -0.51f};
constexpr Vector2 kUp{0.0f, -1.1f};

struct TurnTest : ::testing::Test {
    ScenarioDataDir dir;
    GameRig rig{dir.path};
};

TEST_F(TurnTest, AHitPigIsGoneButTheLevelIsWonOnlyOnceAllRestsAndTheCameraIsBack) {
    rig.Open(1);
    std::vector<GameObject*> pigs = GameObject::FindGameObjectsWithTag("Pig");
    ASSERT_EQ(pigs.size(), 1u);
    GameObject* pig = pigs[0];
    ASSERT_NE(rig.Throw(kHit), nullptr);
    ASSERT_TRUE(rig.StepUntil([&] { return !pig->activeSelf(); }, 60 * 5)) << "the throw missed the pig";
    EXPECT_NE(GameManager::CurrentGameState, GameState::Won) << "won while the bird still flies";

    bool restedBeforeWin = false;
    ASSERT_TRUE(rig.StepUntil([&] {
        if (GameManager::CurrentGameState != GameState::Won) {
            restedBeforeWin = GameManager::BricksBirdsPigsStoppedMoving();
            return false;
        }
        return true;
    }));
    EXPECT_TRUE(restedBeforeWin);
    Vector3 camera = Camera::main()->transform().position();
    Vector3 start = CameraController::Instance->StartingPosition();
    EXPECT_NEAR(camera.x, start.x, 0.01f);
    EXPECT_NEAR(camera.y, start.y, 0.01f);
    EXPECT_FALSE(CameraController::Instance->IsFollowing());
}

// The decision after the last bird: the pig test comes first.
TEST_F(TurnTest, TheLastBirdDecides) {
    struct Case {
        Vector2 second;
        GameState result;
    };
    for (const Case& c : {Case{kHit, GameState::Won}, Case{kUp, GameState::Lost}}) {
        rig.Open(1);
        GameObject* pig = GameObject::FindGameObjectsWithTag("Pig").at(0);
        ASSERT_EQ(BirdManager::GetLevelBirdCount(*LevelManager::Instance->GetCurrentLevel().GetComponent<Level>()), 2);
        ASSERT_NE(rig.Throw(kUp), nullptr);
        ASSERT_NE(rig.Throw(c.second), nullptr) << "a second bird comes after a miss";
        ASSERT_TRUE(rig.PlayOut());
        EXPECT_EQ(GameManager::CurrentGameState, c.result);
        EXPECT_EQ(pig->activeSelf(), c.result == GameState::Lost);
        GameController::Instance->NextLevel();
        rig.Step(30);
    }
}

}  // namespace
