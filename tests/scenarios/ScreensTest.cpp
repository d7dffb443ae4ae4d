#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <cstdint>
#include <cstdio>
#include "GameRig.h"
#include "flow/SettingsPanel.h"
#include "gameplay/ScoreKeeper.h"
#include "meme/MlgText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace krovnik;
using namespace krovnik::platform;
using krovnik::test::GameRig;
using krovnik::test::SettingsDir;

namespace {

// A landscape phone: 844x390 CSS pixels.
constexpr int kPhoneWidth = 844;
constexpr int kPhoneHeight = 390;

// With KROVNIK_SCREENS=DIR the views are also written there as PNGs, to look at.
void Keep(const std::string& name) {
    const char* dir = std::getenv("KROVNIK_SCREENS");
    if (dir == nullptr || *dir == '\0') {
        return;
    }
    std::filesystem::create_directories(dir);
    RenderSystem::current()->SaveScreenshot(std::filesystem::path(dir) / (name + ".png"));
}

// The game's views, one after another, as a player reaches them, then the consent scene's; `look` runs on each.
void VisitViews(GameRig& rig, const std::function<void(const std::string&)>& look) {
    look("start");
    for (int episode = 1; episode <= 3; ++episode) {
        GameController::Instance->Play(episode);
        rig.Step(3);
        look("map" + std::to_string(episode));
        GameController::Instance->ReturnHome();
        rig.Step();
    }
    SettingsPanel::Instance->Open();
    rig.Step(40);
    look("settings");
    SettingsPanel::Instance->Close();
    rig.Step(40);
    GameController::Instance->Play(3);
    rig.Step();
    LevelManager::Instance->SelectLevel(57, "57");
    rig.Step(40);
    look("confirm");
    LevelManager::Instance->PlayLevel();
    rig.Step(20);
    MlgText& captions = *MlgText::Instance;
    for (int i = 0; i < 5; ++i) {
        captions.ShowMlgText(captions.GetRandomText(captions.Texts.DestroyTarget));
        rig.Step(6);
    }
    look("captions");
    GameController::Instance->Pause();
    rig.Step(40);
    look("pause");
    GameController::Instance->UnPause();
    rig.Step(40);
    GameController::Instance->Lose();
    rig.Step(3);
    AdSdk::Close();
    rig.Step(3);
    look("lose");
    GameController::Instance->RetryLevel();
    rig.Step(20);
    GameController::Instance->Win();
    rig.Step(3);
    AdSdk::Close();
    rig.Step(120);
    look("win");
    // The consent question of the first start, each of its panels on its own.
    ASSERT_TRUE(SceneManager::LoadSceneNow("GDPR"));
    rig.Step(2);
    const char* panels[] = {"MainPanel", "YesPanel", "NoPanel"};
    for (const char* shown : panels) {
        for (const char* panel : panels) {
            GameObject::Find(std::string("/Canvas/") + panel)->SetActive(panel == shown);
        }
        rig.Step(40);
        look(std::string("consent ") + shown);
    }
}

// Size of an element on the phone, in CSS pixels: its drawn size there, at most what the canvases give when they
// match the reference height (390 of 1080), the rule every canvas follows.
float CssPixels(float screenPixels, const Graphic& g) {
    const Canvas* canvas = nullptr;
    for (Transform* t = &g.transform(); t != nullptr; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            canvas = c;
        }
    }
    const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
    const float byHeight =
        canvas != nullptr ? static_cast<float>(Screen::height()) / canvas->ReferenceResolution.y : 1.0f;
    return screenPixels * std::min(1.0f, byHeight / scale) * kPhoneHeight / static_cast<float>(Screen::height());
}

template <class T>
std::vector<T*> Shown() {
    std::vector<T*> out;
    for (GameObject* root : SceneManager::GetActiveScene().roots()) {
        std::vector<T*> found;
        root->GetComponentsInChildren(found, false);
        for (T* c : found) {
            if (c->isActiveAndEnabled()) {
                out.push_back(c);
            }
        }
    }
    return out;
}

