#include "editor/ShareCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "editor/LevelFile.h"
#include "editor/SharedLevel.h"
#include "flow/LevelManager.h"
#include "platform/content/ContentError.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace krovnik {
namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Level(const std::string& children) {
    return R"({"name": "0", "components": [{"type": "Level", "Boyars": 1}], "children": [)" + children + "]}";
}

std::string Repeat(const std::string& piece, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += (i > 0 ? "," : "") + piece;
    }
    return out;
}

// `n` crates on a grid, none on another.
std::string Crates(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += (i > 0 ? "," : "") + std::string(R"({"prefab": "prefabs/bricks/Crate", "transform": {"position": [)") +
               std::to_string(-20 + (i % 50) * 1.1) + ", " + std::to_string(-3.5 + (i / 50) * 1.1) + "]}}";
    }
    return out;
}

// Line ends of another system, a NUL and a byte that is no UTF-8: a code keeps bytes, not text.
constexpr char kOddBytes[] = "{\r\n\t\"name\": \"0\"\r\n}\0\xff";

TEST(ShareCodeTest, ALevelComesBackByteForByteWithItsCheckMark) {
    const std::string largest = Slurp(std::filesystem::path(KROVNIK_ASSET_DIR) / "levels/episode3/84.json");
    ASSERT_FALSE(largest.empty());
    struct Case {
        std::string file;
        LevelCheckMark check;
    };
    const std::vector<Case> cases = {
        {largest, {true, true, 2, 4}},
        {Level(""), {}},
        {std::string(kOddBytes, sizeof kOddBytes - 1), {true, false, 0, 3}},
    };
    for (const Case& c : cases) {
        const std::string code = ShareCode::Encode(c.file, c.check);
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.K"),
                  std::string::npos)
            << code;
        ShareCode::Decoded back = ShareCode::Decode("  " + code + "\n");
        EXPECT_EQ(back.file, c.file);
        EXPECT_EQ(back.check, c.check);
    }
    // Short enough for a message: the kremlin, 75 bodies in 7 KB, becomes a code of under 1,000 characters.
    EXPECT_LT(ShareCode::Encode(largest).size(), largest.size() / 5);
    EXPECT_EQ((LevelCheckMark{true, true, 2, 4}.Text()), "checked: won with 2 of 4 birds");
    EXPECT_EQ((LevelCheckMark{true, false, 0, 1}.Text()), "checked: not won with 1 bird");
    EXPECT_EQ(LevelCheckMark{}.Text(), "not checked");
}

