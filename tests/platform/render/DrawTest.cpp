#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/services/PlayerPrefs.h"
#include "support/TestWorld.h"
#include "support/Xvfb.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

// Pixel (x, y) from the top-left of an RGBA32 surface.
Color32 PixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Color32 c;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

std::string Str(Color32 c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Within one step of 255 on each channel: SDL's software renderer rounds a flipped copy's blend otherwise.
bool Close(Color32 a, Color32 b) {
    auto near = [](int x, int y) { return std::abs(x - y) <= 1; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

class DrawTest : public ::testing::Test {
protected:
    DrawTest() {
        GameObject* go = world.Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
        camera->OrthographicSize = 5;  // 72 pixels per unit on 1280x720
        camera->BackgroundColor = Color::black();
    }
    ~DrawTest() override {
        if (shot != nullptr) {
            SDL_FreeSurface(shot);
        }
    }

    SpriteRenderer* MakeSprite(const char* name, Vector3 at, Color32 color, float units = 1.0f) {
        GameObject* go = world.Create(name);
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->Sprite = Sprite::Create(Texture::Solid(static_cast<int>(units * 100), static_cast<int>(units * 100), color));
        return r;
    }
    Color32 Frame(int x, int y) {
        if (shot == nullptr) {
            shot = RenderSystem::current()->Capture();
        }
        return PixelAt(shot, x, y);
    }
    void Redraw() {
        SDL_FreeSurface(shot);
        shot = nullptr;
    }

    TestWorld world;
    Camera* camera = nullptr;
    SDL_Surface* shot = nullptr;
};

TEST_F(DrawTest, SpriteOfKnownColourLandsOnItsPixels) {
    MakeSprite("A", {0, 0, 0}, kRed);    // pixels 604..675 x 324..395
    MakeSprite("B", {5, -2, 0}, kBlue);  // centre (1000, 504)
    auto* pivoted = MakeSprite("C", {-6, 3, 0}, kRed);
    pivoted->Sprite->pivot = {0, 0};  // grows right and up from (-6, 3): centre pixel (244, 108)
    world.Step();
    struct Probe {
        int x, y;
        Color32 color;
    };
    const Probe probes[] = {
        {640, 360, kRed},           {606, 326, kRed},   {673, 393, kRed}, {602, 360, {0, 0, 0, 255}},
        {678, 360, {0, 0, 0, 255}}, {1000, 504, kBlue}, {244, 108, kRed}, {244, 150, {0, 0, 0, 255}},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(Frame(p.x, p.y), p.color) << p.x << "," << p.y << " is " << Str(Frame(p.x, p.y));
    }
}

TEST_F(DrawTest, SortingLayersThenOrderThenDepthDecideWhatIsOnTop) {
    struct Layering {
        const char* layer;
        int order;
        float z;
    };
    struct Case {
        Layering red;  // enabled first
        Layering blue;
        Color32 top;
    };
    const Case cases[] = {
        {{"Default", 0, 0}, {"Default", 0, 0}, kBlue},      // ties: the later one on top
        {{"Foreground", 0, 0}, {"Default", 0, 0}, kRed},    // layer beats enable order
        {{"Default", 0, 0}, {"Background", 99, 0}, kRed},   // layer beats order
        {{"Default", 1, 0}, {"Default", 0, 0}, kRed},       // order within a layer
        {{"Default", 0, -1}, {"Default", 0, 0}, kRed},      // nearer the camera on top
        {{"Unknown", 0, 0}, {"Foreground", -5, 0}, kBlue},  // unknown layers count as Default
    };
    for (const Case& c : cases) {
        SpriteRenderer* red = MakeSprite("Red", {0, 0, c.red.z}, kRed);
        SpriteRenderer* blue = MakeSprite("Blue", {0, 0, c.blue.z}, kBlue);
        red->SortingLayerName = c.red.layer;
        red->SortingOrder = c.red.order;
        blue->SortingLayerName = c.blue.layer;
        blue->SortingOrder = c.blue.order;
        Redraw();
        EXPECT_EQ(Frame(640, 360), c.top)
            << c.red.layer << "/" << c.red.order << " vs " << c.blue.layer << "/" << c.blue.order;
        Object::DestroyImmediate(&red->gameObject());
        Object::DestroyImmediate(&blue->gameObject());
    }
}

TEST_F(DrawTest, SharedMaterialRecoloursEveryRendererAndHiddenOnesDrawNothing) {
    auto material = std::make_shared<Material>();
    SpriteRenderer* a = MakeSprite("A", {-3, 0, 0}, {255, 255, 255, 255});
    SpriteRenderer* b = MakeSprite("B", {3, 0, 0}, {255, 255, 255, 255});
    a->SharedMaterial = material;
    b->SharedMaterial = material;
    material->Color = Color::green();
    EXPECT_EQ(Frame(640 - 216, 360), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Frame(640 + 216, 360), (Color32{0, 255, 0, 255}));

    b->SetEnabled(false);
    a->gameObject().SetActive(false);
    Redraw();
    EXPECT_EQ(Frame(640 - 216, 360), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(Frame(640 + 216, 360), (Color32{0, 0, 0, 255}));
}

TEST_F(DrawTest, LineRunsThroughItsPointsWithItsWidth) {
    GameObject* go = world.Create("Band");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositionCount(3);
    line->SetPosition(0, {-4, 0, 0});
    line->SetPosition(1, {0, 0, 0});
    line->SetPosition(2, {0, 4, 0});
    line->SetWidth(0.5f);  // 36 pixels
    line->SetColor(Color::red());
    EXPECT_EQ(Frame(640 - 144, 360), kRed);
    EXPECT_EQ(Frame(640 - 144, 360 - 16), kRed);
    EXPECT_EQ(Frame(640 - 144, 360 - 22), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(Frame(640, 360 - 144), kRed);
    EXPECT_EQ(Frame(640 + 144, 360 - 144), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(line->bounds(), Bounds::FromMinMax({-4.25f, -0.25f, 0}, {0.25f, 4.25f, 0}));
}

TEST_F(DrawTest, TrailKeepsPointsForItsTimeAndClears) {
    GameObject* go = world.Create("Bird");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->Time = 0.5f;
    for (int i = 0; i < 20; ++i) {  // 1/3 s moving one unit a frame
        go->transform().SetPosition({static_cast<float>(i), 0, 0});
        world.Step();
    }
    EXPECT_EQ(trail->positionCount(), 20);
    world.StepSeconds(0.25);  // standing still: the oldest points age out
    EXPECT_LT(trail->positionCount(), 20);
    EXPECT_GT(trail->positionCount(), 0);
    world.StepSeconds(0.3);
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    trail->SetEnabled(false);
    world.Step(3);
    EXPECT_EQ(trail->positionCount(), 0);
}

// A picture's empty parts are left out and its opaque parts drawn unblended: what shows is the same as blending
// all of it, whichever way up and however tinted, with no seam where the parts meet.
TEST_F(DrawTest, PictureWithEmptyTranslucentAndOpaquePartsShowsAsBlended) {
    // 100 x 100 px: rows 0-29 empty, 30-49 red at half alpha; rows 50-99 opaque green left of column 48 and
    // empty right of it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect band{0, 30, 100, 20};
    SDL_FillRect(s, &band, SDL_MapRGBA(s->format, 255, 0, 0, 128));
    band = {0, 50, 48, 50};
    SDL_FillRect(s, &band, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    auto file = std::filesystem::temp_directory_path() / ("krovnik-parts-" + std::to_string(getpid()) + ".png");
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
    MakeSprite("Back", {0, 0, 1}, kBlue, 2.0f);
    SpriteRenderer* picture = MakeSprite("Picture", {0, 0, 0}, kRed);
    picture->Sprite = Sprite::Create(Texture::Load(file));
    constexpr Color32 kGreen{0, 255, 0, 255};
    struct Case {
        bool flipX, flipY;
        float alpha;
        Color32 top, middle, bottomLeft, bottomRight;  // at picture rows 15, 40, 75 and columns 25, 75
    };
    const Case cases[] = {
        {false, false, 1.0f, kBlue, {128, 0, 127, 255}, kGreen, kBlue},
        {true, false, 1.0f, kBlue, {128, 0, 127, 255}, kBlue, kGreen},
        {false, true, 1.0f, kGreen, kGreen, kBlue, kBlue},
        {false, false, 0.5f, kBlue, {64, 0, 191, 255}, {0, 128, 127, 255}, kBlue},
    };
    for (const Case& c : cases) {
        picture->FlipX = c.flipX;
        picture->FlipY = c.flipY;
        picture->Color = {1, 1, 1, c.alpha};
        Redraw();
        const std::string at = std::to_string(c.flipX) + std::to_string(c.flipY) + " " + std::to_string(c.alpha);
        // 72 px a unit: the picture's rows and columns 0..99 are pixels 324..395 and 604..675.
        EXPECT_TRUE(Close(Frame(622, 335), c.top)) << Str(Frame(622, 335)) << " for " << Str(c.top) << " " << at;
        EXPECT_TRUE(Close(Frame(622, 353), c.middle)) << Str(Frame(622, 353)) << " for " << Str(c.middle) << " " << at;
        EXPECT_TRUE(Close(Frame(622, 378), c.bottomLeft))
            << Str(Frame(622, 378)) << " for " << Str(c.bottomLeft) << " " << at;
        EXPECT_TRUE(Close(Frame(658, 378), c.bottomRight))
            << Str(Frame(658, 378)) << " for " << Str(c.bottomRight) << " " << at;
    }
    // Down through the green part, across the edges where blended and opaque parts meet: green all the way.
    picture->FlipX = picture->FlipY = false;
    picture->Color = {1, 1, 1, 1};
    Redraw();
    for (int y = 362; y <= 395; ++y) {
        for (int x = 605; x <= 637; ++x) {
            ASSERT_EQ(Str(Frame(x, y)), Str(kGreen)) << "pixel " << x << "," << y;
        }
    }
    std::filesystem::remove(file);
}

// A scene's large pictures decode when first drawn, and give their memory back once nothing has drawn them for
// a while; drawn again, one shows once a worker has decoded it, without a wait. Small ones, the ones drawn,
// and the ones their owners prepare stay.
TEST(TextureIdleTest, LargePicturesDecodeWhenDrawnAndAreReleasedWhenNotDrawnForAWhile) {
    const auto dir = std::filesystem::temp_directory_path() / ("krovnik-idle-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    auto picture = [&](const char* name, int side) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side * 2, side, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 10, 10, 255));
        const auto file = dir / name;
        EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
        SDL_FreeSurface(s);
        return Texture::Load(file);
    };
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    Texture::SetPreparing(true);
    auto idle = picture("idle.png", 256);  // 512 KiB
    auto drawn = picture("drawn.png", 256);
    auto small = picture("small.png", 181);  // half of that
    auto owned = picture("owned.png", 256);
    owned->preparedWithScene = false;
    Texture::PrepareAll();
    for (int i = 0; i < 5000 && !small->prepared(); ++i) {
        SDL_Delay(1);
    }
    EXPECT_TRUE(small->prepared());
    EXPECT_FALSE(idle->prepared());
    for (auto* t : {idle.get(), drawn.get()}) {
        for (int i = 0; i < 5000 && t->Native(renderer) == nullptr; ++i) {
            SDL_Delay(1);
        }
    }
    for (auto* t : {idle.get(), drawn.get(), small.get(), owned.get()}) {
        ASSERT_NE(t->Native(renderer), nullptr);
    }
    for (int frame = 0; frame <= Texture::kIdleFrames + 60; ++frame) {
        drawn->Native(renderer);
        Texture::EndFrame();
    }
    EXPECT_FALSE(idle->prepared());
    EXPECT_TRUE(drawn->prepared());
    EXPECT_TRUE(small->prepared());
    EXPECT_TRUE(owned->prepared());
    // The first draw starts the decoding and draws nothing unless it is already done.
    SDL_Texture* first = idle->Native(renderer);
    for (int i = 0; i < 5000 && !idle->prepared(); ++i) {
        SDL_Delay(1);
    }
    ASSERT_TRUE(idle->prepared());
    SDL_Texture* back = first != nullptr ? first : idle->Native(renderer);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(idle->GetPixel(10, 10).r, 200);
    Texture::SetPreparing(false);
    idle.reset();
    drawn.reset();
    small.reset();
    owned.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    std::filesystem::remove_all(dir);
}

TEST_F(DrawTest, HeadlessScreenshotIsThePngOfTheFrame) {
    MakeSprite("A", {0, 0, 0}, kRed);
    auto file = std::filesystem::temp_directory_path() / ("krovnik-render-test-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(RenderSystem::current()->SaveScreenshot(file));
    SDL_Surface* png = IMG_Load(file.string().c_str());
    ASSERT_NE(png, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    EXPECT_EQ(rgba->w, 1280);
    EXPECT_EQ(rgba->h, 720);
    EXPECT_EQ(PixelAt(rgba, 640, 360), kRed);
    EXPECT_EQ(PixelAt(rgba, 10, 10), (Color32{0, 0, 0, 255}));
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
    EXPECT_FALSE(RenderSystem::current()->SaveScreenshot("/nonexistent-dir/x.png"));
}

}  // namespace

// With GL, as players see the game: the view is filled to its last column and row, and where a later opaque
// picture hides part of an earlier one, the earlier one is cut at its edge without leaving a seam.
TEST(WindowDrawTest, InAWindowTheViewIsFilledToItsEdgesAndCutPicturesLeaveNoSeam) {
    krovnik::test::Xvfb x;
    if (!x.Use()) {
        KROVNIK_WITHOUT_WINDOW("no X server of our own within a minute");
    }
#ifdef __SANITIZE_ADDRESS__
    // The X11 and D-Bus libraries that SDL loads for the window keep some memory to the end; the render
    // code's own leaks are checked by the headless tests.
    __lsan::ScopedDisabler windowLibraries;
#endif
    const auto dataDir = std::filesystem::temp_directory_path() / ("krovnik-window-draw-" + std::to_string(getpid()));
    {
        AppOptions options;
        options.seed = 1;
        options.dataDir = dataDir;
        options.windowWidth = 1280;
        options.windowHeight = 720;
        Application app(options);
        if (app.render().headless()) {
            KROVNIK_WITHOUT_WINDOW("no window on " << x.display());
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->BackgroundColor = Color::black();
        cam->GetComponent<Camera>()->OrthographicSize = 5;
        // Opaque sky past every edge of the view; opaque ground over its lower part, its top between pixels;
        // a translucent band across the ground's edge.
        auto picture = [](const char* name, Vector3 at, Vector2 units, Color32 color, int order) {
            GameObject* go = GameObject::Create(name);
            go->transform().SetPosition(at);
            auto* r = go->AddComponent<SpriteRenderer>();
            r->Sprite =
                Sprite::Create(Texture::Solid(static_cast<int>(units.x * 100), static_cast<int>(units.y * 100), color));
            r->SortingOrder = order;
        };
        picture("Sky", {0, 0, 0}, {20, 12}, kBlue, 0);
        picture("Ground", {0.3f, -4.137f, 0}, {20, 5}, kRed, 1);
        picture("Band", {0, -1.637f, 0}, {4, 2}, {0, 255, 0, 128}, 2);
        app.Frame(1.0f / 60.0f);
        SDL_Surface* shot = RenderSystem::current()->Capture();
        ASSERT_NE(shot, nullptr);
        ASSERT_EQ(shot->w, 1280);
        ASSERT_EQ(shot->h, 720);
        int seams = 0;
        for (int y = 0; y < shot->h; ++y) {
            for (int px = 0; px < shot->w; ++px) {
                const Color32 c = PixelAt(shot, px, y);
                // Blue or red, or either under the translucent green: never the camera's black.
                const bool seen = c.b > 100 || c.r > 100;
                if (!seen) {
                    ++seams;
                    if (seams < 5) {
                        ADD_FAILURE() << "pixel " << px << "," << y << " is " << Str(c);
                    }
                }
            }
        }
        EXPECT_EQ(seams, 0);
        // The ground's edge runs across the view at one height: the sky above it, the ground below.
        EXPECT_TRUE(Close(PixelAt(shot, 1279, 0), kBlue)) << Str(PixelAt(shot, 1279, 0));
        EXPECT_TRUE(Close(PixelAt(shot, 1279, 719), kRed)) << Str(PixelAt(shot, 1279, 719));
        SDL_FreeSurface(shot);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// The window opens at a size that fits its screen, or at the player's own once it has one that still fits, and
// keeps the size it was left at; a size given for a test or a screenshot is not taken for the player's.
TEST(WindowDrawTest, InAWindowTheSizeFitsTheScreenAndThePlayersSizeIsKept) {
    krovnik::test::Xvfb x;  // 1280x720
    if (!x.Use()) {
        KROVNIK_WITHOUT_WINDOW("no X server of our own within a minute");
    }
#ifdef __SANITIZE_ADDRESS__
    __lsan::ScopedDisabler windowLibraries;
#endif
    const auto dataDir = std::filesystem::temp_directory_path() / ("krovnik-window-size-" + std::to_string(getpid()));
    std::filesystem::remove_all(dataDir);
    struct Run {
        int storedW, storedH;  // stored before the run (0: none)
        int givenW, givenH;    // --window
        int opensW, opensH;
        int resizeW, resizeH;  // the player's resize (0: none)
        int keptW, keptH;      // stored after the run
    };
    const Run runs[] = {
        {0, 0, 0, 0, 1024, 576, 0, 0, 1024, 576},            // 16:9 in 80 % of the screen, kept as it was
        {0, 0, 0, 0, 1024, 576, 800, 600, 800, 600},         // the player makes it 4:3
        {800, 600, 0, 0, 800, 600, 0, 0, 800, 600},          // and it opens so again
        {5000, 3000, 0, 0, 1024, 576, 0, 0, 1024, 576},      // a size from a larger screen does not fit this one
        {900, 700, 640, 480, 640, 480, 700, 500, 900, 700},  // a given size is not the player's
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::to_string(r.storedW) + "x" + std::to_string(r.storedH) + " given " +
                     std::to_string(r.givenW) + "x" + std::to_string(r.givenH));
        AppOptions options;
        options.seed = 1;
        options.dataDir = dataDir;
        options.frames = 20;
        options.windowWidth = r.givenW;
        options.windowHeight = r.givenH;
        {
            AppOptions storing = options;
            storing.headless = true;
            Application before(storing);
            if (r.storedW > 0) {
                PlayerPrefs::SetInt("Window.Width", r.storedW);
                PlayerPrefs::SetInt("Window.Height", r.storedH);
            }
        }
        Application app(options);
        if (app.render().headless()) {
            KROVNIK_WITHOUT_WINDOW("no window on " << x.display());
        }
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(app.render().window(), &w, &h);
        EXPECT_EQ(w, r.opensW);
        EXPECT_EQ(h, r.opensH);
        EXPECT_EQ(Screen::width(), r.opensW);
        EXPECT_EQ(Screen::height(), r.opensH);
        if (r.resizeW > 0) {
            SDL_SetWindowSize(app.render().window(), r.resizeW, r.resizeH);
        }
        EXPECT_EQ(app.Run(), 0);
        if (r.resizeW > 0) {
            EXPECT_EQ(Screen::width(), r.resizeW) << "the view is the window's size";
            EXPECT_EQ(Screen::height(), r.resizeH);
        }
        EXPECT_EQ(PlayerPrefs::GetInt("Window.Width"), r.keptW);
        EXPECT_EQ(PlayerPrefs::GetInt("Window.Height"), r.keptH);
    }
    Screen::SetSize(1280, 720);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}
