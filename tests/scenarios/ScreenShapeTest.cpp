#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GameRig.h"
#include "gameplay/CameraController.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/AdSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

struct Shape {
    int w, h;
    const char* name;
};
// Landscape screens from 4:3 to a little past 21:9.
constexpr Shape kShapes[] = {{800, 600, "4:3"},    {1280, 800, "16:10"}, {1280, 720, "16:9"},
                             {2400, 1080, "20:9"}, {2520, 1080, "21:9"}, {2560, 1080, "2560x1080"}};

struct ScreenSize {
    ~ScreenSize() { Screen::SetSize(1280, 720); }
};

// An element's rectangle in canvas units of the screen (1080 high), origin bottom-left.
Rect CanvasRect(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    const float s = static_cast<float>(Screen::height()) / 1080.0f;
    return {c[0].x / s, c[0].y / s, (c[2].x - c[0].x) / s, (c[2].y - c[0].y) / s};
}

void Activate(const std::vector<std::string>& paths, bool active) {
    for (const std::string& p : paths) {
        GameObject* go = GameObject::Find(p);
        ASSERT_NE(go, nullptr) << p;
        go->SetActive(active);
    }
}

// Every button of every view lies on the screen of every shape, none over another of its view, and one that
// stands near an edge at 16:9 keeps its distance to that edge on every shape.
TEST(ScreenShapeTest, EveryViewsButtonsStayOnTheScreenApartAndAtTheirEdgesOnEveryShape) {
    SettingsDir dir;
    GameRig rig(dir.path);
    ScreenSize restore;
    GameObject* banner = GameObject::Find("/UI/StartView/StartViewSocial/Banner");
    ASSERT_NE(banner, nullptr);
    banner->SetActive(true);  // shown once the studio's web service answers
    const std::vector<std::vector<std::string>> views = {
        {"/UI/StartView"},
        {"/UI/Map1", "/UI/MapReturnBtn"},
        {"/UI/Map2", "/UI/MapReturnBtn"},
        {"/UI/Map3", "/UI/MapReturnBtn"},
        {"/UI/ConfirmationView"},
        {"/UI/GameView", "/UI/GameView/PauseBtn"},
        {"/UI/PauseView"},
        {"/UI/WinView", "/UI/GameOverView"},
        {"/UI/LoseView", "/UI/GameOverView"},
        {"/UI/SettingsView"},
    };
    GameObject* ui = GameObject::Find("/UI");
    ASSERT_NE(ui, nullptr);
    for (Transform* child : ui->transform().children()) {
        child->gameObject().SetActive(false);
    }
    constexpr float kNearEdge = 250.0f;  // canvas units
    std::map<const Button*, Rect> at16by9;
    for (const auto& view : views) {
        SCOPED_TRACE(view.front());
        Activate(view, true);
        rig.Step(40);  // panels finish their show clips
        for (const Shape& shape : {kShapes[2], kShapes[0], kShapes[1], kShapes[3], kShapes[4], kShapes[5]}) {
            SCOPED_TRACE(shape.name);
            Screen::SetSize(shape.w, shape.h);
            std::vector<Graphic*> drawn;
            Canvas::CollectGraphics(drawn);  // lays the canvases out for this screen
            const float width = 1080.0f * static_cast<float>(shape.w) / static_cast<float>(shape.h);
            std::vector<Button*> buttons;
            for (const std::string& p : view) {
                GameObject::Find(p)->GetComponentsInChildren<Button>(buttons);
            }
            std::sort(buttons.begin(), buttons.end());
            buttons.erase(std::unique(buttons.begin(), buttons.end()), buttons.end());
            ASSERT_FALSE(buttons.empty());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                const Button* b = buttons[i];
                const std::string& name = b->gameObject().name();
                const Rect r = CanvasRect(*b->GetComponent<RectTransform>());
                EXPECT_GE(r.x, 10.0f) << name << " off the left edge";
                EXPECT_LE(r.xMax(), width - 10.0f) << name << " off the right edge";
                EXPECT_GE(r.y, 10.0f) << name << " off the bottom";
                EXPECT_LE(r.yMax(), 1070.0f) << name << " off the top";
                for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                    const Rect o = CanvasRect(*buttons[j]->GetComponent<RectTransform>());
                    const bool apart = r.xMax() <= o.x || o.xMax() <= r.x || r.yMax() <= o.y || o.yMax() <= r.y;
                    EXPECT_TRUE(apart) << name << " over " << buttons[j]->gameObject().name();
                }
                if (shape.w == 1280 && shape.h == 720) {
                    at16by9[b] = r;
                    continue;
                }
                const Rect ref = at16by9[b];
                const float refWidth = 1920.0f;
                if (ref.x < kNearEdge) {
                    EXPECT_NEAR(r.x, ref.x, 1.0f) << name << " left its margin to the left edge";
                }
                if (refWidth - ref.xMax() < kNearEdge) {
                    EXPECT_NEAR(width - r.xMax(), refWidth - ref.xMax(), 1.0f)
                        << name << " left its margin to the right edge";
                }
                if (ref.y < kNearEdge) {
                    EXPECT_NEAR(r.y, ref.y, 1.0f) << name << " left its margin to the bottom";
                }
                if (1080.0f - ref.yMax() < kNearEdge) {
                    EXPECT_NEAR(1080.0f - r.yMax(), 1080.0f - ref.yMax(), 1.0f)
                        << name << " left its margin to the top";
                }
            }
        }
        Screen::SetSize(1280, 720);
        Activate(view, false);
    }
}

