/*
 * Drives the interstitial advert from loading to closing, using creatives written to a scratch
 * folder, simulated taps and a recorder of callbacks. Init connects the folder and the recorder,
 * starts the SDK and steps the world so that the load can report. The tests then compare the order
 * of the reports, the address of the creative in hand and the addresses passed to the recording
 * OS. AdSdk is static, so what a test sets there is not tied to the fixture's lifetime.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdCreatives.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/AdSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/RecordingOs.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::ScratchDir;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// A well-formed key has 48 lower-case hex digits; the malformed one further down differs only in
// letter case.
const std::string kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// Flattens the callbacks into one list of words, so a single comparison checks both which reports
// came and in what order.
struct Recorder : InterstitialCallbacks {
    std::vector<std::string> reports;
    void onInterstitialLoaded(bool isPrecache) override { reports.push_back(isPrecache ? "precache" : "loaded"); }
    void onInterstitialFailedToLoad() override { reports.push_back("failed"); }
    void onInterstitialShown() override { reports.push_back("shown"); }
    void onInterstitialClicked() override { reports.push_back("clicked"); }
    void onInterstitialClosed() override { reports.push_back("closed"); }
    void onInterstitialExpired() override { reports.push_back("expired"); }
};

struct AdSdkTest : ::testing::Test {
    ScratchDir folder{"ads"};
    TestWorld world;
    Recorder recorder;
    RecordingOs os;
    LogCapture log;

    // The folder and callbacks go in before Initialize so that the first load finds the creatives
    // and its outcome is recorded. The two steps give that load frames to finish in.
    void Init(const std::string& key = kKey) {
        AdSdk::SetCreativeFolder(folder.path);
        AdSdk::SetInterstitialCallbacks(&recorder);
        AdSdk::Initialize(key, AdSdk::INTERSTITIAL, true);
        world.Step(2);
    }
    // AdSdk holds a plain pointer to the recorder. Members are destroyed in reverse order, so the
    // recorder goes before the world; the pointer is cleared while both still exist.
    ~AdSdkTest() override { AdSdk::SetInterstitialCallbacks(nullptr); }
};

// 1280x720 screen: the close button sits in the top-right corner, the picture everywhere else.
constexpr Vector2 kCentre{640, 360};
// 60 pixels in from the right and the top (1280 - 1220, 720 - 660); y counts up from the bottom.
constexpr Vector2 kCloseButton{1220, 660};

TEST_F(AdSdkTest, ShowsOverEverythingReportsClickAndCloseThenLoadsTheNext) {
    krovnik::test::WriteCreative(folder.path, "a", "https://a.example/game");
    krovnik::test::WriteCreative(folder.path, "b", "https://b.example/game");
    // A game button right under the advert must not see the taps meant for it.
    GameObject* canvas = world.Create("GameCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* under = world.Create("Under", canvas);
    // Larger than the screen, so the button lies under both the picture and the close button.
    under->AddComponent<Image>()->rectTransform()->SizeDelta = {1920, 1080};
    int underClicks = 0;
    under->AddComponent<Button>()->OnClick.AddListener([&] { ++underClicks; });

    EXPECT_FALSE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
    Init();
    EXPECT_THAT(recorder.reports, ElementsAre("loaded"));
    ASSERT_TRUE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
    EXPECT_EQ(AdSdk::creativeAddress(), "https://a.example/game");

    ASSERT_TRUE(AdSdk::Show(AdSdk::INTERSTITIAL));
    EXPECT_TRUE(AdSdk::isShowing());
    EXPECT_FALSE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
    // A second Show is refused while the advert is up, and adds no second "shown" to the reports
    // checked below.
    EXPECT_FALSE(AdSdk::Show(AdSdk::INTERSTITIAL));
    // A scene load does not take the advert off the screen.
    SceneManager::RegisterScene("Other", [](std::string_view, Scene&) {});
    ASSERT_TRUE(SceneManager::LoadSceneNow("Other"));
    world.Tap(kCentre);
    EXPECT_THAT(os.Addresses(), ElementsAre("https://a.example/game"));
    // A click opens the address but leaves the advert up; closing takes a separate tap.
    EXPECT_TRUE(AdSdk::isShowing());
    world.Tap(kCloseButton);
    EXPECT_FALSE(AdSdk::isShowing());
    EXPECT_EQ(GameObject::Find("/[Interstitial]"), nullptr);
    // The last "loaded" comes without another Initialize: closing one advert starts loading the
    // next, here creative b.
    EXPECT_THAT(recorder.reports, ElementsAre("loaded", "shown", "clicked", "closed", "loaded"));
    EXPECT_EQ(AdSdk::creativeAddress(), "https://b.example/game");
    EXPECT_EQ(underClicks, 0);
    // The next creative is loaded but not on screen, so a tap at the same spot must open nothing
    // and the count stays at 1.
    world.Tap(kCentre);
    EXPECT_EQ(os.Addresses().size(), 1u);
}

TEST_F(AdSdkTest, ExpiredCreativeIsReplacedByTheNext) {
    krovnik::test::WriteCreative(folder.path, "a", "https://a.example/");
    krovnik::test::WriteCreative(folder.path, "b", "https://b.example/");
    // Set before Init so that it applies to the first creative. Stepping 1.2 seconds outlasts a's
    // lifetime of 1.0 but not that of b, which replaces it partway through, so only one expiry is
    // reported.
    AdSdk::SetCreativeLifetime(1.0);
    Init();
    world.StepSeconds(1.2);
    EXPECT_THAT(recorder.reports, ElementsAre("loaded", "expired", "loaded"));
    EXPECT_EQ(AdSdk::creativeAddress(), "https://b.example/");
    EXPECT_TRUE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
}

TEST_F(AdSdkTest, UnusableCreativesAreSkippedAndNoneLeftIsALoadFailure) {
    krovnik::test::WritePng(folder.path / "a_no_side_file.png", 8, 8, 1, 2, 3);
    krovnik::test::WriteCreative(folder.path, "b_file_address", "file:///etc/passwd");
    krovnik::test::WriteText(folder.path / "c_not_a_picture.png", "<html>");
    krovnik::test::WriteText(folder.path / "c_not_a_picture.json", "{\"url\": \"https://c.example/\"}");
    krovnik::test::WriteText(folder.path / "d_broken_json.json", "{\"url\": ");
    krovnik::test::WritePng(folder.path / "d_broken_json.png", 8, 8, 1, 2, 3);
    Init();
    // One report for the whole search, although each of the four bad creatives logs at least one
    // error of its own.
    EXPECT_THAT(recorder.reports, ElementsAre("failed"));
    EXPECT_FALSE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
    EXPECT_GE(log.errors().size(), 4u);

    // The bad files stay in place: a new Initialize must look through the folder again, pass over
    // them and find the one just added.
    krovnik::test::WriteCreative(folder.path, "e_good", "https://e.example/");
    recorder.reports.clear();
    AdSdk::Initialize(kKey, AdSdk::INTERSTITIAL, true);
    world.Step(2);
    EXPECT_THAT(recorder.reports, ElementsAre("loaded"));
    EXPECT_EQ(AdSdk::creativeAddress(), "https://e.example/");
}

TEST_F(AdSdkTest, RecordsWhatTheGamePassedAndNeverLogsTheKey) {
    krovnik::test::WriteCreative(folder.path, "a", "https://a.example/");
    EXPECT_TRUE(AdSdk::locationPermissionCheck());
    AdSdk::DisableNetwork("pigeonpost");
    AdSdk::DisableLocationPermissionCheck();
    AdSdk::DisableWriteExternalStoragePermissionCheck();
    Init();
    EXPECT_THAT(AdSdk::disabledNetworks(), ElementsAre("pigeonpost"));
    EXPECT_FALSE(AdSdk::locationPermissionCheck());
    EXPECT_FALSE(AdSdk::writeExternalStoragePermissionCheck());
    EXPECT_TRUE(AdSdk::isInitialized());
    EXPECT_TRUE(AdSdk::consent());
    // Consent follows the third argument of the latest call; Init passed true.
    AdSdk::Initialize(kKey, AdSdk::INTERSTITIAL, false);
    EXPECT_FALSE(AdSdk::consent());

    // With no lines logged, the loop below would pass without checking anything.
    ASSERT_FALSE(log.lines().empty());
    for (const LogLine& line : log.lines()) {
        EXPECT_EQ(line.message.find(kKey), std::string::npos) << line.message;
    }
}

TEST_F(AdSdkTest, MalformedKeyLoadsNothingAndStaysOutOfTheLog) {
    // A usable creative is present, so the failure can only come from the key.
    krovnik::test::WriteCreative(folder.path, "a", "https://a.example/");
    const std::string badKey = "0123456789ABCDEF0123456789abcdef0123456789abcdef";
    Init(badKey);
    EXPECT_THAT(recorder.reports, ElementsAre("failed"));
    EXPECT_FALSE(AdSdk::CanShow(AdSdk::INTERSTITIAL));
    ASSERT_EQ(log.errors().size(), 1u);
    for (const LogLine& line : log.lines()) {
        EXPECT_EQ(line.message.find(badKey), std::string::npos) << line.message;
    }
}

}  // namespace
