/*
 * Checks level files in two ways: the shipped ones as they stand, and small hand-written ones that
 * must be accepted or refused. The shipped files are found on disk when the suite is instantiated,
 * and each becomes a parameter of the two TEST_P bodies: one simulates the level on the game's
 * ground, the other compares its star scores with docs/stars.txt. The LevelCheck tests feed JSON
 * text through prefab building and LevelSet, and compare the errors that come back. Each test
 * makes its own TestWorld and registers the game's components before it loads content.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "flow/Level.h"
#include "flow/LevelSet.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/WorldBounds.h"
#include "platform/content/Assets.h"
#include "platform/content/Content.h"
#include "platform/content/ContentError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

struct LevelFile {
    int episode;
    // Must be unique across all episodes, not just within one: it alone makes the test's name and
    // is the key into the table of best scores.
    int number;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LevelFile; without it a failure would show the parameter as raw bytes.
void PrintTo(const LevelFile& file, std::ostream* out) {
    *out << "episode " << file.episode << " level " << file.number;
}

// Every shipped level file of every episode folder, in number order.
std::vector<LevelFile> ShippedLevels() {
    std::vector<LevelFile> files;
    for (const auto& folder :
         std::filesystem::directory_iterator(std::filesystem::path(KROVNIK_ASSET_DIR) / "levels")) {
        std::string name = folder.path().filename().string();
        if (!folder.is_directory() || !name.starts_with("episode")) {
            continue;
        }
        // "episode" is 7 characters long, so "episode12" leaves "12". A folder with no digits
        // after the word makes stoi throw.
        int episode = std::stoi(name.substr(7));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            // The stem of "3.json" is "3". Each entry of an episode folder has to begin with its
            // number, as stoi throws on anything else.
            files.push_back({episode, std::stoi(entry.path().stem().string())});
        }
    }
    // A directory is listed in no particular order; sorting keeps the order of the tests the same
    // on every machine.
    std::sort(files.begin(), files.end(), [](const LevelFile& a, const LevelFile& b) { return a.number < b.number; });
    return files;
}

// The ground as the game scene lays it out, and one level under a group, as in the game.
std::string SceneWith(LevelFile level) {
    std::string episode = std::to_string(level.episode);
    // The ground is 90 wide and 1 high around (15, -4.5), so its top lies at y = -4 and it reaches
    // from x = -30 to 60. The prefab entry gives no name of its own, so the level's root keeps the
    // one from its file, and the test's lookup by path depends on that.
    return R"({"objects": [
        {"name": "Ground", "transform": {"position": [15, -4.5]}, "components": [{"type": "BoxCollider2D", "Size": [90, 1]}]},
        {"name": "Levels", "children": [{"name": "Episode)" +
           episode + R"(", "children": [
            {"prefab": "levels/episode)" +
           episode + "/" + std::to_string(level.number) + R"("}]}]}]})";
}

// A body and its pose before the simulation runs. The object is not owned and is valid only while
// the scene is loaded.
struct Body {
    GameObject* object;
    Vector3 start;
    Quaternion turn;
};

std::vector<Body> Bodies(GameObject& level) {
    std::vector<Body> out;
    for (const char* tag : {"Pig", "Brick"}) {
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag)) {
            if (o->transform().IsChildOf(&level.transform())) {
                out.push_back({o, o->transform().position(), o->transform().rotation()});
            }
        }
    }
    return out;
}

class LevelFilesTest : public ::testing::TestWithParam<LevelFile> {};

// A level opens still: it rests at once and nothing settles, slides or topples on its own.
TEST_P(LevelFilesTest, OpensAtRestAndStaysStanding) {
    test::TestWorld world;
    RegisterGameComponents();
    LevelFile file = GetParam();
    // The file is captured by value, so the registered builder does not hang on to a local of this
    // test.
    SceneManager::RegisterScene("LevelCheck", [file](std::string_view, Scene& scene) {
        Content::BuildSceneFromText(SceneWith(file), scene, "level check");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("LevelCheck"));
    GameObject* level =
        GameObject::Find("/Levels/Episode" + std::to_string(file.episode) + "/" + std::to_string(file.number));
    ASSERT_NE(level, nullptr) << "the root is named after the level's number";
    EXPECT_FALSE(level->activeSelf());
    auto* roster = level->GetComponent<Level>();
    ASSERT_NE(roster, nullptr);
    EXPECT_GT(BirdManager::GetLevelBirdCount(*roster), 0);

    level->SetActive(true);
    // Taken after the level is switched on but before the first step, so even the settling of the
    // first half second counts towards the limits below.
    std::vector<Body> bodies = Bodies(*level);
    ASSERT_FALSE(GameObject::FindGameObjectsWithTag("Pig").empty());
    // Two looks at the same level: after 0.5 s everything must already rest, and after 4.5 s it
    // must still do so, which catches a stack that leans slowly before it falls.
    world.StepSeconds(0.5);
    EXPECT_TRUE(GameManager::BricksBirdsPigsStoppedMoving());
    world.StepSeconds(4.0);
    EXPECT_TRUE(GameManager::BricksBirdsPigsStoppedMoving());
    for (const Body& b : bodies) {
        ASSERT_TRUE(b.object->activeSelf()) << b.object->name() << " broke on its own";
        // Stacks settle by a few hundredths into Box2D's contact skin; more than that is a slide or a fall.
        Vector3 d = b.object->transform().position() - b.start;
        EXPECT_LT(d.magnitude(), 0.1f) << b.object->name() << " at (" << b.start.x << ", " << b.start.y << ") moved";
        // A round body may turn where it lies without having tipped, so only its shift is limited.
        // For the others 2 degrees is little: the edge of a crate 1 wide would rise by about 0.03.
        if (b.object->GetComponent<CircleCollider2D>() == nullptr) {
            EXPECT_LT(Quaternion::Angle(b.turn, b.object->transform().rotation()), 2.0f)
                << b.object->name() << " at (" << b.start.x << ", " << b.start.y << ") tipped";
        }
    }
}

// The automatic player's best win score per level, as scripts/propose-stars wrote it beside the thresholds.
std::map<int, int> AutoplayBest() {
    std::map<int, int> best;
    // If the file cannot be opened the loop reads nothing, the map stays empty and every rating
    // test fails at its lookup.
    std::ifstream in(std::filesystem::path(KROVNIK_ASSET_DIR) / ".." / "docs" / "stars.txt");
    std::string line;
    while (std::getline(in, line)) {
        int level = 0;
        int score = 0;
        // Both numbers must be read for a line to count: "level 7: best=5200" stores 5200 under 7,
        // while a heading or a level without a score is skipped. Text after the score is ignored,
        // and a later line for the same level replaces an earlier one.
        if (std::sscanf(line.c_str(), "level %d: best=%d", &level, &score) == 2) {
            best[level] = score;
        }
    }
    return best;
}

// Rated: the second star's score above 0, the third's above it, and no higher than the automatic player's best
// win, so the third star is known to be reachable.
TEST_P(LevelFilesTest, IsRatedWithAThirdStarTheAutomaticPlayerReached) {
    LevelFile file = GetParam();
    test::TestWorld world;
    RegisterGameComponents();
    auto prefab =
        Content::LoadPrefab("levels/episode" + std::to_string(file.episode) + "/" + std::to_string(file.number));
    GameObject* level = prefab->Build(SceneManager::GetActiveScene());
    const Level& stars = *level->GetComponent<Level>();
    EXPECT_GT(stars.TwoStarScore, 0);
    EXPECT_GT(stars.ThreeStarScore, stars.TwoStarScore);
    // Static, so the file is read once for the whole run and not again for each level.
    static const std::map<int, int> best = AutoplayBest();
    auto reached = best.find(file.number);
    ASSERT_NE(reached, best.end()) << "docs/stars.txt has no win of this level: run scripts/propose-stars";
    // Equality passes: with a best of 5200, a third star at 5200 is accepted and one at 5201 is
    // not.
    EXPECT_LE(stars.ThreeStarScore, reached->second) << "the automatic player never reached the third star";
}

// Pigs in a row from x = -20, 0.7 apart, on rows 1 apart: none lies on another.
std::string Pigs(int n, float y = 0) {
    std::string out;
    // 80 pigs fill a row, the last at -20 + 0.7 * 79 = 35.3, still inside the bounds of 36 that
    // Refusal sets. Pig 300 comes to row 3 at x = 22, so a crowd of 301 breaks the limit on bodies
    // and no other rule.
    for (int i = 0; i < n; ++i) {
        out += (i == 0 ? "" : ", ") + std::string(R"({"prefab": "prefabs/pigs/Pig", "name": "P)") + std::to_string(i) +
               R"(", "transform": {"position": [)" + std::to_string(-20.0f + 0.7f * static_cast<float>(i % 80)) + ", " +
               std::to_string(y + static_cast<float>(i / 80)) + "]}}";
    }
    return out;
}

// A level file as the game reads it: the message it is refused with, or "".
std::string Refusal(const std::string& text) {
    RegisterGameComponents();
    test::TestWorld world;
    GameObject* bounds = GameObject::Create("World");
    auto* worldBounds = bounds->AddComponent<WorldBounds>();
    // These corners appear word for word in the expected message for a body outside the world;
    // change both together.
    worldBounds->Min = {-24, -15};
    worldBounds->Max = {36, 200};
    const std::string file = "assets/levels/episode1/3.json";
    try {
        // A refusal can come from reading the text, from building it or from CheckLevel; all three
        // end in the catch below. The "3" serves as the root's name when the text gives none,
        // which is why most cases can leave it out.
        auto prefab = Content::PrefabFromText(text, "3", file);
        GameObject* level = prefab->Build(SceneManager::GetActiveScene());
        LevelSet::CheckLevel(*level, file, "3", worldBounds);
        return "";
    } catch (const ContentError& e) {
        return e.what();
    }
}

TEST(LevelCheck, ALevelThatCannotBePlayedIsRefusedNamingItsFile) {
    // Leaves the list of children open; each case that uses it adds its bodies and closes it with
    // "]}".
    const std::string level = R"({"components": [{"type": "Level", "Boyars": 2}], "children": [)";
    struct Case {
        std::string what;
        std::string text;
        std::string message;
    };
    // An empty message means the level is accepted. A body at x = 40 is a valid number but outside
    // the world, whereas 1e6 is already refused by the field's own range, hence the different
    // messages. A level without star scores passes here; only the shipped ones must be rated.
    const Case cases[] = {
        {"a playable level", level + Pigs(2) + "]}", ""},
        {"named unlike its file", R"({"name": "abc", "components": [{"type": "Level", "Boyars": 1}]})",
         "/: field \"name\": the level of file 3.json must be named \"3\", not \"abc\""},
        {"no Level component", R"({"children": [)" + Pigs(1) + "]}",
         "/: field \"components\": a level needs a Level component on its root"},
        {"no bird", R"({"components": [{"type": "Level"}]})", "/: component Level: the level gives no bird"},
        {"a negative count", R"({"components": [{"type": "Level", "Boyars": -1}]})",
         "/: component Level: field \"Boyars\": the number -1 is out of range (from 0 to 99)"},
        {"a billion birds", R"({"components": [{"type": "Level", "Ladas": 1000000000}]})",
         "/: component Level: field \"Ladas\": the number 1000000000 is out of range (from 0 to 99)"},
        {"a body outside the world", level + R"({"prefab": "prefabs/pigs/Pig", "transform": {"position": [40, 0]}}]})",
         "/Pig: field \"transform.position\": the body at (40, 0) lies outside the world, from (-24, -15) to (36, "
         "200)"},
        {"a body a million units away",
         level + R"({"prefab": "prefabs/pigs/Pig", "transform": {"position": [1e6, 0]}}]})",
         "/Pig: field \"transform.position\": the number 1000000.0 is out of range (from -10000 to 10000)"},
        {"pigs on one spot", level + R"({"prefab": "prefabs/pigs/Pig", "name": "A", "transform": {"position": [8, 0]}},
                    {"prefab": "prefabs/pigs/Pig", "name": "B", "transform": {"position": [8, 0]}}]})",
         "/B: field \"transform.position\": the body lies on /A (at (8, 0))"},
        {"overlapping crates",
         level + R"({"prefab": "prefabs/bricks/Crate", "name": "A", "transform": {"position": [8, 0]}},
                    {"prefab": "prefabs/bricks/Crate", "name": "B", "transform": {"position": [8.3, 0.2]}}]})",
         "/B: field \"transform.position\": the body lies on /A (at (8.3, 0.2))"},
        {"rated", R"({"components": [{"type": "Level", "Boyars": 1, "TwoStarScore": 500, "ThreeStarScore": 200000}]})",
         ""},
        {"the third star below the second",
         R"({"components": [{"type": "Level", "Boyars": 1, "TwoStarScore": 3000, "ThreeStarScore": 2000}]})",
         "/: component Level: field \"ThreeStarScore\": the third star's score (2000) must lie above the second's "
         "(3000), both above 0"},
        {"only a third star", R"({"components": [{"type": "Level", "Boyars": 1, "ThreeStarScore": 2000}]})",
         "/: component Level: field \"ThreeStarScore\": the third star's score (2000) must lie above the second's "
         "(0), both above 0"},
        {"a negative star score", R"({"components": [{"type": "Level", "Boyars": 1, "TwoStarScore": -5}]})",
         "/: component Level: field \"TwoStarScore\": the number -5 is out of range (from 0 to 1e+09)"},
        {"too many bodies", level + Pigs(LevelSet::MaxBodies + 1) + "]}", "/: more than 300 bodies"},
    };
    for (const Case& c : cases) {
        std::string refusal = Refusal(c.text);
        if (c.message.empty()) {
            EXPECT_EQ(refusal, "") << c.what;
        } else {
            EXPECT_EQ(refusal, "assets/levels/episode1/3.json: " + c.message) << c.what;
        }
    }
}

TEST(LevelCheck, AnEpisodeGoesOnWithoutTheLevelFileItRefused) {
    RegisterGameComponents();
    test::TestWorld world;
    const auto root = std::filesystem::temp_directory_path() / "krovnik-level-set";
    // The folder has a fixed name, so whatever an interrupted run left there has to go first.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "levels" / "ep");
    // The second file is refused for its name. The third says it is active, yet must come out
    // inactive like the first.
    const char* files[][2] = {
        {"1", R"({"name": "1", "components": [{"type": "Level", "Boyars": 1}]})"},
        {"2", R"({"name": "abc", "components": [{"type": "Level", "Boyars": 1}]})"},
        {"3", R"({"name": "3", "active": true, "components": [{"type": "Level", "Boyars": 1}]})"},
    };
    for (const auto& [number, text] : files) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the scene is loaded.
        std::ofstream(root / "levels" / "ep" / (std::string(number) + ".json")) << text;
    }
    // Has to come before the load, as the scene names its folder relative to this root. The
    // setting outlives the test's objects, so the end of the test puts the shipped folder back.
    Assets::SetRoot(root);
    LogCapture log;
    SceneManager::RegisterScene("Episode", [](std::string_view, Scene& scene) {
        Content::BuildSceneFromText(R"({"objects": [{"name": "Ep", "components": [{"type": "LevelSet",
            "Folder": "levels/ep"}]}]})",
                                    scene, "episode");
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Episode"));
    std::vector<std::string> levels;
    for (Transform* t : GameObject::Find("/Ep")->transform().children()) {
        levels.push_back(t->gameObject().name());
        EXPECT_FALSE(t->gameObject().activeSelf()) << "a level waits inactive until it is played";
    }
    EXPECT_EQ(levels, (std::vector<std::string>{"1", "3"}));
    // Exactly one error, for 2.json alone. An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("levels/ep/2.json: /: field \"name\""), std::string::npos) << log.errors()[0];
    Assets::SetRoot(KROVNIK_ASSET_DIR);
    std::filesystem::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFilesTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.number); });

}  // namespace
