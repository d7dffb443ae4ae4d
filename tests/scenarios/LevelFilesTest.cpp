#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "flow/Level.h"
#include "gameplay/BirdManager.h"
#include "gameplay/GameManager.h"
#include "platform/content/Assets.h"
#include "platform/content/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/physics/CircleCollider2D.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;

namespace {

struct LevelFile {
    int episode;
    int number;
};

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
        int episode = std::stoi(name.substr(7));
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            files.push_back({episode, std::stoi(entry.path().stem().string())});
        }
    }
    std::sort(files.begin(), files.end(), [](const LevelFile& a, const LevelFile& b) { return a.number < b.number; });
    return files;
}

// The ground as the game scene lays it out, and one level under a group, as in the game.
std::string SceneWith(LevelFile level) {
    std::string episode = std::to_string(level.episode);
    return R"({"objects": [
        {"name": "Ground", "transform": {"position": [15, -4.5]}, "components": [{"type": "BoxCollider2D", "Size": [90, 1]}]},
        {"name": "Levels", "children": [{"name": "Episode)" +
           episode + R"(", "children": [
            {"prefab": "levels/episode)" +
           episode + "/" + std::to_string(level.number) + R"("}]}]}]})";
}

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
    std::vector<Body> bodies = Bodies(*level);
    ASSERT_FALSE(GameObject::FindGameObjectsWithTag("Pig").empty());
    world.StepSeconds(0.5);
    EXPECT_TRUE(GameManager::BricksBirdsPigsStoppedMoving());
    world.StepSeconds(4.0);
    EXPECT_TRUE(GameManager::BricksBirdsPigsStoppedMoving());
    for (const Body& b : bodies) {
        ASSERT_TRUE(b.object->activeSelf()) << b.object->name() << " broke on its own";
        // Stacks settle by a few hundredths into Box2D's contact skin; more than that is a slide or a fall.
        Vector3 d = b.object->transform().position() - b.start;
        EXPECT_LT(d.magnitude(), 0.1f) << b.object->name() << " at (" << b.start.x << ", " << b.start.y << ") moved";
        if (b.object->GetComponent<CircleCollider2D>() == nullptr) {
            EXPECT_LT(Quaternion::Angle(b.turn, b.object->transform().rotation()), 2.0f)
                << b.object->name() << " at (" << b.start.x << ", " << b.start.y << ") tipped";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelFilesTest, ::testing::ValuesIn(ShippedLevels()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.number); });

}  // namespace
