/*
 * Checks that opening a level leaves exactly one level in play, with its own pigs and one line of
 * birds, whichever way and however quickly it is opened. Both tests drive the game through a
 * GameRig on a fresh settings folder and then call ExpectOpenedOnce. That check reads the game's
 * shared instances, so a rig must be alive and a level current when it runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameRig.h"
#include "GameSetup.h"
#include "flow/Level.h"
#include "gameplay/BirdManager.h"
#include "platform/ui/RectTransform.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

int ActiveTagged(const char* tag) {
    int n = 0;
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
        // Asks for activeInHierarchy, so an object whose own flag is set but whose level is hidden
        // does not count.
        n += g->activeInHierarchy() ? 1 : 0;
    }
    return n;
}

// What a level that opened once looks like: its own objects only, and a roster of its counts lined up at the
// spawn point, nothing left behind at the origin.
void ExpectOpenedOnce(int n) {
    GameObject& level = LevelManager::Instance->GetCurrentLevel();
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(level.name(), std::to_string(n));
    int shown = 0;
    for (GameObject* other : LevelManager::Instance->levels()) {
        shown += other->activeSelf() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1) << "levels on screen";
    EXPECT_TRUE(level.activeSelf());
    int ownPigs = 0;
    for (GameObject* pig : GameObject::FindGameObjectsWithTag("Pig")) {
        ownPigs += pig->activeInHierarchy() && pig->transform().IsChildOf(&level.transform()) ? 1 : 0;
    }
    // If the pigs of another level were still showing, the total would exceed the level's own
    // count.
    EXPECT_EQ(ActiveTagged("Pig"), ownPigs);
    const int birds = BirdManager::GetLevelBirdCount(*level.GetComponent<Level>());
    const auto& roster = BirdManager::Instance->GetCurrentLevelBirds();
    EXPECT_EQ(static_cast<int>(roster.size()), birds);
    // The roster may have the right size while extra birds stand in the scene, so tagged birds are
    // counted as well.
    EXPECT_EQ(ActiveTagged("Bird"), birds);
    Vector3 spawn = BirdManager::Instance->BirdSpawn->transform().position();
    for (GameObject* bird : roster) {
        // Only the height is compared, because birds in a line differ in x.
        EXPECT_NEAR(bird->transform().position().y, spawn.y, 1e-3f) << bird->name() << " is not in the line";
    }
    EXPECT_EQ(GameManager::CurrentGameState, GameState::Start);
}

Vector2 ScreenCentre(const char* path) {
    GameObject* go = GameObject::Find(path);
    EXPECT_NE(go, nullptr) << path;
    Vector3 c[4];
    go->GetComponent<RectTransform>()->GetWorldCorners(c);
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre. It is used as a tap
    // position unchanged, which relies on the canvas measuring in screen units.
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// Two quick taps on the confirmation panel's Play button: the second lands while the panel hides.
TEST(OpeningTest, ADoubleTapOnPlayOpensTheLevelOnce) {
    for (int n : {1, 16}) {
        SCOPED_TRACE("level " + std::to_string(n));
        SettingsDir dir;
        GameRig rig(dir.path);
        GameController::Instance->Play(1);
        rig.Step();
        LevelManager::Instance->SelectLevel(n, std::to_string(n));
        // The panel gets time to appear before its button's position is read.
        rig.Step(30);
        Vector2 play = ScreenCentre("/UI/ConfirmationView/PlayBtn");
        rig.Tap(play);
        // Had the panel gone already, the second tap would land on nothing and the test would
        // prove nothing.
        ASSERT_TRUE(GameObject::Find("/UI/ConfirmationView")->activeSelf()) << "the panel hid before the second tap";
        rig.Tap(play);
        rig.Step(20);
        ExpectOpenedOnce(n);
    }
}

// However a level is opened while another is in play, the one in play is left first.
TEST(OpeningTest, OpeningALevelDuringAnotherLeavesTheFirst) {
    // One route to a level. The callback also runs the steps that the route needs, so the level is
    // open when it returns.
    struct Way {
        const char* name;
        std::function<void(GameRig&, int)> open;
    };
    const Way ways[] = {{"at once (--level, open-level)",
                         [](GameRig& rig, int n) {
                             OpenLevelAtOnce(n);
                             rig.Step(20);
                         }},
                        {"through the map", [](GameRig& rig, int n) {
                             GameController::Instance->NextLevel();
                             rig.Step();
                             LevelManager::Instance->SelectLevel(n, std::to_string(n));
                             rig.Step(20);
                             LevelManager::Instance->PlayLevel();
                             rig.Step(20);
                         }}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SettingsDir dir;
        GameRig rig(dir.path);
        rig.Open(1);
        // With a bird already seated, the switch happens in the middle of a turn and not on an
        // untouched level.
        ASSERT_NE(rig.SeatBird(), nullptr);
        way.open(rig, 2);
        ExpectOpenedOnce(2);
        // The second call opens level 2 on top of itself, which must not double its roster either.
        way.open(rig, 2);
        ExpectOpenedOnce(2);
        ASSERT_NE(rig.Throw({-1.4f, -0.5f}), nullptr) << "the reopened level plays";
    }
}

}  // namespace
