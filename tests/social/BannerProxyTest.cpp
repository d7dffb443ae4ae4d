/*
 * Fetches a promotional banner from an HTTP server running in the test process and checks what is
 * shown, what was requested and what reaches the system and analytics. A test starts the service,
 * sets its reply and puts its address in the build settings before it builds the banner, because
 * the fetch begins once frames run. Pump steps frames until no routine is left, and the
 * expectations follow. The server's handler shares the reply and last form body with the test
 * under a mutex. Build settings and request limits are process-wide, so the fixture puts them
 * back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/schedule/Scheduler.h"
#include "platform/services/AdCreatives.h"
#include "platform/services/Analytics.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/Http.h"
#include "platform/services/LocalHttpServer.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "social/BannerProxy.h"
#include "support/RecordingOs.h"
#include "support/TestWorld.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::LocalHttpServer;
using krovnik::test::ScratchDir;
using krovnik::test::TestWorld;
using ::testing::ElementsAre;

namespace {

// The banner shows the name in capitals, while the analytics event carries it as sent. The
// Cyrillic letters make sure that the conversion is not limited to ASCII.
const std::string kName = "Pig Rush: Свинья";
const std::string kShownName = "PIG RUSH: СВИНЬЯ";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The studio's banner service on 127.0.0.1, with a reply the test can change between requests.
struct Service {
    // The defaults let a test give just the leading members: {500, "GOOD"} is an error with a
    // body, {} an empty 200. With a redirect set, the handler returns early and ignores status and
    // body.
    struct Reply {
        int status;
        std::string body;
        std::string redirect;
        bool hang;
        Reply(int status = 200, std::string body = {}, std::string redirect = {}, bool hang = false)
            : status(status), body(std::move(body)), redirect(std::move(redirect)), hang(hang) {}
    };
    LocalHttpServer http;
    std::mutex mutex;
    Reply reply;
    std::atomic<int> requests = 0;
    std::string lastForm;
    std::string icon;

    explicit Service(const std::filesystem::path& scratch) {
        test::WritePng(scratch / "icon.png", 4, 3, 10, 200, 30);
        icon = ReadFile(scratch / "icon.png");
        http.server().Post("/assets/banner.php", [this](const httplib::Request& req, httplib::Response& res) {
            // The reply is copied under the lock and used outside it. Hanging with the lock held
            // would block Set and other banner requests for up to 5 s.
            Reply r;
            {
                std::lock_guard lock(mutex);
                r = reply;
                lastForm = req.body;
            }
            ++requests;
            if (r.hang) {
                Hang();
            }
            if (!r.redirect.empty()) {
                res.set_redirect(r.redirect);
                return;
            }
            res.status = r.status;
            res.set_content(r.body, "application/json");
        });
        http.server().Get("/icon.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(icon, "image/png");
        });
        http.server().Get("/not-an-image.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>no picture</html>", "image/png");
        });
        // A few bytes that SDL2_image alone would decode into 16000 x 16000 pixels (1 GB), for seconds.
        http.server().Get("/huge.svg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\"><rect "
                "width=\"16000\" height=\"16000\"/></svg>",
                "image/svg+xml");
        });
    }
    ~Service() {
        // Release comes first so that a waiting handler can leave at once. The server is stopped
        // here because mutex and reply are declared after http and so are destroyed before it; a
        // running handler would lose them.
        Release();
        http.Stop();
    }

    // A hanging reply waits for Release (at most 5 s, so a broken test cannot hang the suite); every hang needs
    // its own release.
    void Hang() {
        // Each hang takes the next number and waits until released reaches it. After one hang and
        // one Release both counts are 1; the next hang gets 2 and waits again. An earlier Release
        // does not count for it.
        int mine = ++hangs;
        for (int i = 0; i < 1000 && released < mine; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void Release() { released = hangs.load(); }
    std::atomic<int> hangs = 0;
    std::atomic<int> released = 0;

    // Name and package are inserted without escaping, so a quote or backslash would break the
    // JSON. The extra member checks that additional data is tolerated.
    std::string Good(const std::string& name = kName, const std::string& package = "com.krovnik.pigrush") const {
        return "{\"name\": \"" + name + "\", \"icon_url\": \"" + http.Url("/icon.png") + "\", \"package_id\": \"" +
               package + "\", \"extra\": [1]}";
    }
    void Set(Reply r) {
        std::lock_guard lock(mutex);
        reply = std::move(r);
    }
};

struct Banner {
    GameObject* root = nullptr;
    RawImage* icon = nullptr;
    Text* name = nullptr;
    BannerProxy* proxy = nullptr;
};

// The start view's banner: a 600x200 button in the middle of the screen, inactive until fetched.
Banner MakeBanner(TestWorld& world) {
    Banner b;
    GameObject* canvas = world.Create("Canvas");
    canvas->AddComponent<Canvas>();
    b.root = world.Create("Banner", canvas);
    b.root->AddComponent<Image>()->rectTransform()->SizeDelta = {600, 200};
    auto* button = b.root->AddComponent<Button>();
    b.icon = world.Create("Icon", b.root)->AddComponent<RawImage>();
    b.name = world.Create("Name", b.root)->AddComponent<Text>();
    b.root->SetActive(false);
    // The proxy sits on an object of its own, which stays active while the banner's root is
    // hidden. Its fields are filled before a frame runs.
    b.proxy = world.Create("StartView", canvas)->AddComponent<BannerProxy>();
    b.proxy->Banner = b.root;
    b.proxy->Icon = b.icon;
    b.proxy->Name = b.name;
    BannerProxy* proxy = b.proxy;
    button->OnClick.AddListener([proxy] { proxy->Open(); });
    return b;
}

struct BannerProxyTest : ::testing::Test {
    ScratchDir scratch{"banner"};
    const HttpLimits savedLimits = BannerProxy::RequestLimits;

    // This body runs before the members are destroyed, so the stored settings are closed while the
    // scratch folder still exists.
    ~BannerProxyTest() override {
        BannerProxy::RequestLimits = savedLimits;
        BuildSettings::SetCurrent({});
        PlayerPrefs::Close();
    }
    static void UseHost(const std::string& host) {
        BuildSettings s;
        s.WebHost = host;
        BuildSettings::SetCurrent(s);
    }
    // Frames run until every fetch has ended; the bound only keeps a broken case from hanging the suite.
    static void Pump(TestWorld& world) {
        // This step comes before the count is read, so that a banner made just now can start its
        // fetch. Otherwise the count could be 0 and the loop would end at once.
        world.Step();
        for (int i = 0; i < 3000 && Scheduler::runningRoutines() > 0; ++i) {
            world.Step();
            Http::Wait(5);
        }
        // A fatal failure here returns from Pump alone; the calling test still goes on to its own
        // checks.
        ASSERT_EQ(Scheduler::runningRoutines(), 0u);
    }
};

TEST_F(BannerProxyTest, WorkingServiceShowsTheBannerAndReusesItForTheInterval) {
    Service service(scratch.path);
    ASSERT_TRUE(service.http.Start());
    service.Set({200, service.Good()});
    UseHost(service.http.Url(""));
    TestWorld world(scratch.path / "data");
    Banner first = MakeBanner(world);
    Pump(world);

    EXPECT_EQ(service.lastForm, "platform=Android&gameId=1");
    EXPECT_TRUE(first.root->activeSelf());
    EXPECT_EQ(first.name->Value, kShownName);
    ASSERT_NE(first.icon->Texture, nullptr);
    EXPECT_EQ(first.icon->Texture->width(), 4);
    EXPECT_EQ(first.icon->Texture->GetPixel(1, 1), (Color32{10, 200, 30, 255}));
    EXPECT_EQ(service.requests, 1);

    // Within the interval the banner comes back without a request.
    first.root->SetActive(false);
    // The two waits bracket the interval: after 10 s the banner is still fresh, after 6 s more it
    // is stale.
    world.StepSeconds(10);
    first.proxy->CacheBanner();
    EXPECT_TRUE(first.root->activeSelf());
    // A second banner of a reloaded scene shows nothing while the first one's interval runs.
    Banner second = MakeBanner(world);
    Pump(world);
    EXPECT_FALSE(second.root->activeSelf());
    EXPECT_EQ(service.requests, 1);

    // Past it the service is asked again; the old banner stays up meanwhile.
    world.StepSeconds(6);
    service.Set({200, service.Good("Lada Drift", "com.krovnik.ladadrift")});
    first.proxy->CacheBanner();
    // Checked before another frame runs: the new fetch has not been applied, so the old name must
    // still be there.
    EXPECT_TRUE(first.root->activeSelf());
    EXPECT_EQ(first.name->Value, kShownName);
    Pump(world);
    EXPECT_EQ(service.requests, 2);
    EXPECT_EQ(first.name->Value, "LADA DRIFT");
}

TEST_F(BannerProxyTest, TapOpensTheStorePageAndSendsOneEventWithTheNameAsSent) {
    Service service(scratch.path);
    ASSERT_TRUE(service.http.Start());
    service.Set({200, service.Good()});
    UseHost(service.http.Url(""));
    TestWorld world(scratch.path / "data");
    RecordingOs os;
    MakeBanner(world);
    Pump(world);
    Input::PlayScript(InputScript().Tap(0, {640, 360}));
    world.Step(3);

    EXPECT_THAT(os.Addresses(), ElementsAre(std::string(Os::kStorePagePrefix) + "com.krovnik.pigrush"));
    std::vector<AnalyticsEvent> events = Analytics::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "Banner");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(std::get<std::string>(events[0].parameters.at("game")), kName);
}

// Each broken service, met first by a banner never fetched and then by one shown before (and stale): the
// first stays hidden, the second stays up with its old name and icon. None of them crashes or hangs.
TEST_F(BannerProxyTest, BrokenServicesLeaveTheBannerAsItWas) {
    struct Case {
        const char* what;
        Service::Reply reply;  // `{}` in body: a good reply with these members replaced
        bool unreachable = false;
        bool slow = false;
        std::string bannerNameAfter;  // what _banner holds after the faulty fetch (stale run)
    };
    // These 20480 spaces follow a valid reply. They stay below the 64 * 1024 given to the request,
    // and trailing spaces are legal JSON, so the refusal has to come from the banner's own cap on
    // replies.
    const std::string padding(20 * 1024, ' ');  // over the reply cap, under the test limits
    // Where the last column is "New", the reply's name is already stored when the missing package
    // or the unusable icon ends the fetch, though the text on screen stays. The other replies
    // leave the stored name at kName.
    std::vector<Case> cases = {
        {"unreachable", {}, true, false, kName},
        {"HTTP error", {500, "GOOD"}, false, false, kName},
        {"empty body", {200, ""}, false, false, kName},
        {"not JSON", {200, "<html>busy</html>"}, false, false, kName},
        {"a JSON list", {200, "[\"name\", \"icon_url\"]"}, false, false, kName},
        {"no package_id", {200, "{\"name\": \"New\", \"icon_url\": \"x\"}"}, false, false, "New"},
        {"null name", {200, "{\"name\": null, \"icon_url\": \"x\", \"package_id\": \"p\"}"}, false, false, kName},
        {"oversized body", {200, "GOOD" + padding}, false, false, kName},
        {"slow server", {200, "GOOD", "", true}, false, true, kName},
        {"icon not an image", {200, "ICON /not-an-image.png"}, false, false, "New"},
        {"icon an SVG claiming 16000x16000", {200, "ICON /huge.svg"}, false, false, "New"},
        {"redirect to file:", {200, "", "file:///etc/passwd"}, false, false, kName},
    };
    // Not const: the markers in body are replaced by real text once the server's address is known.
    // The finished reply then serves both runs of the case.
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Service service(scratch.path);
        ASSERT_TRUE(service.http.Start());
        // Starting and then stopping a second server yields an address where nothing listens any
        // more.
        LocalHttpServer closed;
        ASSERT_TRUE(closed.Start());
        const std::string closedHost = closed.Url("");
        closed.Stop();
        if (c.reply.body.starts_with("GOOD")) {
            // Dropping the marker keeps what follows it: "GOOD" plus padding becomes the good
            // reply plus padding, and "ICON /huge.svg" below becomes the address of /huge.svg.
            c.reply.body = service.Good() + c.reply.body.substr(4);
        } else if (c.reply.body.starts_with("ICON ")) {
            c.reply.body = "{\"name\": \"New\", \"icon_url\": \"" + service.http.Url(c.reply.body.substr(5)) +
                           "\", \"package_id\": \"com.krovnik.new\"}";
        }
        // The slow case gets 300 where the others get 10000, so the client gives up while the
        // handler still hangs; Release is called only after Pump.
        BannerProxy::RequestLimits = {2000, c.slow ? 300L : 10000L, 64 * 1024, 3};
        UseHost(c.unreachable ? closedHost : service.http.Url(""));
        ScratchDir data{"banner-data"};
        TestWorld world(data.path);

        service.Set(c.reply);
        Banner fresh = MakeBanner(world);
        Pump(world);
        service.Release();
        EXPECT_FALSE(fresh.root->activeSelf());
        EXPECT_FALSE(fresh.proxy->isCached());
        EXPECT_EQ(fresh.name->Value, "");

        // Shown once from a working service, then stale.
        UseHost(service.http.Url(""));
        service.Set({200, service.Good()});
        fresh.proxy->CacheBanner();
        Pump(world);
        ASSERT_TRUE(fresh.root->activeSelf());
        // Holding the texture lets the later check compare identity, and keeps it alive so that a
        // new one cannot turn up at the same address.
        std::shared_ptr<Texture> icon = fresh.icon->Texture;
        world.StepSeconds(16);
        UseHost(c.unreachable ? closedHost : service.http.Url(""));
        service.Set(c.reply);
        fresh.proxy->CacheBanner();
        Pump(world);
        service.Release();
        EXPECT_TRUE(fresh.root->activeSelf());
        EXPECT_EQ(fresh.name->Value, kShownName);
        EXPECT_EQ(fresh.icon->Texture, icon);
        EXPECT_EQ(fresh.proxy->banner().Name, c.bannerNameAfter);
        // The deadline moved on for none of them: the next visit asks again.
        EXPECT_LE(BannerProxy::adTime(), Time::time());
        // No tap is played in this test; fetching or showing a banner sends no event by itself.
        EXPECT_TRUE(Analytics::Events().empty());
        PlayerPrefs::Close();
    }
}

TEST_F(BannerProxyTest, BuildWithoutHostShowsNoBanner) {
    UseHost("");
    EXPECT_EQ(BannerProxy::Url(), "");
    TestWorld world(scratch.path / "data");
    Banner b = MakeBanner(world);
    Pump(world);
    EXPECT_FALSE(b.root->activeSelf());
    // The host is read again for the second call to Url, so a change of settings shows without a
    // new world.
    UseHost("http://127.0.0.1:8080");
    EXPECT_EQ(BannerProxy::Url(), "http://127.0.0.1:8080/assets/banner.php");
}

}  // namespace
