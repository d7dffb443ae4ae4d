/*
 * Runs real HTTP exchanges against a loopback server and checks what a request reports afterwards:
 * result, status code, error, text and decoded picture. The fixture registers the routes and
 * starts the server; where a transfer is expected, Pump alternates world frames with waits until
 * the request is done, and the outcome is read after that. The coroutine tests leave the waiting
 * to a component's routine instead. Handlers record the body and content type they receive, so a
 * test reads these only once its request has finished.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "platform/render/Texture.h"
#include "platform/services/Http.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::LocalHttpServer;
using krovnik::test::TestWorld;

namespace {

// A PNG of w x h whose pixel (x, y) is (40x, 40y, 200, 255).
std::string MakePng(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        // Rows are found through the pitch, since SDL may pad them beyond w * 4 bytes. RGBA32
        // names the byte order, so byte 0 is red on any machine.
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // The cast wraps at 256, so the formula holds up to index 6: 40 * 6 is 240, but 40 * 7
            // is 280 and is stored as 24.
            row[x * 4 + 0] = static_cast<std::uint8_t>(40 * x);
            row[x * 4 + 1] = static_cast<std::uint8_t>(40 * y);
            row[x * 4 + 2] = 200;
            row[x * 4 + 3] = 255;
        }
    }
    // The memory stream cannot grow, so the encoded picture has to fit in these 64 KiB.
    std::vector<char> buf(64 * 1024);
    SDL_RWops* rw = SDL_RWFromMem(buf.data(), static_cast<int>(buf.size()));
    IMG_SavePNG_RW(s, rw, 0);
    // The write position is the encoded length. It has to be read before the stream is closed,
    // which is why the save call gets 0 and leaves the stream open.
    auto size = static_cast<std::size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return std::string(buf.data(), size);
}

struct HttpTest : ::testing::Test {
    TestWorld world;
    LocalHttpServer server;
    std::string png = MakePng(3, 2);
    std::string lastBody;
    std::string lastContentType;

    void SetUp() override {
        auto& s = server.server();
        // Keeps the raw body for checking the encoding and echoes the decoded gameId, so one
        // request shows both what was sent and what the server understood.
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            res.set_content("{\"got\":\"" + req.get_param_value("gameId") + "\"}", "application/json");
        });
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/icon.png",
              [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        // The length header matches the shortened body, so the transfer itself succeeds and only
        // decoding can fail.
        s.Get("/half.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png.substr(0, png.size() / 2), "image/png");
        });
        s.Get("/garbage.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "image/png");
        });
        s.Get("/status500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        s.Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("gone", "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("", "text/plain"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // No Content-Length: only counting the bytes as they come can stop it.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // Eight blocks of 512 bytes make 4096. Under a limit of 1024 the first two blocks just
            // fit and the third crosses it.
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
                std::string block(512, 'y');
                for (int i = 0; i < 8; ++i) {
                    // A write fails once the client has hung up; returning false then ends the
                    // response early.
                    if (!sink.write(block.data(), block.size())) {
                        return false;
                    }
                }
                // Marks the end of the chunked body; without it the provider would be called again
                // for more.
                sink.done();
                return true;
            });
        });
        // Sends nothing, not even a status, until released, so a request that times out here
        // reports code 0.
        auto slow = [this](const httplib::Request&, httplib::Response& res) {
            server.WaitForRelease();
            res.set_content("late", "text/plain");
        };
        s.Get("/slow", slow);
        s.Post("/slow", slow);
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        s.Get("/to-text", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        // Routes are registered before the start because the server thread uses them from then on.
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(server.Start());
    }

    // Frames run until the request is done; the bound only stops a broken test from hanging.
    void Pump(const HttpRequest& r) {
        for (int i = 0; i < 2000 && !r.IsDone(); ++i) {
            world.Step();
            Http::Wait(10);
        }
        // A fatal assertion leaves only this helper: the test that called Pump carries on with an
        // unfinished request.
        ASSERT_TRUE(r.IsDone()) << r.url();
    }
};

TEST_F(HttpTest, PostSendsFormFieldsInOrderAndEncoded) {
    HttpRequest r = HttpRequest::Post(server.Url("/form"), {{"platform", "Android"}, {"gameId", "1 & 2=3"}});
    Pump(r);
    // Fields keep the order they were given in. Within a value the space becomes %20, & becomes
    // %26 and = becomes %3D, so "1 & 2=3" cannot be read as a second field.
    EXPECT_EQ(lastBody, "platform=Android&gameId=1%20%26%202%3D3");
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(r.result(), HttpResult::Success);
    EXPECT_FALSE(r.isNetworkError());
    EXPECT_FALSE(r.isHttpError());
    EXPECT_EQ(r.responseCode(), 200);
    EXPECT_EQ(r.error(), "");
    EXPECT_EQ(r.text(), "{\"got\":\"1 & 2=3\"}");
}

TEST_F(HttpTest, GetTextureKeepsDecodedPixelsReadable) {
    HttpRequest r = HttpRequest::GetTexture(server.Url("/icon.png"));
    Pump(r);
    ASSERT_FALSE(r.isNetworkError()) << r.error();
    const DecodedImage* image = r.texture();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->Pixel(2, 1), (std::array<std::uint8_t, 4>{80, 40, 200, 255}));
    EXPECT_EQ(image->Pixel(0, 0), (std::array<std::uint8_t, 4>{0, 0, 200, 255}));
    // Taking hands over the very object that texture() pointed to, without a copy. Afterwards the
    // request has no picture left, so both accessors give null.
    std::unique_ptr<DecodedImage> taken = r.TakeTexture();
    EXPECT_EQ(taken.get(), image);
    EXPECT_EQ(r.texture(), nullptr);
    EXPECT_EQ(r.TextureContent(), nullptr);

    // A second request is needed because the first one has given its picture away.
    HttpRequest again = HttpRequest::GetTexture(server.Url("/icon.png"));
    Pump(again);
    std::shared_ptr<Texture> drawable = again.TextureContent();
    ASSERT_NE(drawable, nullptr);
    // Repeated calls share one Texture rather than building another.
    EXPECT_EQ(drawable, again.TextureContent());
    EXPECT_EQ(drawable->width(), 3);
    EXPECT_EQ(drawable->GetPixel(2, 1), (Color32{80, 40, 200, 255}));
}

// Every outcome the banner code tells apart, over real HTTP.
TEST_F(HttpTest, OutcomesOfRepliesAndFailures) {
    // Starting and stopping a server yields an address whose port was just free, so connecting to
    // it is refused.
    LocalHttpServer closed;
    ASSERT_TRUE(closed.Start());
    const std::string unreachable = closed.Url("/text");
    closed.Stop();

    HttpLimits small;
    small.maxBodyBytes = 1024;
    // Only the hanging server meets the short time-out, so a busy machine cannot fail the other cases.
    HttpLimits impatient = small;
    impatient.timeoutMs = 300;
    // What a request should report. An HTTP error is still a Success result: a 500 gives Success,
    // httpError true and the body as text. The code is that of the last response received, or 0 if
    // none came.
    struct Case {
        std::string url;
        bool texture;
        HttpResult result;
        bool httpError;
        long code;
        std::string text;
    };
    // The same empty reply is a success as text and a DataProcessingError as a texture. A 404
    // asked for as a texture stays an HTTP error, so its body is not reported as a broken picture.
    // Replies over the limit keep code 200 but yield no partial text.
    const std::vector<Case> cases = {
        {server.Url("/text"), false, HttpResult::Success, false, 200, "hello"},
        {server.Url("/to-text"), false, HttpResult::Success, false, 200, "hello"},
        {server.Url("/empty"), false, HttpResult::Success, false, 200, ""},
        {server.Url("/status500"), false, HttpResult::Success, true, 500, "boom"},
        {server.Url("/missing.png"), true, HttpResult::Success, true, 404, "gone"},
        {server.Url("/big"), false, HttpResult::ConnectionError, false, 200, ""},
        {server.Url("/big-chunked"), false, HttpResult::ConnectionError, false, 200, ""},
        {server.Url("/slow"), false, HttpResult::ConnectionError, false, 0, ""},
        {server.Url("/to-file"), false, HttpResult::ConnectionError, false, 302, ""},
        {unreachable, false, HttpResult::ConnectionError, false, 0, ""},
        {server.Url("/garbage.png"), true, HttpResult::DataProcessingError, false, 200, "<html>not a picture</html>"},
        {server.Url("/half.png"), true, HttpResult::DataProcessingError, false, 200, png.substr(0, png.size() / 2)},
        {server.Url("/empty"), true, HttpResult::DataProcessingError, false, 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpLimits& limits = c.url.ends_with("/slow") ? impatient : small;
        HttpRequest r = c.texture ? HttpRequest::GetTexture(c.url, limits) : HttpRequest::Get(c.url, limits);
        Pump(r);
        EXPECT_EQ(r.result(), c.result) << r.error();
        bool networkError = c.result != HttpResult::Success;
        EXPECT_EQ(r.isNetworkError(), networkError);
        EXPECT_EQ(r.isHttpError(), c.httpError);
        // The message is empty only when both kinds of error are absent, so a 404 carries one
        // although its result is Success.
        EXPECT_EQ(r.error().empty(), !networkError && !c.httpError) << r.error();
        EXPECT_EQ(r.responseCode(), c.code);
        EXPECT_EQ(r.text(), c.text);
        EXPECT_EQ(r.texture(), nullptr);
    }
    EXPECT_EQ(Http::activeRequests(), 0u);
}

// Refusal happens while the request is created: it is done without a single frame and no transfer
// is counted. The scheme check must ignore case and also turn down empty, relative and schemeless
// text.
TEST_F(HttpTest, OnlyHttpAndHttpsAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "FILE:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/",
                            "dict://127.0.0.1/", "javascript:alert(1)", "", "no address", "/assets/banner.php"}) {
        SCOPED_TRACE(url);
        HttpRequest r = HttpRequest::Get(url);
        EXPECT_TRUE(r.IsDone());
        EXPECT_TRUE(r.isNetworkError());
        EXPECT_FALSE(r.error().empty());
        EXPECT_EQ(Http::activeRequests(), 0u);
    }
}

class Fetcher : public Behaviour {
public:
    // The address is taken by value so that it lives in the coroutine frame across the suspension.
    // The request is a local of that frame too, so destroying the routine destroys the request.
    Routine Fetch(std::string url) {
        HttpRequest request = HttpRequest::Post(std::move(url), {{"platform", "Android"}, {"gameId", "7"}});
        co_await request;
        resumedInFrame = Time::frameCount();
        reply = request.isNetworkError() ? "error" : request.text();
    }
    // Empty until the routine has resumed, which lets a test tell "still waiting" from an empty
    // reply.
    std::optional<std::string> reply;
    std::int64_t resumedInFrame = -1;
};

TEST_F(HttpTest, RoutineAwaitsRequestAcrossFrames) {
    auto* f = world.Create("Banner")->AddComponent<Fetcher>();
    f->StartRoutine(f->Fetch(server.Url("/form")));
    EXPECT_FALSE(f->reply.has_value());
    // The request is hidden inside the routine, so the loop watches for the reply instead of
    // calling Pump.
    for (int i = 0; i < 2000 && !f->reply; ++i) {
        world.Step();
        Http::Wait(10);
    }
    EXPECT_EQ(f->reply, "{\"got\":\"7\"}");
    // Resuming happens in a stepped frame, not inside StartRoutine; -1 would mean it never
    // resumed.
    EXPECT_GE(f->resumedInFrame, 1);
}

// A routine whose object goes away mid-request takes its transfer with it; later frames touch nothing freed.
TEST_F(HttpTest, OwnerGoingAwayCancelsItsTransfer) {
    GameObject* go = world.Create("Banner");
    auto* f = go->AddComponent<Fetcher>();
    f->StartRoutine(f->Fetch(server.Url("/slow")));
    {
        // Leaving the block destroys this handle, which alone cancels its transfer: the count
        // drops from 2 to 1 while the routine's request goes on.
        HttpRequest loose = HttpRequest::Get(server.Url("/slow"));
        world.Step(3);
        EXPECT_EQ(Http::activeRequests(), 2u);
    }
    EXPECT_EQ(Http::activeRequests(), 1u);
    // The count is checked after one more step, by which time the destroyed object's routine and
    // its request are gone.
    Object::Destroy(go);
    world.Step();
    EXPECT_EQ(Http::activeRequests(), 0u);
    // Lets the hanging handlers answer now that both requests are gone, and the frames after it
    // run with those late replies about.
    server.Release();
    world.Step(3);
}

}  // namespace
