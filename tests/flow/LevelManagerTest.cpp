/*
 * Google Test cases that drive level locking, level maps, score and star rules and the level
 * confirmation panel through a simulated world. The fixtures assemble a small scene, step it, then
 * change saved values or the current level and read the result back from buttons, sprites and
 * transforms. Saved integers are the shared state: a win stores a count under a level's key, and
 * the lock rules read the previous level's count when a map is shown. Tests that check locks after
 * a change therefore save first and show the map afterwards.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "flow/FlowRig.h"
#include "flow/Level.h"
#include "flow/LevelButtonLook.h"
#include "flow/LevelMap.h"
#include "flow/UnlockLevels.h"
#include "platform/content/Prefab.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::SettingsDir;
using krovnik::test::TestWorld;

namespace {

// Both classes are checked against the same strings because the unlocking tool writes keys that
// the level manager later reads. Three digits is a minimum width: 1000 keeps all four, and -5
// becomes -005 with the sign outside the padding.
TEST(LevelKeyTest, NumberIsPaddedToThreeDigits) {
    struct Case {
        int level;
        const char* key;
    } cases[] = {{1, "Level.001.StarsCount"},
                 {29, "Level.029.StarsCount"},
                 {0, "Level.000.StarsCount"},
                 {1000, "Level.1000.StarsCount"},
                 {-5, "Level.-005.StarsCount"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelManager::GetLevelKey(c.level), c.key);
        EXPECT_EQ(UnlockLevels::GetLevelKey(c.level), c.key);
    }
}

// Large scores are cut, not rounded, so 1,999,999 reads 1.9M and never claims 2M. A zero decimal
// is dropped (1M), and so is the decimal after three whole digits: 999,999,999 reads 999M while
// 12,345,678 reads 12.3M.
TEST(LevelButtonLookTest, AnyBestScoreKeepsToOneShortLine) {
    struct Case {
        int best;
        const char* text;
    } cases[] = {{7, "7"},
                 {999'999, "999,999"},
                 {1'000'000, "1M"},
                 {1'999'999, "1.9M"},
                 {12'345'678, "12.3M"},
                 {999'999'999, "999M"},
                 {1'000'000'000, "1B"},
                 {INT_MAX, "2.1B"}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelButtonLook::BestText(c.best), c.text) << c.best;
    }
}

// A level manager over 60 levels (episodes of 28, 28 and 4) and one map holding a button per level.
struct LevelLocksTest : ::testing::Test {
    // Must stay declared before world, which is constructed from its path; members are initialised
    // in declaration order.
    SettingsDir data;
    TestWorld world{data.path};
    // Three separate sprites, because the look test compares shared pointers and could not tell
    // the states apart if two buttons shared one.
    std::shared_ptr<Sprite> openSprite = Sprite::Create(Texture::Solid(1, 1, {0, 0, 255, 255}));
    std::shared_ptr<Sprite> wonSprite = Sprite::Create(Texture::Solid(1, 1, {255, 215, 0, 255}));
    std::shared_ptr<Sprite> lockedSprite = Sprite::Create(Texture::Solid(1, 1, {128, 128, 128, 255}));
    // Null until Build runs, so each test has to call Build before it touches levels or map.
    LevelManager* levels = nullptr;
    GameObject* map = nullptr;

    // Assembles everything under an inactive scene, so the root, sprites and labels are in place
    // before the hierarchy becomes active. The flag decides whether the buttons become active
    // together with the scene or only later, through Open.
    void Build(bool mapShownAtLoad) {
        GameObject* scene = world.Create("Scene");
        scene->SetActive(false);
        GameObject* root = world.Create("Levels", scene);
        krovnik::test::MakeLevels(world, root, 60);
        levels = world.Create("LevelManager", scene)->AddComponent<LevelManager>();
        levels->LevelsRoot = root;
        map = world.Create("Map", scene);
        for (int n = 1; n <= 60; ++n) {
            GameObject* b = world.Create(std::to_string(n).c_str(), map);
            b->AddComponent<Image>();
            b->AddComponent<Button>();
            b->AddComponent<LevelButton>();
            auto* look = b->AddComponent<LevelButtonLook>();
            look->OpenSprite = openSprite;
            look->WonSprite = wonSprite;
            look->LockedSprite = lockedSprite;
            world.Create("Label", b)->AddComponent<Text>();
        }
        map->SetActive(mapShownAtLoad);
        scene->SetActive(true);
        world.Step();
    }
    // Hides the map first so that showing it is a real change even when it was already visible.
    // Button locks are refreshed by that change, not by a new saved value.
    std::set<int> Open() {
        map->SetActive(false);
        map->SetActive(true);
        return Interactable();
    }
    // Reads the buttons as they stand, without causing a refresh. Each child of the map must have
    // a Button and a numeric name, since the component is dereferenced and the name goes through
    // std::stoi.
    std::set<int> Interactable() const {
        std::set<int> out;
        for (Transform* t : map->transform().children()) {
            if (t->gameObject().GetComponent<Button>()->Interactable) {
                out.insert(std::stoi(t->gameObject().name()));
            }
        }
        return out;
    }
};

// With episodes of 28, 28 and 4 levels the first levels are 1, 28 + 1 = 29 and 56 + 1 = 57. They
// open with nothing saved, and number 0 also counts as not locked.
TEST_F(LevelLocksTest, FreshDeviceOpensTheFirstLevelOfEachEpisode) {
    Build(false);
    EXPECT_EQ(levels->GetNumberOfLevels(), 60);
    EXPECT_EQ(Open(), (std::set<int>{1, 29, 57}));
    EXPECT_FALSE(levels->IsLevelLocked(0));
    EXPECT_FALSE(levels->IsLevelLocked(1));
    EXPECT_TRUE(levels->IsLevelLocked(2));
}

TEST_F(LevelLocksTest, ButtonsShownBeforeTheListIsBuiltStillOpenEveryEpisode) {
    Build(true);
    // Uses Interactable because Open would hide and show the map again, and that refresh would
    // mask buttons left wrong by the first showing.
    EXPECT_EQ(Interactable(), (std::set<int>{1, 29, 57}));
}

TEST_F(LevelLocksTest, AWonLevelOpensTheNextWhenTheMapIsShownAgain) {
    Build(false);
    Open();
    // Win saves under the current level, so the level has to be chosen first; here that gives key
    // 005 and later opens level 6.
    levels->SetCurrentLevel(5);
    levels->Win();
    EXPECT_EQ(PlayerPrefs::GetInt("Level.005.StarsCount"), 1);
    EXPECT_EQ(Interactable(), (std::set<int>{1, 29, 57}));  // not before the map is shown again
    EXPECT_EQ(Open(), (std::set<int>{1, 6, 29, 57}));
}

TEST_F(LevelLocksTest, ButtonsLookWonOpenOrLockedWithTheNumberHiddenWhenLocked) {
    Build(false);
    levels->SetCurrentLevel(1);
    levels->Win();
    Open();
    auto button = [&](const char* n) { return &map->transform().Find(n)->gameObject(); };
    struct Case {
        const char* level;
        std::shared_ptr<Sprite> sprite;
        bool numberShown;
    };
    // One case per state: 1 is won, 2 opens because 1 is won, 3 stays locked because 2 is not, and
    // 29 is open as the first of its episode.
    for (const Case& c : {Case{"1", wonSprite, true}, Case{"2", openSprite, true}, Case{"3", lockedSprite, false},
                          Case{"29", openSprite, true}}) {
        GameObject* b = button(c.level);
        EXPECT_EQ(b->GetComponent<Image>()->Sprite, c.sprite) << "level " << c.level;
        EXPECT_EQ(b->GetComponentInChildren<Text>(true)->enabled(), c.numberShown) << "level " << c.level;
    }
}

// Only a count a win or the unlocking tool could have written opens the next level.
TEST_F(LevelLocksTest, OnlyAStoredCountOfOneToThreeCountsAsWon) {
    Build(false);
    // The levels are spaced so that no case's next level is itself a case or starts an episode.
    // Level 41, for example, can open only through the count stored for 40.
    struct Case {
        int level, value;
        bool nextOpen;
    } cases[] = {{10, 3, true},   {20, 1, true},  {22, 2, true},        {40, 0, false},
                 {44, -1, false}, {46, 4, false}, {48, INT_MAX, false}, {50, INT_MIN, false}};
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(LevelManager::GetLevelKey(c.level), c.value);
    }
    const std::set<int> open = Open();
    for (const Case& c : cases) {
        EXPECT_EQ(open.count(c.level + 1) == 1, c.nextOpen) << "level " << c.level + 1;
    }
}

TEST_F(LevelLocksTest, UnlockToolWritesTheKeyOfTheLevelBefore) {
    Build(false);
    auto* tool = world.Create("Tool")->AddComponent<UnlockLevels>();
    struct Case {
        int level, count;
        const char* key;  // null: nothing written
    } cases[] = {{10, 20, "Level.009.StarsCount"}, {21, 20, nullptr}, {1, 20, "Level.000.StarsCount"}};
    for (const Case& c : cases) {
        // Cleared for each case, otherwise a key written by the previous case would be counted
        // against this one.
        PlayerPrefs::DeleteAll();
        tool->Level = c.level;
        tool->LevelCount = c.count;
        tool->UnlockLevel();
        // Scanning 0 to 30 shows that the tool wrote the one expected key and left its neighbours
        // alone; a missing key reads as 0. Level 10 of 20 must leave 3 under 009 only, while level
        // 21 of 20 is out of range and writes nothing.
        for (int n = 0; n <= 30; ++n) {
            // The null test has to come first, since a string must not be compared with a null
            // pointer.
            const bool expected = c.key != nullptr && LevelManager::GetLevelKey(n) == c.key;
            EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::GetLevelKey(n)), expected ? 3 : 0) << "level " << n;
        }
    }
    PlayerPrefs::DeleteAll();
    // A count of 0 must unlock nothing, leaving just the episode starts; a count of 60 then opens
    // all 60.
    tool->LevelCount = 0;
    tool->UnlockAll();
    EXPECT_EQ(Open(), (std::set<int>{1, 29, 57}));
    tool->LevelCount = 60;
    tool->UnlockAll();
    EXPECT_EQ(Open().size(), 60u);
}

// Level folders with gaps (episode 1 without level 3, episode 2 without 29), each with its map.
struct LevelFolderTest : ::testing::Test {
    SettingsDir data;
    TestWorld world{data.path};
    LevelManager* levels = nullptr;
    std::vector<GameObject*> maps;

    void SetUp() override {
        GameObject* scene = world.Create("Scene");
        scene->SetActive(false);
        GameObject* root = world.Create("Levels", scene);
        // The map makes its buttons from this prefab, so it carries what the tests read: a Button
        // to test for interaction and a Text child for the number.
        auto button = std::make_shared<Prefab>("LevelButton", [](GameObject& b) {
            b.AddComponent<Button>();
            b.AddComponent<LevelButton>();
            GameObject::Create("Label", &b.transform())->AddComponent<Text>();
        });
        // The missing numbers matter: after 2 comes 4, and the second episode starts at 30, so a
        // lock rule based on number minus one would give different answers here.
        for (const std::vector<int>& episode : {std::vector<int>{1, 2, 4}, std::vector<int>{30, 31}}) {
            GameObject* group = world.Create("Episode", root);
            for (int n : episode) {
                world.Create(std::to_string(n).c_str(), group)->SetActive(false);
            }
            GameObject* map = world.Create("Map", scene);
            auto* layout = map->AddComponent<LevelMap>();
            layout->Levels = group;
            layout->ButtonPrefab = button;
            layout->Columns = 2;
            layout->Origin = {0, 0};
            layout->Spacing = {100, 100};
            // Maps start hidden so that their first showing happens inside Open.
            map->SetActive(false);
            maps.push_back(map);
        }
        levels = world.Create("LevelManager", scene)->AddComponent<LevelManager>();
        levels->LevelsRoot = root;
        scene->SetActive(true);
        world.Step();
    }
    // Shows and hides the maps one after another and merges the open numbers into one set, which
    // works because no number occurs in both episodes.
    std::set<int> Open() {
        std::set<int> out;
        for (GameObject* map : maps) {
            map->SetActive(true);
            for (Transform* t : map->transform().children()) {
                if (t->gameObject().GetComponent<Button>()->Interactable) {
                    out.insert(std::stoi(t->gameObject().name()));
                }
            }
            map->SetActive(false);
        }
        return out;
    }
};

TEST_F(LevelFolderTest, TheMapHasAButtonForEachLevelFile) {
    // Called for its effect of showing each map once; the returned set is not needed.
    Open();
    // Each row is centred on the origin. Two columns 100 apart sit at -50 and 50, and level 4,
    // alone in the second row, sits at x 0 and one spacing down, y -100.
    struct Case {
        std::size_t map;
        const char* level;
        Vector3 at;
    } cases[] = {{0, "1", {-50, 0, 0}},
                 {0, "2", {50, 0, 0}},
                 {0, "4", {0, -100, 0}},
                 {1, "30", {-50, 0, 0}},
                 {1, "31", {50, 0, 0}}};
    for (const Case& c : cases) {
        Transform* b = maps[c.map]->transform().Find(c.level);
        ASSERT_NE(b, nullptr) << "level " << c.level;
        EXPECT_EQ(b->localPosition(), c.at) << "level " << c.level;
        EXPECT_EQ(b->gameObject().GetComponentInChildren<Text>(true)->Value, c.level);
    }
    EXPECT_EQ(maps[0]->transform().childCount(), 3);
    EXPECT_EQ(maps[1]->transform().childCount(), 2);
}

TEST_F(LevelFolderTest, ALevelOpensWhenTheOneBeforeItInPlayOrderIsWon) {
    // Winning 2 alone opens 4 but not 2 itself, since 1 is not won. A saved win for 3 opens
    // nothing because no such level exists in the folder, and 30 is open in every case as an
    // episode start.
    struct Case {
        std::vector<int> won;
        std::set<int> open;
    } cases[] = {{{}, {1, 30}},     {{1}, {1, 2, 30}},   {{1, 2}, {1, 2, 4, 30}}, {{3}, {1, 30}},
                 {{2}, {1, 4, 30}}, {{30}, {1, 30, 31}}, {{2, 4}, {1, 4, 30}},    {{1, 2, 4, 30}, {1, 2, 4, 30, 31}}};
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        for (int n : c.won) {
            // Saves the win directly, without making the level current or playing it.
            LevelManager::SaveLevel(n);
        }
        EXPECT_EQ(Open(), c.open) << "won " << testing::PrintToString(c.won);
    }
}

struct LevelLookupTest : ::testing::Test {
    TestWorld world;
    LevelManager* levels = nullptr;
    std::vector<GameObject*> objects;

    // Levels named as given, in one group.
    void Build(std::vector<const char*> names) {
        GameObject* root = world.Create("Levels");
        GameObject* group = world.Create("Group", root);
        for (const char* n : names) {
            GameObject* level = world.Create(n, group);
            level->AddComponent<Level>();
            objects.push_back(level);
        }
        // Adds two objects nested below the last level, to show that the level count does not
        // descend that far. Taking the last object requires at least one name.
        world.Create("Deeper", world.Create("NotALevel", objects.back()));
        levels = world.Create("LevelManager")->AddComponent<LevelManager>();
        levels->LevelsRoot = root;
        world.Step();
    }
};

TEST_F(LevelLookupTest, LevelIdsComeFromTheObjectNames) {
    // Has to exist before Build so that it catches the error logged for the bad name.
    LogCapture log;
    Build({"1", "07", "12", "x1"});
    EXPECT_EQ(objects[0]->GetComponent<Level>()->LevelId(), 1);
    EXPECT_EQ(objects[1]->GetComponent<Level>()->LevelId(), 7);
    EXPECT_EQ(objects[2]->GetComponent<Level>()->LevelId(), 12);
    EXPECT_EQ(objects[3]->GetComponent<Level>()->LevelId(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Object x1 is not correct level name"), 1);
    EXPECT_EQ(levels->GetNumberOfLevels(), 4);  // grandchildren of the root only
}

// Lookup compares text, not numbers: 7 is searched as "7" and misses the object named "07", even
// though that object's own id is 7. A number with no match throws instead of returning a null
// object.
TEST_F(LevelLookupTest, CurrentLevelIsFoundByItsExactDecimalName) {
    Build({"3", "07", "3"});
    levels->SetCurrentLevel(3);
    EXPECT_EQ(&levels->GetCurrentLevel(), objects[0]);  // the first of two of that name
    levels->SetCurrentLevel(7);
    EXPECT_THROW(levels->GetCurrentLevel(), std::runtime_error);
    levels->SetCurrentLevel(0);
    EXPECT_THROW(levels->GetCurrentLevel(), std::runtime_error);
}

// The confirmation panel while a level is being chosen.
struct SelectionTest : ::testing::Test {
    krovnik::test::GameRig rig;
    GameObject* panel() const { return rig.levels->ConfirmationView; }
    // The horizontal scale stands in for the progress of the show and hide clips.
    float scale() const { return panel()->transform().localScale().x; }
};

TEST_F(SelectionTest, ASecondSelectionOnlyUpdatesLevelAndCaption) {
    rig.controller->Play(1);
    rig.levels->SelectLevel(3, "3");
    rig.world.Step(6);  // 0.1 s into the show clip
    const float before = scale();
    rig.levels->SelectLevel(4, "Four");
    rig.world.Step();
    // Had the second selection restarted the clip, the scale would have dropped back below the
    // value taken just before it.
    EXPECT_GT(scale(), before);  // the show clip was not restarted
    EXPECT_EQ(rig.levels->CurrentLevel(), 4);
    // The caption comes from the text argument, not the number, which is why the test passes
    // "Four" for level 4.
    EXPECT_EQ(rig.confirmationText->Value, "PLAY LEVEL Four");
}

TEST_F(SelectionTest, SelectingWhileThePanelHidesShowsItAgain) {
    rig.controller->Play(1);
    rig.levels->SelectLevel(3, "3");
    rig.world.StepSeconds(0.5);
    rig.levels->CloseView();
    rig.world.Step(6);
    // Asserted, not merely expected: if hiding had already finished, the rest would test an
    // ordinary opening instead of an interrupted one.
    ASSERT_TRUE(panel()->activeSelf());  // still hiding
    rig.levels->SelectLevel(5, "5");
    rig.world.StepSeconds(0.5);
    EXPECT_TRUE(panel()->activeSelf());
    // Half a second later the panel is at full size, so the earlier hide neither finished nor left
    // it part-way scaled.
    EXPECT_NEAR(scale(), 1.0f, 1e-4f);
    EXPECT_EQ(rig.levels->CurrentLevel(), 5);
}

// Thresholds are inclusive: 19999 earns one star and 20000 earns two. The level with no thresholds
// set stays at one star even at 900000.
TEST(StarsTest, AWinEarnsOneStarAndOneMoreAtOrAboveEachThreshold) {
    SettingsDir data;
    TestWorld world{data.path};
    auto* rated = world.Create("Rated")->AddComponent<Level>();
    rated->TwoStarScore = 20000;
    rated->ThreeStarScore = 30000;
    auto* unrated = world.Create("Unrated")->AddComponent<Level>();
    struct Case {
        const Level* level;
        int score, stars;
    } cases[] = {{rated, 0, 1},     {rated, 19999, 1},  {rated, 20000, 2},   {rated, 29999, 2},
                 {rated, 30000, 3}, {rated, 900000, 3}, {unrated, 900000, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.level->StarsFor(c.score), c.stars) << c.level->name() << " at " << c.score;
    }
}

// The stars sit under a key of their own; what is stored there only rises, and shows as 1 to 3 on a won level.
TEST(StarsTest, StoredStarsOnlyRiseAndShowAsTheGameCanEarnThem) {
    SettingsDir data;
    TestWorld world{data.path};
    EXPECT_EQ(LevelManager::GetStarsKey(5), "Level.005.Stars");
    // Each case has its own level, so nothing needs clearing between them. The negative stored
    // value is -9 because -1 already means that no key is written.
    struct Case {
        int level;
        bool won;
        int stored;  // -1: no key
        int earned, storedAfter, shown;
    } cases[] = {
        {1, true, -1, 2, 2, 2},   // a first rated win
        {2, true, 3, 1, 3, 3},    // a worse win keeps the best
        {3, true, 1, 3, 3, 3},    // a better one raises it
        {4, true, -1, 0, -1, 1},  // won before levels were rated: one star
        {5, true, 7, 2, 7, 3},    // an absurd stored value is left alone and shows as three
        {6, true, -9, 2, 2, 2},   // a negative one counts as none
        {7, false, 2, 0, 2, 0},   // stars without the won flag show nothing
    };
    for (const Case& c : cases) {
        if (c.won) {
            PlayerPrefs::SetInt(LevelManager::GetLevelKey(c.level), 1);
        }
        if (c.stored != -1) {
            PlayerPrefs::SetInt(LevelManager::GetStarsKey(c.level), c.stored);
        }
        // Zero earned stands for a win that saved no stars, so SaveStars is skipped and the key
        // stays absent.
        if (c.earned > 0) {
            LevelManager::SaveStars(c.level, c.earned);
        }
        SCOPED_TRACE("level " + std::to_string(c.level));
        // Reading with a default of -1 tells a missing key apart from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::GetStarsKey(c.level), -1), c.storedAfter);
        EXPECT_EQ(LevelManager::EarnedStars(c.level), c.shown);
        EXPECT_EQ(PlayerPrefs::GetInt(LevelManager::GetLevelKey(c.level), 0), c.won ? 1 : 0) << "the won flag stays";
    }
}

}  // namespace
