/*
 * Checks what a level gives back and what it leaves behind: a retry must restore each body as it
 * was at the opening, and a win must unlock the next level and survive a restart. Snapshot records
 * the bodies when the level opens, and RetryTest compares them right after the retry and again
 * once they have settled. ButtonOpen reads the unlocked state from the map, so the game has to be
 * on the map when it is called.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameRig.h"
#include "flow/LevelButton.h"
#include "gameplay/Health.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

constexpr Vector2 kHit{-1.41f, -0.51f};  // clears level 1

// Whether the map's button of level `n` can be pressed; the map must be showing.
bool ButtonOpen(int n) {
    Button* found = nullptr;
    SceneManager::GetActiveScene().ForEachObject([&](GameObject& o) {
        // The level object bears the same number as its name, so the button component and
        // visibility decide which object is meant.
        if (o.name() == std::to_string(n) && o.GetComponent<LevelButton>() != nullptr && o.activeInHierarchy()) {
            found = o.GetComponent<Button>();
        }
    });
    EXPECT_NE(found, nullptr) << "no button for level " << n << " on the map";
    return found != nullptr && found->Interactable;
}

// A body's state at the opening. Holding the sprite through a shared pointer keeps it alive, so
// comparing pointers later really tells whether it is the same sprite.
struct BodyState {
    GameObject* object;
    Vector3 position;
    Quaternion rotation;
    float health;
    std::shared_ptr<Sprite> sprite;
};

void Snapshot(Transform& t, std::vector<BodyState>& out) {
    GameObject& o = t.gameObject();
    // Having Health is what makes an object count as a body here, and such an object must also
    // have a SpriteRenderer. Children are visited either way, so bodies nested under plain groups
    // are found.
    if (auto* h = o.GetComponent<Health>()) {
        out.push_back({&o, t.position(), t.rotation(), h->StartHealth, o.GetComponent<SpriteRenderer>()->Sprite});
    }
    for (int i = 0; i < t.childCount(); ++i) {
        Snapshot(*t.GetChild(i), out);
    }
}

TEST(RetryTest, ARetriedLevelComesBackWhole) {
    SettingsDir dir;
    GameRig rig(dir.path);
    // The bodies as the level opens, before any step settles them.
    std::vector<BodyState> start;
    rig.Open(3, [&] { Snapshot(LevelManager::Instance->GetCurrentLevel().transform(), start); });
    ASSERT_NE(rig.Throw({-1.45f, -0.4f}), nullptr);
    ASSERT_TRUE(rig.StepUntil(GameRig::TurnOver));
    int changed = 0;
    for (const BodyState& b : start) {
        // A body counts once if it is gone or has moved more than half a unit. At least three must
        // have changed, or the comparison after the retry would show little.
        changed += !b.object->activeSelf() || (b.object->transform().position() - b.position).magnitude() > 0.5f;
    }
    ASSERT_GT(changed, 2) << "the throw was meant to wreck the tower";

    // The rest of the roster goes straight up.
    while (rig.StepUntil([] { return GameRig::Decided() || GameRig::Seated(); }) && !GameRig::Decided()) {
        // Straight throws use up the remaining birds without helping to clear the level. The loop
        // ends once the result is decided or StepUntil gives up.
        ASSERT_NE(rig.Throw({0.0f, -1.1f}), nullptr);
    }
    ASSERT_TRUE(rig.PlayOut());
    GameController::Instance->RetryLevel();  // the result view's button
    for (const BodyState& b : start) {
        SCOPED_TRACE(b.object->name());
        EXPECT_TRUE(b.object->activeInHierarchy());
        // No step has run since the retry, so the limits are tight: the poses must be restored at
        // once, not reached by settling.
        EXPECT_LT((b.object->transform().position() - b.position).magnitude(), 1e-4f);
        EXPECT_LT(Quaternion::Angle(b.object->transform().rotation(), b.rotation), 0.01f);
        EXPECT_EQ(b.object->GetComponent<Health>()->StartHealth, b.health);
        EXPECT_EQ(b.object->GetComponent<SpriteRenderer>()->Sprite, b.sprite);
    }
    // The closed level gave its bodies back; they are made again, solid, and the tower stands once more.
    rig.Step(60);
    for (const BodyState& b : start) {
        SCOPED_TRACE(b.object->name());
        Vector3 at = b.object->transform().position();
        // This finds any collider at the body's centre, so it shows that something solid is there
        // again.
        EXPECT_NE(Physics2D::OverlapPoint({at.x, at.y}), nullptr);
        EXPECT_LT((at - b.position).magnitude(), 0.1f);  // settled, not fallen
    }
}

TEST(ProgressTest, AWonLevelUnlocksTheNextOneAndStaysWonAfterARestart) {
    SettingsDir dir;
    {
        // The first rig ends with this block, so the second one below can know of the win only
        // through the stored data.
        GameRig rig(dir.path);
        GameController::Instance->Play(1);
        rig.Step();
        EXPECT_TRUE(ButtonOpen(1)) << "the first level of an episode is always open";
        EXPECT_FALSE(ButtonOpen(2));
        rig.Open(1);
        ASSERT_NE(rig.Throw(kHit), nullptr);
        ASSERT_TRUE(rig.PlayOut());
        ASSERT_EQ(GameManager::CurrentGameState, GameState::Won);
        // NextLevel leads back to the map, where the buttons can be read.
        GameController::Instance->NextLevel();
        rig.Step();
        EXPECT_TRUE(ButtonOpen(2));
        EXPECT_FALSE(ButtonOpen(3));
    }
    // A new program on the same data folder.
    GameRig again(dir.path);
    // Reads the stored result of level 1, which is 1 after the win.
    EXPECT_EQ(LevelManager::LoadLevel(1), 1);
    GameController::Instance->Play(1);
    again.Step();
    EXPECT_TRUE(ButtonOpen(1));
    EXPECT_TRUE(ButtonOpen(2));
    EXPECT_FALSE(ButtonOpen(3));
}

}  // namespace