struct Smallest {
    float value = 1e9f;
    std::string where;
    void See(float v, const std::string& what) {
        if (v < value) {
            value = v;
            where = what;
        }
    }
};

// Every tappable thing is at least 44 CSS pixels in its smaller dimension, and no text is under 12, on every
// view of the game on a landscape phone.
TEST(ScreensTest, OnAPhoneEveryTapTargetTakesAFingerAndEveryTextReads) {
    SettingsDir dir;
    {
        krovnik::test::TestWorld stored(dir.path);
        LevelManager::SaveBestScore(57, 11500);  // a best score on a level button
        PlayerPrefs::SetInt("Level.057.StarsCount", 1);
    }
    GameRig rig(dir.path);
    Screen::SetSize(kPhoneWidth, kPhoneHeight);
    rig.Step();
    Smallest target;
    Smallest text;
    VisitViews(rig, [&](const std::string& view) {
        SDL_FreeSurface(RenderSystem::current()->Capture());
        for (Button* b : Shown<Button>()) {
            auto* g = b->GetComponent<Graphic>();
            if (!b->Interactable || g == nullptr || !g->RaycastTarget) {
                continue;
            }
            Vector3 c[4];
            g->rectTransform()->GetWorldCorners(c);
            const float px = std::min(std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y));
            target.See(CssPixels(px, *g), view + ": " + b->gameObject().name());
        }
        for (Slider* s : Shown<Slider>()) {
            auto* g = s->GetComponent<Graphic>();
            Vector3 c[4];
            g->rectTransform()->GetWorldCorners(c);
            const float px = std::min(std::fabs(c[2].x - c[0].x), std::fabs(c[2].y - c[0].y));
            target.See(CssPixels(px, *g), view + ": " + s->gameObject().name());
        }
        for (Text* t : Shown<Text>()) {
            if (t->Value.empty()) {
                continue;
            }
            // A fitted line may shrink to its smallest size.
            const int size = t->BestFit && !t->Wrap ? std::min(t->FontSize, t->MinFontSize) : t->FontSize;
            text.See(CssPixels(static_cast<float>(size) * t->transform().lossyScale().y, *t),
                     view + ": " + t->gameObject().name() + " '" + t->Value + "'");
        }
    });
    std::printf("smallest tap target %.1f CSS px (%s)\nsmallest text %.1f CSS px (%s)\n", target.value,
                target.where.c_str(), text.value, text.where.c_str());
    EXPECT_GE(target.value, 44.0f) << target.where;
    EXPECT_GE(text.value, 12.0f) << text.where;
    Screen::SetSize(1280, 720);
}

double Luminance(const std::uint8_t* p) {
    double l[3];
    for (int i = 0; i < 3; ++i) {
        const double c = p[i] / 255.0;
        l[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast between a text's fill and the pixels just outside it (its outline where it has one, else what
// lies behind it): the tenth percentile over the whole rim, in the frame as drawn. The fill's pixels are found
// in a second frame with the text alone drawn in a marker colour; -1 when none of it shows.
double RimContrast(Text& text) {
    auto frame = [] { return RenderSystem::current()->Capture(); };
    SDL_Surface* shown = frame();
    const platform::Color color = text.Color;
    auto material = text.Material;
    text.Color = {1, 0, 1, 1};
    text.Material = nullptr;
    SDL_Surface* marked = frame();
    text.Color = color;
    text.Material = material;
    const int w = shown->w;
    const int h = shown->h;
    auto px = [](SDL_Surface* s, int x, int y) {
        return static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    };
    std::vector<std::uint8_t> fill(static_cast<std::size_t>(w * h), 0);
    int x0 = w, x1 = -1, y0 = h, y1 = -1;  // where the fill lies, and a rim round it
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* m = px(marked, x, y);
            if (m[0] > 235 && m[1] < 20 && m[2] > 235) {
                fill[static_cast<std::size_t>(y * w + x)] = 1;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    x0 = std::max(0, x0 - 3);
    y0 = std::max(0, y0 - 3);
    x1 = std::min(w - 1, x1 + 3);
    y1 = std::min(h - 1, y1 + 3);
    auto near = [&](int x, int y, int d) {
        for (int dy = -d; dy <= d; ++dy) {
            for (int dx = -d; dx <= d; ++dx) {
                const int xx = x + dx;
                const int yy = y + dy;
                if (xx >= 0 && yy >= 0 && xx < w && yy < h && fill[static_cast<std::size_t>(yy * w + xx)]) {
                    return true;
                }
            }
        }
        return false;
    };
    std::vector<double> fills;
    std::vector<double> rim;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (fill[static_cast<std::size_t>(y * w + x)]) {
                fills.push_back(Luminance(px(shown, x, y)));
            } else if (near(x, y, 2) && !near(x, y, 1)) {
                rim.push_back(Luminance(px(shown, x, y)));
            }
        }
    }
    SDL_FreeSurface(shown);
    SDL_FreeSurface(marked);
    if (fills.empty() || rim.empty()) {
        return -1.0;  // hidden under a panel
    }
    std::nth_element(fills.begin(), fills.begin() + static_cast<std::ptrdiff_t>(fills.size() / 2), fills.end());
    const double f = fills[fills.size() / 2];
    std::vector<double> ratios;
    for (double r : rim) {
        ratios.push_back(Contrast(f, r));
    }
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 10), ratios.end());
    return ratios[ratios.size() / 10];
}

