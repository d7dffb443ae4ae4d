/*
 * Checks how build settings are read from JSON, what replaces a faulty member and how the web host
 * can be overridden. Load and FromText return a settings value even when the input is bad and
 * report faults to the log, so the tests compare both the members and the error count. Current
 * settings are static and have to be reset after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/core/Log.h"
#include "platform/services/BuildSettings.h"

using namespace krovnik::platform;

namespace {

const std::string kKey = "00112233445566778899aabbccddeeff0011223344556677";

TEST(BuildSettingsTest, TheShippedFileIsComplete) {
    LogCapture log;
    BuildSettings s = BuildSettings::Load(Assets::root() / "settings" / "build.json");
    EXPECT_TRUE(log.errors().empty());
    EXPECT_TRUE(BuildSettings::IsAppKey(s.AppKey));
    EXPECT_FALSE(s.AdNetworkName.empty());
    EXPECT_FALSE(s.DisabledPartnerNetwork.empty());
    EXPECT_TRUE(s.PrivacyPolicyUrl.ends_with("/privacy-policy"));
    EXPECT_TRUE(s.ShareLink.starts_with("https://"));
}

// Every fault keeps the build usable: defaults where the file fails, the member's default where it does.
TEST(BuildSettingsTest, BrokenFilesLogAndFallBack) {
    // Fallbacks are compared with a default-constructed object, so changing a default does not
    // break the table.
    const BuildSettings defaults;
    struct Case {
        std::string text;
        int errors;
        std::string appKey;
        std::string network;
        std::string host;
        std::string pageId;
    };
    // The first case also drops the host's trailing slash. A wrong type for one member costs one
    // error while its neighbour "42" is still taken, and two bad members cost two. The last two
    // keys have the right length of 48 but fail on a character: an X, then upper-case letters.
    const std::vector<Case> cases = {
        {"{\"AppKey\": \"" + kKey + "\", \"AdNetworkName\": \"Net\", \"WebHost\": \"http://127.0.0.1:8080/\"}", 0, kKey,
         "Net", "http://127.0.0.1:8080", defaults.FacebookPageId},
        {"{\"AppKey\": ", 1, "", defaults.AdNetworkName, "", defaults.FacebookPageId},
        {"[1, 2]", 1, "", defaults.AdNetworkName, "", defaults.FacebookPageId},
        {"", 1, "", defaults.AdNetworkName, "", defaults.FacebookPageId},
        {"{\"AdNetworkName\": 5, \"FacebookPageId\": \"42\"}", 1, "", defaults.AdNetworkName, "", "42"},
        {"{\"FacebookPageId\": \"12ab\", \"WebHost\": \"file:///etc\"}", 2, "", defaults.AdNetworkName, "",
         defaults.FacebookPageId},
        {"{\"AppKey\": \"" + kKey.substr(1) + "X\"}", 1, "", defaults.AdNetworkName, "", defaults.FacebookPageId},
        {"{\"AppKey\": \"" + std::string(48, 'A') + "\"}", 1, "", defaults.AdNetworkName, "", defaults.FacebookPageId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh capture for each case, so its errors are counted from zero.
        LogCapture log;
        BuildSettings s = BuildSettings::FromText(c.text, "build.json");
        EXPECT_EQ(static_cast<int>(log.errors().size()), c.errors);
        EXPECT_EQ(s.AppKey, c.appKey);
        EXPECT_EQ(s.AdNetworkName, c.network);
        EXPECT_EQ(s.WebHost, c.host);
        EXPECT_EQ(s.FacebookPageId, c.pageId);
        for (const std::string& e : log.errors()) {
            EXPECT_NE(e.find("build.json"), std::string::npos) << e;
            // Searching for the key without its first digit finds both the full key and the
            // variant ending in X, so neither may be quoted in an error.
            EXPECT_EQ(e.find(kKey.substr(1)), std::string::npos) << e;
            EXPECT_EQ(e.find(std::string(48, 'A')), std::string::npos) << e;
        }
    }
    LogCapture log;
    BuildSettings missing = BuildSettings::Load("/nonexistent/build.json");
    // A file that cannot be opened gives one error and the defaults, as unreadable text does.
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(missing.AdNetworkName, defaults.AdNetworkName);
}

TEST(BuildSettingsTest, CommandLineHostWins) {
    BuildSettings s;
    s.WebHost = "http://studio.example";
    BuildSettings::SetCurrent(s);
    BuildSettings::OverrideWebHost("http://127.0.0.1:9000/");
    // The override replaces the host set above and loses its trailing slash, just like a host read
    // from a file.
    EXPECT_EQ(BuildSettings::Current().WebHost, "http://127.0.0.1:9000");
    BuildSettings::OverrideWebHost("");
    EXPECT_EQ(BuildSettings::Current().WebHost, "");
    // Puts default settings back so that later tests in this process do not inherit the host.
    BuildSettings::SetCurrent({});
}

}  // namespace
