/*
 * Checks how AdManager drives the advert SDK: when an advert appears, that the game is silent
 * meanwhile, which analytics events result, and which settings and consent the SDK gets. Creatives
 * are written to a scratch folder first, then a manager is started and the world stepped, and the
 * results are read from AdSdk, AudioListener and Analytics. These are shared by the whole process,
 * so set-up and tear-down follow a fixed order. The last test asks for adverts through the game
 * controller instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/FlowRig.h"
#include "platform/audio/AudioListener.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/AdCreatives.h"
#include "platform/services/AdSdk.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/PlayerPrefs.h"
#include "social/AdManager.h"
#include "support/RecordingOs.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::ScratchDir;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

struct AdManagerTest : ::testing::Test {
    ScratchDir scratch{"adverts"};
    std::filesystem::path creatives = scratch.path / "ads";
    // Optional so that the constructor can build the world after the build settings are in place,
    // and the destructor can end it before they are cleared.
    std::optional<TestWorld> world;
    RecordingOs os;

    AdManagerTest() {
        std::filesystem::create_directories(creatives);
        BuildSettings s;
        s.AppKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
        s.DisabledPartnerNetwork = "pigeonpost-test";
        BuildSettings::SetCurrent(s);
        world.emplace(scratch.path / "data");
        AdSdk::SetCreativeFolder(creatives);
    }
    ~AdManagerTest() override {
        world.reset();
        BuildSettings::SetCurrent({});
        PlayerPrefs::Close();
    }
    // The game scene's advert manager; its Start sets the SDK up, which loads from the next frame on.
    AdManager* StartManager() {
        auto* m = world->Create("Adverts")->AddComponent<AdManager>();
        // Covers Start and the loading that follows, so creatives must be written before this
        // call. With none there, the load has already failed when it returns.
        world->Step(3);
        return m;
    }
    // Gives the "interstitial" value of each "Ads" event in order. It is static because the game
    // test below calls it without this fixture.
    static std::vector<std::string> AdsEvents() {
        std::vector<std::string> out;
        for (const AnalyticsEvent& e : Analytics::Events()) {
            if (e.name == "Ads") {
                out.push_back(std::get<std::string>(e.parameters.at("interstitial")));
            }
        }
        return out;
    }
};

TEST_F(AdManagerTest, ShownAdvertSilencesTheGameUntilClosedAndEveryRequestAsksAfresh) {
    test::WriteCreative(creatives, "a", "https://a.example/");
    test::WriteCreative(creatives, "b", "https://b.example/");
    StartManager();
    AudioListener::SetVolume(0.5f);
    // Two requests: now, and a second later.
    AdManager::Instance->ShowInterstitial(0);
    AdManager::Instance->ShowInterstitial(1.0f);
    world->Step(2);
    ASSERT_TRUE(AdSdk::isShowing());
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_THAT(AdsEvents(), ElementsAre("Impressions"));

    // A tap on the advert opens its address but leaves it up, and the game stays silent.
    world->Tap({640, 360});
    EXPECT_THAT(os.Addresses(), ElementsAre("https://a.example/"));
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    world->Tap({1220, 660});  // the close button
    EXPECT_FALSE(AdSdk::isShowing());
    // Closing sets full volume; it does not go back to the 0.5 from before the advert.
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_THAT(AdsEvents(), ElementsAre("Impressions", "Clicks"));

    // The second request was not merged into the first: it finds the next creative and shows it.
    world->StepSeconds(1.0);
    ASSERT_TRUE(AdSdk::isShowing());
    EXPECT_EQ(AdSdk::creativeAddress(), "https://b.example/");
    EXPECT_THAT(AdsEvents(), ElementsAre("Impressions", "Clicks", "Impressions"));
}

TEST_F(AdManagerTest, NoCreativeShowsNothingAndCountsTheLoadFailure) {
    StartManager();
    EXPECT_THAT(AdsEvents(), ElementsAre("Failed"));
    AdManager::Instance->ShowInterstitial(0);
    world->Step(3);
    EXPECT_FALSE(AdSdk::isShowing());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // The request found nothing to show and added no event of its own; the one failure is from
    // loading.
    EXPECT_THAT(AdsEvents(), ElementsAre("Failed"));
}

TEST_F(AdManagerTest, SdkGetsTheStoredConsentAndTheBuildSettings) {
    struct Case {
        std::optional<int> stored;
        bool consent;
    };
    // Only a stored 1 counts as consent; 0, 2 and no value at all do not.
    for (Case c : {Case{std::nullopt, false}, Case{0, false}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.stored.value_or(-1));
        if (c.stored) {
            PlayerPrefs::SetInt("result_gdpr_sdk", *c.stored);
        } else {
            PlayerPrefs::DeleteKey("result_gdpr_sdk");
        }
        AdManager* manager = StartManager();
        EXPECT_TRUE(AdSdk::isInitialized());
        EXPECT_EQ(AdSdk::consent(), c.consent);
        EXPECT_EQ(AdSdk::interstitialCallbacks(), manager);
        // Destroying the manager must also withdraw it from the SDK, which would otherwise keep a
        // pointer to a dead object. It also leaves the next case to start with a manager of its
        // own.
        Object::DestroyImmediate(&manager->gameObject());
        EXPECT_EQ(AdSdk::interstitialCallbacks(), nullptr);
    }
    EXPECT_TRUE(AdSdk::hasAppKey());
    EXPECT_THAT(AdSdk::disabledNetworks(), ElementsAre("pigeonpost-test"));
    EXPECT_FALSE(AdSdk::locationPermissionCheck());
    EXPECT_FALSE(AdSdk::writeExternalStoragePermissionCheck());
}

// The game controller asks for an advert at the end of every level, won or lost.
TEST(AdManagerGameTest, EveryFinishedLevelShowsAReadyAdvert) {
    ScratchDir creatives{"level-adverts"};
    test::WriteCreative(creatives.path, "a", "https://a.example/");
    BuildSettings s;
    s.AppKey = "0123456789abcdef0123456789abcdef0123456789abcdef";
    BuildSettings::SetCurrent(s);
    test::GameRig rig;
    AdSdk::SetCreativeFolder(creatives.path);
    rig.world.Create("Adverts", rig.scene)->AddComponent<AdManager>();
    rig.world.Step(3);
    int impressions = 0;
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        rig.controller->Play(1);
        rig.levels->SelectLevel(3, "3");
        rig.levels->PlayLevel();
        rig.world.Step();
        // An advert is ready by now, but it must wait until the level ends.
        EXPECT_FALSE(AdSdk::isShowing());
        won ? rig.controller->Win() : rig.controller->Lose();
        rig.world.Step(2);
        ASSERT_TRUE(AdSdk::isShowing());
        EXPECT_EQ(AudioListener::volume(), 0.0f);
        // Builds a list of that many equal entries: one after the won level, two after the lost
        // one. Events add up over both rounds.
        EXPECT_EQ(AdManagerTest::AdsEvents(), std::vector<std::string>(++impressions, "Impressions"));
        // Closed directly, not by a tap, so no click joins the list.
        AdSdk::Close();
        EXPECT_EQ(AudioListener::volume(), 1.0f);
        // Gives the SDK frames to get the next advert ready before the second round needs it.
        rig.world.Step(2);
        rig.controller->RetryLevel();
        rig.controller->LeaveLevel();
    }
    // The settings outlive this test, so they are cleared for the next one.
    BuildSettings::SetCurrent({});
}

}  // namespace