// The advert shows its whole picture at its own shape, centred, with its close button in the corner.
TEST(ScreenShapeTest, TheAdvertKeepsItsPicturesShapeOnEveryScreen) {
    SettingsDir dir;
    GameRig rig(dir.path);
    ScreenSize restore;
    ASSERT_TRUE(rig.StepUntil([] { return AdSdk::CanShow(AdSdk::INTERSTITIAL); }, 600));
    ASSERT_TRUE(AdSdk::Show(AdSdk::INTERSTITIAL));
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        Screen::SetSize(shape.w, shape.h);
        rig.Step();
        std::vector<Graphic*> drawn;
        Canvas::CollectGraphics(drawn);
        const float width = 1080.0f * static_cast<float>(shape.w) / static_cast<float>(shape.h);
        GameObject* picture = GameObject::Find("/[Interstitial]/Creative");
        GameObject* close = GameObject::Find("/[Interstitial]/Close");
        ASSERT_TRUE(picture != nullptr && close != nullptr);
        const auto* raw = picture->GetComponent<RawImage>();
        ASSERT_NE(raw->Texture, nullptr);
        const float aspect = static_cast<float>(raw->Texture->width()) / static_cast<float>(raw->Texture->height());
        const Rect r = CanvasRect(*picture->GetComponent<RectTransform>());
        EXPECT_NEAR(r.width / r.height, aspect, 0.01f);
        EXPECT_TRUE(std::abs(r.width - width) < 1.0f || std::abs(r.height - 1080.0f) < 1.0f) << "not the largest fit";
        EXPECT_NEAR(r.center().x, width / 2, 1.0f);
        EXPECT_NEAR(r.center().y, 540.0f, 1.0f);
        const Rect c = CanvasRect(*close->GetComponent<RectTransform>());
        EXPECT_NEAR(width - c.xMax(), 30.0f, 1.0f);
        EXPECT_NEAR(1080.0f - c.yMax(), 30.0f, 1.0f);
    }
    AdSdk::Close();
}

