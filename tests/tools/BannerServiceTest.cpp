/*
 * Starts the banner service inside the test process and talks to it over real HTTP on the loopback
 * address. Most requests go through HttpRequest, which Pump() drives by stepping a TestWorld until
 * the reply is in; the cross-origin test uses a blocking httplib client instead. A service must be
 * started before its BaseUrl() is used, since the port is only known then. The config loader is
 * tested on its own with files in a temporary folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BannerService.h"
#include "platform/services/Http.h"
#include "platform/services/Json.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using krovnik::tools::BannerService;
using krovnik::tools::BannerServiceConfig;

namespace {

struct BannerServiceTest : ::testing::Test {
    TestWorld world;

    // Gives up after 2000 rounds, so a reply that never comes fails the test and does not hang it.
    // The assertion only leaves Pump() itself; the calling test goes on with its own checks.
    void Pump(const HttpRequest& r) {
        for (int i = 0; i < 2000 && !r.IsDone(); ++i) {
            world.Step();
            Http::Wait(10);
        }
        ASSERT_TRUE(r.IsDone()) << r.url();
    }
    HttpRequest AskBanner(const BannerService& s, const HttpForm& form = {{"platform", "Android"}, {"gameId", "1"}}) {
        HttpRequest r = HttpRequest::Post(s.BaseUrl() + "/assets/banner.php", form);
        Pump(r);
        return r;
    }
};

TEST_F(BannerServiceTest, WorkingServiceGivesBannerAndIcon) {
    BannerService service(BannerServiceConfig{});
    std::string error;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide.
    ASSERT_GT(service.Start(0, error), 0) << error;

    HttpRequest r = AskBanner(service);
    ASSERT_FALSE(r.isNetworkError() || r.isHttpError()) << r.error();
    JsonResult json = Json::Parse(r.text());
    ASSERT_TRUE(json) << json.error;
    EXPECT_EQ(json.value.Find("name")->AsString(), "Pig Rush");
    EXPECT_EQ(json.value.Find("package_id")->AsString(), "com.krovnik.pigrush");
    const std::string iconUrl = json.value.Find("icon_url")->AsString();
    // The default config has no icon URL of its own, so the service builds one from the port it
    // was bound to.
    EXPECT_EQ(iconUrl, service.BaseUrl() + "/icons/icon.png");
    EXPECT_EQ(service.bannerRequests(), 1);

    HttpRequest icon = HttpRequest::GetTexture(iconUrl);
    Pump(icon);
    ASSERT_NE(icon.texture(), nullptr) << icon.error();
    EXPECT_EQ(icon.texture()->width(), 64);
    EXPECT_EQ(icon.texture()->height(), 64);
}

// A page on another origin (the browser build) may read the banner, the icons and the errors.
TEST_F(BannerServiceTest, RepliesAllowPagesOfAnyOrigin) {
    BannerService service(BannerServiceConfig{});
    std::string error;
    ASSERT_GT(service.Start(0, error), 0) << error;
    httplib::Client client("127.0.0.1", service.port());
    const httplib::Headers origin{{"Origin", "http://phone.example"}};
    struct Case {
        const char* what;
        httplib::Result result;
    };
    // The requests are sent while this array is being filled, in the order written. The last two
    // are refused with 400 and 404, which shows that error replies carry the header too.
    Case cases[] = {
        {"banner",
         client.Post("/assets/banner.php", origin, "platform=Android&gameId=1", "application/x-www-form-urlencoded")},
        {"icon", client.Get("/icons/icon.png", origin)},
        {"missing fields", client.Post("/assets/banner.php", origin, "", "application/x-www-form-urlencoded")},
        {"missing icon", client.Get("/icons/none.png", origin)},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->get_header_value("Access-Control-Allow-Origin"), "*") << c.what;
    }
}

// The service can play each way the real one may break.
TEST_F(BannerServiceTest, BrokenServicesAsConfigured) {
    struct Case {
        const char* what;
        BannerServiceConfig config;
        HttpForm form;
        long code;
        bool jsonObject;  // the reply reads as a JSON object
    };
    // Only the status changes here; the usual JSON reply is still sent, which is why this case
    // expects a readable object along with code 500.
    BannerServiceConfig status500;
    status500.status = 500;
    BannerServiceConfig notJson;
    notJson.body = "<html>oops</html>";
    BannerServiceConfig empty;
    empty.body = "";
    BannerServiceConfig nullIcon;
    nullIcon.reply = R"({"name":"X","icon_url":null})";
    const HttpForm good = {{"platform", "Android"}, {"gameId", "1"}};
    const std::vector<Case> cases = {
        {"status 500", status500, good, 500, true},
        {"not json", notJson, good, 200, false},
        {"empty", empty, good, 200, false},
        {"null member", nullIcon, good, 200, true},
        {"missing gameId", BannerServiceConfig{}, {{"platform", "Android"}}, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BannerService service(c.config);
        std::string error;
        ASSERT_GT(service.Start(0, error), 0) << error;
        HttpRequest r = AskBanner(service, c.form);
        // An HTTP error status is not a network error: even the 500 and 400 replies arrive whole
        // and keep their text.
        EXPECT_FALSE(r.isNetworkError()) << r.error();
        EXPECT_EQ(r.responseCode(), c.code);
        JsonResult json = Json::Parse(r.text());
        EXPECT_EQ(json.ok() && json.value.isDictionary(), c.jsonObject) << r.text();
    }
}

TEST_F(BannerServiceTest, IconsComeOnlyFromTheIconFolder) {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and not a
    // temporary string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "krovnik-icons-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(tmpl.data());
    std::filesystem::create_directory(dir / "icons");
    std::ofstream(dir / "icons" / "other.png", std::ios::binary) << krovnik::tools::MakeIconPng();
    // Lies one level above the icon folder, where the two encoded "../" paths below would lead.
    std::ofstream(dir / "secret.png", std::ios::binary) << "secret";
    BannerServiceConfig config;
    config.iconDir = dir / "icons";
    config.iconStatus = 200;
    BannerService service(config);
    std::string error;
    ASSERT_GT(service.Start(0, error), 0) << error;
    struct Case {
        const char* path;
        long code;
    };
    // icon.png is answered from memory, although the folder has no such file. The encoded paths
    // fail whether or not %2F is decoded first: a slash does not fit the route, and a percent sign
    // or extra dot does not fit an icon name. nothere.png is a valid name without a file, and
    // other.png.bak has the wrong ending.
    for (Case c : {Case{"/icons/other.png", 200}, Case{"/icons/icon.png", 200}, Case{"/icons/..%2Fsecret.png", 404},
                   Case{"/icons/%2E%2E%2Fsecret.png", 404}, Case{"/icons/nothere.png", 404},
                   Case{"/icons/other.png.bak", 404}}) {
        HttpRequest r = HttpRequest::Get(service.BaseUrl() + c.path);
        Pump(r);
        EXPECT_EQ(r.responseCode(), c.code) << c.path;
        EXPECT_NE(r.text(), "secret") << c.path;
    }
    std::filesystem::remove_all(dir);
}

TEST(BannerConfigTest, ReadsFileAndRefusesBadOnes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "krovnik-banner-XXXXXX").string();
    const std::filesystem::path dir = mkdtemp(tmpl.data());
    // The unnamed stream is destroyed at the end of its statement, so the text is on disk before
    // the path is handed to the loader.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    };
    std::string error;
    auto good = krovnik::tools::LoadBannerConfig(
        write("good.json", R"({"status":503,"reply":{"name":null},"icon_file":"i.png","delay_ms":5})"), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->status, 503);
    EXPECT_EQ(good->reply, R"({"name":null})");
    // A relative icon path is resolved against the config file's folder, not the working
    // directory.
    EXPECT_EQ(good->iconFile, dir / "i.png");
    EXPECT_EQ(good->delayMs, 5);

    // One text for each kind of refusal: broken JSON, JSON that is not an object, a value of the
    // wrong type and an unknown key. Clearing the error first proves that the message comes from
    // this call.
    for (const char* text : {"not json", "[1]", R"({"status":"high"})", R"({"colour":1})"}) {
        error.clear();
        EXPECT_FALSE(krovnik::tools::LoadBannerConfig(write("bad.json", text), error)) << text;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(krovnik::tools::LoadBannerConfig(dir / "absent.json", error));
    std::filesystem::remove_all(dir);
}

}  // namespace