// Titles and captions read over whatever lies behind them: the episode names over the birches, the map titles
// over their episodes' skies, the meme captions over the capital's night.
TEST(ScreensTest, TitlesAndCaptionsStandOutFromWhatLiesAroundThem) {
    SettingsDir dir;
    {
        krovnik::test::TestWorld stored(dir.path);
        LevelManager::SaveBestScore(57, 11500);  // a best score on a level button
        PlayerPrefs::SetInt("Level.057.StarsCount", 1);
    }
    GameRig rig(dir.path);
    Screen::SetSize(kPhoneWidth * 2, kPhoneHeight * 2);  // a phone's device pixels
    rig.Step();
    struct Low {
        double ratio = 1e9;
        std::string where;
    } low;
    VisitViews(rig, [&](const std::string& view) {
        SDL_FreeSurface(RenderSystem::current()->Capture());
        std::vector<Text*> texts;
        for (Text* t : Shown<Text>()) {
            if (!t->Value.empty() && t->preferredSize().x > 0.0f) {
                texts.push_back(t);
            }
        }
        for (Text* t : texts) {
            // A caption on its own: a pile of them is measured one by one.
            std::vector<GameObject*> hidden;
            if (t->Material != nullptr) {
                for (Text* other : texts) {
                    if (other != t && other->Material == t->Material) {
                        other->gameObject().SetActive(false);
                        hidden.push_back(&other->gameObject());
                    }
                }
            }
            const double ratio = RimContrast(*t);
            for (GameObject* o : hidden) {
                o->SetActive(true);
            }
            if (ratio < 0.0) {
                continue;
            }
            std::printf("%-9s %-22s %-34s %5.2f\n", view.c_str(), t->gameObject().name().c_str(),
                        ("'" + t->Value + "'").c_str(), ratio);
            if (ratio < low.ratio) {
                low = {ratio, view + ": '" + t->Value + "'"};
            }
            EXPECT_GE(ratio, 4.5) << view << ": '" << t->Value << "'";
        }
    });
    std::printf("lowest contrast %.2f (%s)\n", low.ratio, low.where.c_str());
    Screen::SetSize(1280, 720);
}

// The band a text's lines take, in screen pixels (middle-aligned texts: centred on their rectangle; a wrapped
// text's rendering is as wide as its rectangle).
Rect DrawnWords(Text& t) {
    Vector3 c[4];
    t.rectTransform()->GetWorldCorners(c);
    const float perUnit = (c[2].y - c[0].y) / t.rectTransform()->rect().height;
    const Vector2 size = t.preferredSize() * perUnit;
    const float cx = (c[0].x + c[2].x) * 0.5f;
    const float cy = (c[0].y + c[2].y) * 0.5f;
    return {cx - size.x * 0.5f, cy - size.y * 0.5f, size.x, size.y};
}