// Whatever the screen's shape, zoom and pan, the view shows sky, scenery and ground to its edges: never the
// bare clear colour where there should be sky, never black.
TEST(ScreenShapeTest, TheBackgroundsCoverEveryViewTheCameraCanTake) {
    SettingsDir dir;
    GameRig rig(dir.path);
    ScreenSize restore;
    Camera& cam = *Camera::main();
    CameraController& controller = *CameraController::Instance;
    const SDL_Color clear = RenderContext::ToSdl(cam.BackgroundColor);
    // The ground's pictures run from -3.78 down to -5.06; its dirt has the clear colour's shades in it.
    constexpr float kGroundTop = -3.7f;
    constexpr float kGroundBottom = -5.0f;
    // Half-size screens of the same shapes: the same views, a quarter of the pixels to draw.
    for (int level : {1, 29, 57}) {
        SCOPED_TRACE("level " + std::to_string(level));
        rig.Open(level);
        for (const Shape& shape : kShapes) {
            SCOPED_TRACE(shape.name);
            Screen::SetSize(shape.w / 2, shape.h / 2);
            for (float zoom : {controller.MinZoom, (controller.MinZoom + controller.MaxZoom) / 2, controller.MaxZoom}) {
                for (float toward : {-1000.0f, 1000.0f}) {
                    cam.OrthographicSize = zoom;
                    Vector3 p = cam.transform().position();
                    cam.transform().SetPosition({toward, p.y, p.z});
                    rig.Step();  // the camera keeps to the bounds, the layers follow it
                    SDL_Surface* shot = RenderSystem::current()->Capture();
                    ASSERT_NE(shot, nullptr);
                    int bare = 0;
                    auto look = [&](int x, int y) {
                        // Below the ground's picture the clear colour is the earth: only above it must be covered.
                        const float worldY =
                            cam.ScreenToWorldPoint({static_cast<float>(x), static_cast<float>(shot->h - 1 - y), 10.0f})
                                .y;
                        if (worldY < kGroundBottom) {
                            return;  // the earth
                        }
                        const auto* px = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
                        const bool isClear = std::abs(px[0] - clear.r) < 4 && std::abs(px[1] - clear.g) < 4 &&
                                             std::abs(px[2] - clear.b) < 4;
                        const bool isBlack = px[0] < 8 && px[1] < 8 && px[2] < 8;
                        if (((isClear && worldY > kGroundTop) || isBlack) && ++bare < 4) {
                            ADD_FAILURE() << "bare at " << x << "," << y << " (world y " << worldY << ")";
                        }
                    };
                    // The software renderer of headless runs may leave the last column and row to the clear
                    // colour where a piece is cut at the target's far edge: the edges are looked at one in.
                    for (int y = 1; y < shot->h - 1; ++y) {
                        look(0, y);
                        look(shot->w - 2, y);
                    }
                    for (int x = 0; x < shot->w - 1; ++x) {
                        look(x, 1);
                    }
                    EXPECT_EQ(bare, 0) << "zoom " << zoom << ", camera at x " << cam.transform().position().x;
                    // The ground's pieces leave no gap across the view.
                    const Bounds view = cam.viewBounds();
                    std::vector<SpriteRenderer*> ground;
                    GameObject* episode =
                        GameObject::Find("/Backgrounds/Episode" + std::to_string((level - 1) / 28 + 1));
                    ASSERT_NE(episode, nullptr);
                    episode->transform().Find("Ground")->gameObject().GetComponentsInChildren<SpriteRenderer>(ground);
                    std::sort(ground.begin(), ground.end(), [](SpriteRenderer* a, SpriteRenderer* b) {
                        return a->bounds().min().x < b->bounds().min().x;
                    });
                    float covered = view.min().x;
                    for (SpriteRenderer* piece : ground) {
                        if (piece->bounds().min().x <= covered + 1e-3f) {
                            covered = std::max(covered, piece->bounds().max().x);
                        }
                    }
                    EXPECT_GE(covered, view.max().x) << "the ground ends inside the view";
                    SDL_FreeSurface(shot);
                }
            }
        }
        Screen::SetSize(1280, 720);
        GameController::Instance->LeaveLevel();
        rig.Step(30);
    }
}

}  // namespace
