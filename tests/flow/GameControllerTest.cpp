/*
 * Walks the player's way through maps, levels, pause and results by calling the controller and the
 * level manager directly, without taps. After each move the tests compare which views are active,
 * whether the turn loop runs, and what was stored, reported, played or drawn. Open is the common
 * way in: the episode's map, then the choice of a level, then play. Clips and music fades are
 * waited out in the world's time, but the preparing of background pictures in real time.
 */
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <stdexcept>
#include <string>
#include <vector>

#include "flow/BackgroundController.h"
#include "flow/FlowRig.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Analytics.h"
#include "runtime/AudioUtility.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;

namespace {

// Every object of the level, the level root included.
std::vector<GameObject*> Subtree(GameObject* root) {
    // Each object has one transform, so collecting transforms collects the objects. The true asks
    // for inactive ones as well; without them AllActive could not find what it looks for.
    std::vector<Transform*> all;
    root->GetComponentsInChildren<Transform>(all, true);
    std::vector<GameObject*> out;
    for (Transform* t : all) {
        out.push_back(&t->gameObject());
    }
    return out;
}

// Looks at each object's own flag, so one hidden brick deep in the level is enough for false, even
// under active parents.
bool AllActive(GameObject* root) {
    for (GameObject* g : Subtree(root)) {
        if (!g->activeSelf()) {
            return false;
        }
    }
    return true;
}

// Counts only the direct children of the captions object that are switched on themselves.
int CaptionsShown(GameRig& rig) {
    int n = 0;
    for (Transform* t : rig.captions->transform().children()) {
        n += t->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
}

struct GameControllerTest : ::testing::Test {
    GameRig rig;

    // From the start view through episode `level`'s map and the confirmation panel into the level.
    void Open(int level) {
        // Levels count from 1, so one is taken off before the division; otherwise the last level
        // of an episode would open the next episode's map. Level 1 gives 0 + 1 = 1, and level 29,
        // used below, gives 2.
        rig.controller->Play((level - 1) / LevelManager::EpisodeLevels + 1);
        rig.levels->SelectLevel(level, std::to_string(level));
        rig.levels->PlayLevel();
        rig.world.Step();
    }
};

TEST_F(GameControllerTest, SceneStartsOnTheStartViewWithTheTurnLoopOff) {
    EXPECT_EQ(GameController::Instance.get(), rig.controller);
    EXPECT_TRUE(rig.startView->activeSelf());
    EXPECT_FALSE(rig.gameView->activeSelf());
    EXPECT_FALSE(rig.pauseBtn->activeSelf());
    EXPECT_FALSE(rig.turnLoop->enabled());
    // Episodes count from 1, so 0 means that none has been chosen yet.
    EXPECT_EQ(rig.controller->CurrentEpisode(), 0);
}

TEST_F(GameControllerTest, PlayShowsOnlyThatEpisodesMapAndReturnHomeGoesBack) {
    rig.controller->Play(1);
    // Called with no return home in between, so the second call itself has to hide the map of the
    // first.
    rig.controller->Play(2);
    EXPECT_EQ(rig.controller->CurrentEpisode(), 2);
    EXPECT_FALSE(rig.maps[0]->activeSelf());
    EXPECT_TRUE(rig.maps[1]->activeSelf());
    EXPECT_TRUE(rig.mapReturn->activeSelf());
    EXPECT_FALSE(rig.startView->activeSelf());
    rig.controller->ReturnHome();
    EXPECT_FALSE(rig.maps[1]->activeSelf());
    EXPECT_FALSE(rig.mapReturn->activeSelf());
    EXPECT_TRUE(rig.startView->activeSelf());
}

TEST_F(GameControllerTest, OpeningALevelStartsTheTurnLoopOverTheWholeLevel) {
    Open(2);
    EXPECT_EQ(rig.levels->CurrentLevel(), 2);
    EXPECT_FALSE(rig.maps[0]->activeSelf());
    EXPECT_TRUE(rig.gameView->activeSelf());
    EXPECT_TRUE(rig.pauseBtn->activeSelf());
    EXPECT_TRUE(rig.turnLoop->enabled());
    // The arrays count from 0, so level 2 is levelObjects[1].
    EXPECT_TRUE(AllActive(rig.levelObjects[1]));  // the designer-hidden object too
    EXPECT_FALSE(rig.levelObjects[0]->activeSelf());
    EXPECT_EQ(CaptionsShown(rig), 1);
    EXPECT_EQ(rig.confirmationText->Value, "PLAY LEVEL 2");
}

// Both cases run on one rig, and the loss has to come first: it expects no stars and no events,
// which would no longer hold once the win had been stored and reported.
TEST_F(GameControllerTest, AFinishedLevelShowsItsResultAndOnlyAWinIsStoredAndReported) {
    struct Case {
        bool won;
        // A pointer to a member, because the table names a view and the rig is only joined to it
        // in the check below.
        GameObject* GameRig::*view;
        int stored;
        std::size_t events;
    } cases[] = {{false, &GameRig::lose, 0, 0}, {true, &GameRig::win, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.won ? "won" : "lost");
        Open(3);
        c.won ? rig.controller->Win() : rig.controller->Lose();
        EXPECT_TRUE((rig.*c.view)->activeSelf());
        EXPECT_TRUE(rig.gameOver->activeSelf());
        EXPECT_FALSE(rig.gameView->activeSelf());
        EXPECT_FALSE(rig.pauseBtn->activeSelf());
        EXPECT_FALSE(rig.turnLoop->enabled());
        EXPECT_FALSE(rig.levelObjects[2]->activeSelf());
        // The level number is padded to three digits in the key. After the loss the key gives 0,
        // after the win 1.
        EXPECT_EQ(PlayerPrefs::GetInt("Level.003.StarsCount"), c.stored);
        std::vector<AnalyticsEvent> events = Analytics::Events();
        ASSERT_EQ(events.size(), c.events);
        if (c.won) {
            EXPECT_EQ(events[0].name, "level_complete");
            // The get throws if the parameter is stored as another type, so this checks the type
            // as well as the number.
            EXPECT_EQ(std::get<std::int64_t>(events[0].parameters.at("level")), 3);
        }
        // Back to the map, so that the next round opens its level from the same place.
        rig.controller->NextLevel();
    }
}

TEST_F(GameControllerTest, RetryBringsBackEveryDestroyedBodyAndClearsTheResult) {
    for (bool won : {false, true}) {
        SCOPED_TRACE(won ? "after a win" : "after a loss");
        Open(1);
        GameObject* level = rig.levelObjects[0];
        // Switching objects off stands for their destruction in play. The brick is a direct child
        // and the pig lies one level deeper, so a retry that restored only direct children would
        // fail here.
        level->transform().Find("Brick")->gameObject().SetActive(false);
        level->transform().Find("Tower")->Find("Pig")->gameObject().SetActive(false);
        won ? rig.controller->Win() : rig.controller->Lose();
        // Ending hides the level only: what was destroyed stays so until the next play.
        EXPECT_FALSE(level->transform().Find("Brick")->gameObject().activeSelf());
        rig.controller->RetryLevel();
        EXPECT_TRUE(AllActive(level));
        EXPECT_FALSE(rig.gameOver->activeSelf());
        EXPECT_FALSE(rig.win->activeSelf());
        EXPECT_FALSE(rig.lose->activeSelf());
        EXPECT_TRUE(rig.gameView->activeSelf());
        EXPECT_TRUE(rig.turnLoop->enabled());
        // The retried level is still running, so it is ended and left before the next round opens
        // it again.
        rig.controller->Lose();
        rig.controller->NextLevel();
    }
}

TEST_F(GameControllerTest, NextLevelAfterAWinReturnsToTheMapWithTheNextLevelOpen) {
    Open(4);
    ASSERT_FALSE(rig.ButtonOf(5)->Interactable);  // computed when the map was first shown
    rig.controller->Win();
    rig.controller->NextLevel();
    EXPECT_TRUE(rig.maps[0]->activeSelf());
    EXPECT_TRUE(rig.mapReturn->activeSelf());
    EXPECT_FALSE(rig.gameOver->activeSelf());
    EXPECT_FALSE(rig.win->activeSelf());
    EXPECT_TRUE(rig.ButtonOf(5)->Interactable);
    // One win opens one level: 5 can be chosen, 6 still cannot.
    EXPECT_FALSE(rig.ButtonOf(6)->Interactable);
    // The player lands on the map; level 5 may be chosen but has not been started.
    EXPECT_FALSE(rig.levelObjects[4]->activeSelf());
    EXPECT_FALSE(rig.turnLoop->enabled());
}

TEST_F(GameControllerTest, PauseSurvivesTheEndOfALevelUntilUnPause) {
    Open(1);
    rig.controller->Pause();
    EXPECT_TRUE(rig.controller->IsPaused());
    EXPECT_TRUE(rig.pauseView->activeSelf());
    EXPECT_FALSE(rig.pauseBtn->activeSelf());
    // Neither the loss nor the retry may lift the pause; only the call to UnPause below does.
    rig.controller->Lose();
    rig.controller->RetryLevel();
    EXPECT_TRUE(rig.controller->IsPaused());
    EXPECT_TRUE(rig.pauseView->activeSelf());
    rig.controller->UnPause();
    EXPECT_FALSE(rig.controller->IsPaused());
    // The button is back at once, while the pause view stays until its clip has ended.
    EXPECT_TRUE(rig.pauseBtn->activeSelf());
    rig.world.StepSeconds(0.3);  // the hide clip runs out
    EXPECT_FALSE(rig.pauseView->activeSelf());
}

TEST_F(GameControllerTest, LeavingALevelGoesToTheMapAndStoresNothing) {
    Open(2);
    rig.controller->Pause();
    // Leaving lifts the pause by itself, with no call to UnPause, though the pause view still
    // needs its clip to disappear.
    rig.controller->LeaveLevel();
    EXPECT_FALSE(rig.controller->IsPaused());
    EXPECT_FALSE(rig.gameView->activeSelf());
    EXPECT_FALSE(rig.pauseBtn->activeSelf());
    EXPECT_TRUE(rig.maps[0]->activeSelf());
    EXPECT_FALSE(rig.levelObjects[1]->activeSelf());
    EXPECT_FALSE(rig.turnLoop->enabled());
    EXPECT_FALSE(rig.gameOver->activeSelf());
    // Asks for the key and not its value, since a stored 0 would read like no entry.
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.002.StarsCount"));
    EXPECT_TRUE(Analytics::Events().empty());
    rig.world.StepSeconds(0.3);
    EXPECT_FALSE(rig.pauseView->activeSelf());
}

TEST_F(GameControllerTest, PlayingALevelWithoutALevelObjectFailsBeforeAnythingOpens) {
    rig.controller->Play(1);
    // Choosing a level that has no object is accepted; it is PlayLevel that throws.
    rig.levels->SelectLevel(99, "99");
    EXPECT_THROW(rig.levels->PlayLevel(), std::runtime_error);
    // No game view and no turn loop without birds, which would lose a level that is not there.
    EXPECT_FALSE(rig.gameView->activeSelf());
    EXPECT_FALSE(rig.turnLoop->enabled());
    EXPECT_EQ(CaptionsShown(rig), 0);
}

TEST_F(GameControllerTest, MenuMusicOnTheMapsGameMusicInTheLevelUntilThePlayerGoesOn) {
    AudioSource& music = *AudioUtility::Instance()->gameObject().GetComponent<AudioSource>();
    const auto menu = rig.controller->MainMenuMusic[0];
    const auto& game = rig.controller->GameMusic;
    auto settle = [&] { rig.world.StepSeconds(2.2); };  // a fade out and a fade in
    settle();
    EXPECT_EQ(music.Clip, menu);
    Open(1);
    settle();
    // Either of the two game clips may be picked, so the one that plays is remembered. The check
    // after the loss then shows that it was kept and not picked anew.
    const auto levelClip = music.Clip;
    EXPECT_TRUE(levelClip == game[0] || levelClip == game[1]);
    rig.controller->Lose();
    settle();
    EXPECT_EQ(music.Clip, levelClip);  // the result views keep the level's music
    rig.controller->NextLevel();
    settle();
    EXPECT_EQ(music.Clip, menu);
    rig.controller->ReturnHome();
    // Half a second falls inside the 2.2 seconds that a change of music takes, so a fade started
    // by the return would show as a lower volume.
    rig.world.StepSeconds(0.5);
    EXPECT_EQ(music.Volume, 1.0f);  // no fade: the music is kept
    rig.controller->Play(1);
    rig.levels->SelectLevel(1, "1");
    rig.levels->PlayLevel();
    settle();
    EXPECT_NE(music.Clip, menu);
    rig.controller->LeaveLevel();
    settle();
    EXPECT_EQ(music.Clip, menu);
}

// An episode with music of its own plays it in its levels; the others keep the shared list.
TEST_F(GameControllerTest, AnEpisodesOwnMusicPlaysInItsLevels) {
    AudioSource& music = *AudioUtility::Instance()->gameObject().GetComponent<AudioSource>();
    auto* backgrounds = rig.world.Create("Backgrounds")->AddComponent<BackgroundController>();
    const auto own = AudioClip::Create("episode2", 441, 1, 44100);
    // Each entry holds an episode, its background objects and its music. Episode 2 has two entries
    // with the clip only in the second, so a search that stopped at the first would miss it.
    backgrounds->Episodes = {{1, {}, {}}, {2, {}, {}}, {2, {}, {own}}};
    const auto& game = rig.controller->GameMusic;
    Open(29);
    rig.world.StepSeconds(2.2);
    EXPECT_EQ(music.Clip, own);
    rig.controller->LeaveLevel();
    // Episode 1 has an entry too, but its music list is empty, which must lead back to the shared
    // list.
    Open(1);
    rig.world.StepSeconds(2.2);
    EXPECT_TRUE(music.Clip == game[0] || music.Clip == game[1]);
}

// Every map stands over its own episode's background, not over whichever was shown last; the others let their
// pictures go, and the episode's own stay ready for its levels.
TEST_F(GameControllerTest, EachMapShowsItsOwnEpisodesBackground) {
    // The process number keeps test runs at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("krovnik-backgrounds-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    Texture::SetPreparing(true);
    // Writes a 64 by 32 picture of one colour to a file, loads it back as a texture and hangs it
    // on a new object. The surface is only needed for the saving and is freed here.
    auto layer = [&](const char* name) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 30, 90, 200, 255));
        const auto file = dir / name;
        EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
        GameObject* obj = rig.world.Create(name);
        obj->AddComponent<SpriteRenderer>()->Sprite = Sprite::Create(Texture::Load(file));
        return obj;
    };
    GameObject* first = layer("first.png");
    GameObject* second = layer("second.png");
    // Starts hidden, so the first switch to episode 2 has to change both objects.
    second->SetActive(false);
    auto* backgrounds = rig.world.Create("Backgrounds")->AddComponent<BackgroundController>();
    backgrounds->Episodes = {{1, {first}, {}}, {2, {second}, {}}};
    // The sprites keep the textures alive, so these references hold for the whole test. What comes
    // and goes is whether a picture is prepared.
    Texture& firstPicture = *first->GetComponent<SpriteRenderer>()->Sprite->texture;
    Texture& secondPicture = *second->GetComponent<SpriteRenderer>()->Sprite->texture;
    // Waits up to 5000 times one millisecond without stepping the world, so the preparing must go
    // on without frames. On a timeout it returns false and leaves the failure to the caller.
    auto waitPrepared = [](const Texture& t) {
        for (int i = 0; i < 5000 && !t.prepared(); ++i) {
            SDL_Delay(1);
        }
        return t.prepared();
    };
    // The first picture has to be ready before the switch; otherwise finding it unprepared
    // afterwards would not show that it was let go.
    backgrounds->PrepareEpisode(1);
    ASSERT_TRUE(waitPrepared(firstPicture));
    rig.controller->Play(2);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(waitPrepared(secondPicture));
    EXPECT_FALSE(firstPicture.prepared());
    rig.controller->ReturnHome();
    rig.controller->Play(1);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(waitPrepared(firstPicture));
    rig.controller->ReturnHome();
    rig.controller->Play(2);
    // Level 29 is in episode 2, so going from the map into the level must keep the second
    // background and its picture.
    rig.levels->SelectLevel(29, "29");
    rig.levels->PlayLevel();
    rig.world.Step();
    EXPECT_FALSE(first->activeSelf());
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(firstPicture.prepared());
    EXPECT_TRUE(waitPrepared(secondPicture));
    // The switch is static and outlasts the rig, so it is turned off for the tests that follow.
    Texture::SetPreparing(false);
    std::filesystem::remove_all(dir);
}

}  // namespace