// A code from a stranger: read as far as it is sound, then its level checked as any level file in the real
// game scene, each fault with a sentence that says what is wrong.
TEST(ShareCodeTest, AHostileCodeIsRefusedWithItsReason) {
    test::TestWorld world;
    RegisterGameComponents();
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Game"));
    const std::string good = ShareCode::Encode(Level(R"({"prefab": "prefabs/pigs/Pig"})"));
    std::string flipped = good;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == 'A' ? 'B' : 'A';
    struct Case {
        const char* what;
        std::string code;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"huge", "K1.n." + std::string(ShareCode::MaxChars, 'A'), "the code is too long"},
        {"empty", " \n", "the code is empty"},
        {"not a code", "hello there", "this is not a level code"},
        {"truncated", good.substr(0, good.size() - 6), "the code is cut short"},
        {"only its mark", "K1.w2-4", "the code is cut short"},
        {"not base64", "K1.n.eJ+/==", "the code holds '+' at character 8"},
        {"a byte that is no letter", "K1.n.eJ\xc3\xa9", "the code holds byte 195 at character 8"},
        {"bad check mark", "K1.w5-4." + good.substr(good.rfind('.') + 1), "the code's check mark is unreadable"},
        {"damaged", flipped, "the code is damaged"},
        {"garbage after its level", good + ShareCode::Encode("x").substr(5), "it goes on after the end"},
        {"10,000 pieces", ShareCode::Encode(Level(Repeat(R"({"prefab": "prefabs/pigs/Pig"})", 10000))),
         "the code's level is too large: it unpacks to more than 256 KiB"},
        {"301 pieces", ShareCode::Encode(Level(Crates(301))), "more than 300 bodies"},
        {"deep nesting", ShareCode::Encode(std::string(20000, '[') + std::string(20000, ']')),
         "nested deeper than 128 levels"},
        {"non-finite numbers",
         ShareCode::Encode(Level(R"({"prefab": "prefabs/pigs/Pig", "transform": {"position": [1e999, 0]}})")),
         "number overflow parsing '1e999'"},
        {"not JSON", ShareCode::Encode("\x89PNG\r\n"), "bad JSON"},
        {"no bird", ShareCode::Encode(R"({"name": "0", "components": [{"type": "Level"}]})"),
         "the level gives no bird"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string reason;
        try {
            ShareCode::Decoded decoded = ShareCode::Decode(c.code);
            LevelFile::Place(decoded.file, "the shared level", platform::SceneManager::GetActiveScene(), true);
            ADD_FAILURE() << "taken";
        } catch (const ShareCode::Error& e) {
            reason = e.what();
        } catch (const platform::ContentError& e) {
            reason = e.what();
            EXPECT_EQ(reason.rfind("the shared level", 0), 0u) << reason;
        }
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_LE(reason.size(), 400u) << "a message shows no more than a glimpse of the code";
    }
    // The good one is taken, as the player's level, in place of no shipped level.
    platform::GameObject& level = LevelFile::Place(ShareCode::Decode(good).file, "the shared level",
                                                   platform::SceneManager::GetActiveScene(), true);
    EXPECT_EQ(level.name(), "0");
}

// A code's level is offered in the confirmation panel with its mark, and plays as the player's level 0 even when
// its file calls itself after a shipped level: that level stays as it was, and its win would count for nothing.
TEST(ShareCodeTest, ASharedLevelIsOfferedAsLevelZeroWithItsMark) {
    test::TestWorld world;
    RegisterGameComponents();
    ASSERT_TRUE(platform::SceneManager::LoadSceneNow("Game"));
    world.Step(3);
    std::string text = Level(R"({"prefab": "prefabs/pigs/Pig", "transform": {"position": [5, -3.7]}})");
    text.replace(text.find("\"0\""), 3, "\"5\"");
    ShareCode::Decoded decoded = ShareCode::Decode(ShareCode::Encode(text, {true, true, 2, 4}));
    SharedLevel::Offer(decoded.file, "the shared level", decoded.check.Text());
    world.Step(30);
    EXPECT_EQ(LevelManager::Instance->CurrentLevel(), 0);
    EXPECT_EQ(LevelManager::Instance->ConfirmationText->Value, "SHARED LEVEL");
    platform::GameObject* note = platform::GameObject::Find("/UI/ConfirmationView/SharedNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->activeInHierarchy());
    EXPECT_EQ(note->GetComponent<platform::Text>()->Value, "checked: won with 2 of 4 birds");
    platform::GameObject* shipped = platform::GameObject::Find("/LevelsRoot/Episode1/5");
    ASSERT_NE(shipped, nullptr);
    EXPECT_GT(shipped->transform().childCount(), 1) << "the shipped level 5 is untouched";
    EXPECT_EQ(&LevelManager::Instance->GetCurrentLevel(), platform::GameObject::Find("/LevelsRoot/Players/0"));

    LevelManager::Instance->PlayLevel();
    world.Step(30);
    EXPECT_EQ(platform::GameObject::FindGameObjectsWithTag("Pig").size(), 1u) << "the shared level is the one in play";
    // Another shipped level chosen later shows no mark.
    LevelManager::Instance->SelectLevel(2, "2");
    world.Step();
    EXPECT_EQ(note->GetComponent<platform::Text>()->Value, "");
}

}  // namespace
}  // namespace krovnik
