/*
 * Taps the consent scene at fixed screen points, then reads back the stored answer and the scene
 * that the next start lands in. The fixture's Launch plays one start of the application on the
 * same data directory, so what an earlier start stored decides the route of the next. Tests that
 * wipe or damage that directory first drop the world, then close the store, and only then touch
 * the files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "flow/FlowComponents.h"
#include "flow/ProgressNotice.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/AdCreatives.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Text.h"
#include "social/SocialComponents.h"
#include "support/RecordingOs.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::ScratchDir;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// The consent scene on a 1280x720 screen (its canvas is laid out for 1920x1080).
constexpr Vector2 kAgree{347, 133};
// The canvas is drawn at two thirds of its size, so x 640 here is 960 there, the middle of 1920.
// The agree and decline buttons lie 293 pixels to either side of it.
constexpr Vector2 kPrivacy{640, 133};
constexpr Vector2 kDecline{933, 133};
constexpr Vector2 kContinue{640, 220};

// Compared whole with the shown text. The network's name stands in it three times and must match
// the AdNetworkName that the fixture sets.
const char* const kConsentText =
    "Krovnik personalizes your advertising experience using Test Net. Test Net and its partners may collect and "
    "process personal data such as device identifiers, location data, and other demographic and interest data to "
    "provide advertising experience tailored to you. By consenting to this improved ad experience, you'll see ads "
    "that Test Net and its partners believe are more relevant to you. Learn more. By agreeing, you confirm that you "
    "are over the age of 16 and would like a personalized ad experience.";

struct ConsentTest : ::testing::Test {
    ScratchDir data{"consent"};
    std::optional<TestWorld> world;
    RecordingOs os;

    // The name and the address are set before a scene is loaded, as the tests expect both in what
    // it shows and opens. No world exists until a test calls Launch.
    ConsentTest() {
        BuildSettings s;
        s.AdNetworkName = "Test Net";
        s.PrivacyPolicyUrl = "https://ads.example/privacy-policy";
        BuildSettings::SetCurrent(s);
        RegisterFlowComponents();
        RegisterSocialComponents();
    }
    // The world goes while the store and the settings are still in place. The settings are then
    // emptied, so later tests in the process do not see this network.
    ~ConsentTest() override {
        world.reset();
        PlayerPrefs::Close();
        BuildSettings::SetCurrent({});
    }
    // A start of the application: the first scene, then wherever it routes.
    std::string Launch() {
        world.reset();
        world.emplace(data.path);
        // A stand-in for the game scene.
        SceneManager::RegisterScene("Game", [](std::string_view, Scene& scene) { scene.CreateObject("GameRoot"); });
        // The scene named Startup only routes. After two frames the active scene is the answer:
        // GDPR if the player is asked, Game if not.
        EXPECT_TRUE(SceneManager::LoadSceneNow("Startup"));
        world->Step(2);
        return SceneManager::GetActiveScene().name();
    }
    // Reads the object's own flag, not its parents'. A path that finds nothing counts as not
    // shown.
    static bool Shown(const char* path) {
        GameObject* go = GameObject::Find(path);
        return go != nullptr && go->activeSelf();
    }
};

TEST_F(ConsentTest, FirstStartAsksOnceAndStoresTheAnswer) {
    struct Case {
        Vector2 button;
        const char* panel;
        int sdk;
    };
    for (Case c : {Case{kAgree, "/Canvas/YesPanel", 1}, Case{kDecline, "/Canvas/NoPanel", 0}}) {
        SCOPED_TRACE(c.panel);
        // Each round must be a first start. Without the wipe, the answer stored by the agree round
        // would send the decline round straight to the game.
        world.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(data.path);
        ASSERT_EQ(Launch(), "GDPR");
        EXPECT_EQ(GameObject::Find("/Canvas/MainPanel/MainText")->GetComponent<Text>()->Value, kConsentText);
        EXPECT_TRUE(Shown("/Canvas/MainPanel"));
        EXPECT_FALSE(Shown("/Canvas/YesPanel"));
        EXPECT_FALSE(Shown("/Canvas/NoPanel"));

        world->Tap(c.button);
        // The answer is stored at the tap, before the player goes on. This key is 1 for either
        // button, as it says only that an answer was given; the next one holds which. The default
        // of -1 tells a missing key from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr", -1), 1);
        EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr_sdk", -1), c.sdk);
        EXPECT_FALSE(Shown("/Canvas/MainPanel"));
        EXPECT_TRUE(Shown(c.panel));
        world->Tap(kContinue);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Game");

        EXPECT_EQ(Launch(), "Game");
        EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr_sdk", -1), c.sdk);
    }
}

TEST_F(ConsentTest, PrivacyPageChangesNothingStored) {
    ASSERT_EQ(Launch(), "GDPR");
    world->Tap(kPrivacy);
    EXPECT_THAT(os.Addresses(), ElementsAre("https://ads.example/privacy-policy"));
    EXPECT_FALSE(PlayerPrefs::HasKey("result_gdpr"));
    EXPECT_FALSE(PlayerPrefs::HasKey("result_gdpr_sdk"));
    EXPECT_TRUE(Shown("/Canvas/MainPanel"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "GDPR");
    // Closed before an answer: the next start asks again.
    EXPECT_EQ(Launch(), "GDPR");
}

TEST_F(ConsentTest, AnyStoredAnswerRoutesStraightToTheGame) {
    struct Case {
        int stored;
        const char* scene;
    };
    for (Case c : {Case{0, "GDPR"}, Case{1, "Game"}, Case{2, "Game"}, Case{-1, "Game"}}) {
        SCOPED_TRACE(c.stored);
        // The scene of this start is not checked because it depends on the round before: GDPR in
        // the first two rounds, Game in the last two.
        Launch();
        PlayerPrefs::SetInt("result_gdpr", c.stored);
        EXPECT_EQ(Launch(), c.scene);
    }
}

// Damaged progress is told on the first view; a consent answer that could still be read is not asked again.
TEST_F(ConsentTest, DamagedProgressIsToldAndAKeptAnswerIsNotAskedAgain) {
    struct Case {
        const char* name;
        std::size_t cut;  // bytes kept from the start of the file, the rest overwritten
        const char* scene;
    };
    for (Case c : {Case{"nothing readable", 0, "GDPR"}, Case{"header overwritten", 100, "Game"}}) {
        SCOPED_TRACE(c.name);
        world.reset();
        PlayerPrefs::Close();
        std::filesystem::remove_all(data.path);
        ASSERT_EQ(Launch(), "GDPR");
        world->Tap(kAgree);
        // The file is read and rewritten only after the world and the store have let it go, so
        // neither can write over the damage.
        world.reset();
        PlayerPrefs::Close();
        const std::filesystem::path file = data.path / "settings.db";
        std::ifstream in(file, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        in.close();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // A cut of 0 overwrites the whole file. A cut of 100 overwrites bytes 0 to 99 and
            // leaves those from 100 on as they were.
            if (c.cut == 0 || i < c.cut) {
                // A fixed pattern, the same on each run: the low byte of the sum, so 7, 138, then
                // 13 (269 - 256).
                bytes[i] = static_cast<char>(i * 131 + 7);
            }
        }
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // the next start reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        EXPECT_EQ(Launch(), c.scene);
        if (std::string(c.scene) == "GDPR") {
            EXPECT_TRUE(Shown("/Canvas/ProgressNotice/Panel"));
            EXPECT_EQ(GameObject::Find("/Canvas/ProgressNotice/Panel/Message")->GetComponent<Text>()->Value,
                      ProgressNotice::LostText);
            EXPECT_TRUE(Shown("/Canvas/MainPanel")) << "the question must still be asked";
        }
    }
}

}  // namespace
