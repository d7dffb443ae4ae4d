/*
 * Follows whole turns through a GameRig: when a win is declared, how the background moves with the
 * camera, and how the last bird decides the level. The tests step the game themselves and watch
 * shared state such as the game state and the main camera between steps. Each test gets a new
 * fixture, so no progress carries over from one to another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GameRig.h"
#include "flow/Level.h"
#include "gameplay/BirdManager.h"
#include "gameplay/CameraController.h"
#include "gameplay/GameManager.h"
#include "gameplay/ParallaxScrolling.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

// Level 1: one pig on a plank. Pulls from the middle of the bands: one hits it, one throws straight up.
constexpr Vector2 kHit{-1.41f, -0.51f};
constexpr Vector2 kUp{0.0f, -1.1f};

struct TurnTest : ::testing::Test {
    // Declared before the rig, which needs its path, and therefore destroyed after it.
    SettingsDir dir;
    GameRig rig{dir.path};
};

TEST_F(TurnTest, AHitPigIsGoneButTheLevelIsWonOnlyOnceAllRestsAndTheCameraIsBack) {
    rig.Open(1);
    std::vector<GameObject*> pigs = GameObject::FindGameObjectsWithTag("Pig");
    ASSERT_EQ(pigs.size(), 1u);
    // The pointer is kept from before the throw, so the pig's active flag can still be read once
    // it is gone.
    GameObject* pig = pigs[0];
    ASSERT_NE(rig.Throw(kHit), nullptr);
    // Waits at most 300 steps, so a miss fails here and not in the later checks.
    ASSERT_TRUE(rig.StepUntil([&] { return !pig->activeSelf(); }, 60 * 5)) << "the throw missed the pig";
    EXPECT_NE(GameManager::CurrentGameState, GameState::Won) << "won while the bird still flies";

    bool restedBeforeWin = false;
    ASSERT_TRUE(rig.StepUntil([&] {
        if (GameManager::CurrentGameState != GameState::Won) {
            // Overwritten at each step before the win, so what remains is the state of the very
            // last one. Movement earlier in the turn does not matter.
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

// Frame by frame through a whole turn, the camera's return included: every layer moves by its share of the
// camera's step in the same frame (no standing still, no catching up later) and the sky keeps covering the view.
TEST_F(TurnTest, BackgroundLayersFollowTheCameraInEveryFrameOfItsReturn) {
    rig.Open(1);
    std::vector<ParallaxScrolling*> layers;
    for (const char* name : {"Sky", "Far", "Mid", "Near"}) {
        GameObject* layer = GameObject::Find(std::string("/Backgrounds/Episode1/") + name);
        ASSERT_NE(layer, nullptr) << name;
        layers.push_back(layer->GetComponent<ParallaxScrolling>());
        ASSERT_NE(layers.back(), nullptr) << name;
    }
    auto* sky = layers[0]->GetComponent<SpriteRenderer>();
    ASSERT_NE(sky, nullptr);
    ASSERT_NE(rig.Throw(kHit), nullptr);

    // The starting positions are read after the throw, so the first difference covers exactly one
    // step.
    Transform& cam = Camera::main()->transform();
    float camX = cam.position().x;
    std::vector<float> layerX;
    for (ParallaxScrolling* l : layers) {
        layerX.push_back(l->transform().position().x);
    }
    int returnFrames = 0;
    for (int frame = 0; frame < 60 * 30 && !GameRig::Decided(); ++frame) {
        rig.Step();
        float dc = cam.position().x - camX;
        camX = cam.position().x;
        // Counts the steps in which the camera moves left, which is its way back to the slingshot;
        // the small threshold ignores rounding noise.
        returnFrames += dc < -1e-4f ? 1 : 0;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            float dl = layers[i]->transform().position().x - layerX[i];
            layerX[i] = layers[i]->transform().position().x;
            // A layer moves by the camera's step divided by its factor: with a factor of 4, a
            // camera step of -0.2 moves the layer by -0.05. The comparison is made per step
            // because a sum over the whole turn would hide a layer that lags and then catches up.
            ASSERT_NEAR(dl, dc / layers[i]->ParallaxFactor, 1e-3f)
                << layers[i]->name() << " in frame " << frame << " (camera at " << camX << ")";
        }
        Bounds view = Camera::main()->viewBounds();
        ASSERT_LE(sky->bounds().min().x, view.min().x) << "a strip of no sky at the left in frame " << frame;
        ASSERT_GE(sky->bounds().max().x, view.max().x) << "a strip of no sky at the right in frame " << frame;
    }
    EXPECT_TRUE(GameRig::Decided());
    // A camera that stood still would satisfy each check above with zero against zero, so the
    // return itself must be shown to have happened.
    EXPECT_GT(returnFrames, 10) << "the camera never came back";
}

// The decision after the last bird: the pig test comes first.
TEST_F(TurnTest, TheLastBirdDecides) {
    struct Case {
        Vector2 second;
        GameState result;
    };
    // Both rounds miss with the first bird. Hitting with the second wins and the pig is gone;
    // missing again loses and the pig is still there.
    for (const Case& c : {Case{kHit, GameState::Won}, Case{kUp, GameState::Lost}}) {
        rig.Open(1);
        GameObject* pig = GameObject::FindGameObjectsWithTag("Pig").at(0);
        // The case rests on level 1 having exactly two birds, which makes the second throw the
        // last.
        ASSERT_EQ(BirdManager::GetLevelBirdCount(*LevelManager::Instance->GetCurrentLevel().GetComponent<Level>()), 2);
        ASSERT_NE(rig.Throw(kUp), nullptr);
        ASSERT_NE(rig.Throw(c.second), nullptr) << "a second bird comes after a miss";
        ASSERT_TRUE(rig.PlayOut());
        EXPECT_EQ(GameManager::CurrentGameState, c.result);
        EXPECT_EQ(pig->activeSelf(), c.result == GameState::Lost);
        // Both cases share one rig, so the game goes back to the map before level 1 is opened
        // again.
        GameController::Instance->NextLevel();
        rig.Step(30);
    }
}

}  // namespace