Rect Corners(GameObject& o) {
    Vector3 c[4];
    o.GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The win view's star keeps its picture's shape, and the result views' texts stand inside their panels, clear
// of the panel's bottom edge and of the buttons.
TEST(ScreensTest, ResultViewsKeepTheirStarAndTextsInShape) {
    SettingsDir dir;
    GameRig rig(dir.path);
    LevelManager::SaveBestScore(1, 11500);
    rig.Open(1);
    GameController::Instance->Win();
    rig.Step(3);
    AdSdk::Close();
    rig.Step(120);
    SDL_Surface* frame = RenderSystem::current()->Capture();
    ASSERT_NE(frame, nullptr);
    // The first star's gold (a win earns it), found in the frame: its extent keeps the square picture's shape.
    const Rect star = Corners(*GameObject::Find("/UI/WinView/Stars/Star1"));
    int x0 = frame->w, x1 = -1, y0 = frame->h, y1 = -1;
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            const auto* p = static_cast<const std::uint8_t*>(frame->pixels) + y * frame->pitch + x * 4;
            const float sy = static_cast<float>(frame->h - 1 - y);
            if (p[0] > 180 && p[1] > 90 && p[2] < 110 && p[0] > p[2] + 100 &&
                star.Contains({static_cast<float>(x), sy})) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    SDL_FreeSurface(frame);
    ASSERT_GT(x1, x0);
    const float aspect = static_cast<float>(x1 - x0 + 1) / static_cast<float>(y1 - y0 + 1);
    EXPECT_NEAR(aspect, 1.0f, 0.25f) << "the 96x96 star is drawn " << aspect << ":1";

    std::vector<Rect> buttons;
    for (const char* b : {"/UI/GameOverView/RetryBtn", "/UI/GameOverView/NextBtn"}) {
        buttons.push_back(Corners(*GameObject::Find(b)));
    }
    auto inside = [&](const char* panelPath, const char* textPath, const std::string& expected) {
        SCOPED_TRACE(textPath);
        const Rect panel = Corners(*GameObject::Find(panelPath));
        auto* text = GameObject::Find(textPath)->GetComponent<Text>();
        ASSERT_TRUE(text->isActiveAndEnabled());
        EXPECT_EQ(text->Value.substr(0, expected.size()), expected);
        const Rect words = DrawnWords(*text);
        const float margin = panel.height * 0.06f;
        EXPECT_GE(words.yMin(), panel.yMin() + margin) << "on the panel's bottom edge";
        for (const Rect& b : buttons) {
            EXPECT_FALSE(Overlap(words, b)) << "under a button";
        }
    };
    inside("/UI/WinView", "/UI/WinView/Best", "");
    GameController::Instance->RetryLevel();
    rig.Step(20);
    GameController::Instance->Lose();
    rig.Step(3);
    AdSdk::Close();
    rig.Step(3);
    SDL_FreeSurface(RenderSystem::current()->Capture());
    ASSERT_NE(GameObject::Find("/UI/LoseView/Best"), nullptr) << "the lose view shows no score";
    inside("/UI/LoseView", "/UI/LoseView/Score", "SCORE 0");
    inside("/UI/LoseView", "/UI/LoseView/Best", "BEST " + ScoreKeeper::Format(LevelManager::LoadBestScore(1)));
}

TEST(ScreensTest, Look) {
    if (std::getenv("KROVNIK_SCREENS") == nullptr) {
        GTEST_SKIP() << "set KROVNIK_SCREENS=DIR to write the views there";
    }
    SettingsDir dir;
    {
        krovnik::test::TestWorld stored(dir.path);
        LevelManager::SaveBestScore(57, 11500);
        PlayerPrefs::SetInt("Level.057.StarsCount", 1);
    }
    GameRig rig(dir.path);
    Screen::SetSize(kPhoneWidth * 2, kPhoneHeight * 2);
    rig.Step();
    VisitViews(rig, [](const std::string& name) { Keep(name); });
    Screen::SetSize(1280, 720);
}

}  // namespace
