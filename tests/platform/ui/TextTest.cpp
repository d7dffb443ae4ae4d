#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

struct Count {
    int matching = 0;
    int other = 0;
};

// Pixels of `color` and pixels of anything but black inside [x0, x1) x [y0, y1) (top-left origin).
Count CountPixels(SDL_Surface* s, int x0, int y0, int x1, int y1, Color32 color) {
    Count n;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            Color32 c;
            SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &c.r, &c.g, &c.b, &c.a);
            if (c == color) {
                ++n.matching;
            } else if (c != Color32{0, 0, 0, 255}) {
                ++n.other;
            }
        }
    }
    return n;
}

class TextTest : public ::testing::Test {
protected:
    TextTest() {
        canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    template <class G>
    G* Element(Vector2 at, Vector2 size) {
        GameObject* go = world.Create("E", canvas);
        auto* g = go->AddComponent<G>();
        g->rectTransform()->SizeDelta = size;
        g->rectTransform()->SetAnchoredPosition(at);
        return g;
    }
    TestWorld world;
    GameObject* canvas = nullptr;
};

// In a window a text's rendering keeps only its copy on the renderer; should that renderer go (here: the
// off-screen one, remade at a new size), the text renders again instead of vanishing.
TEST_F(TextTest, ATextWhosePixelsWentWithItsRendererRendersAgain) {
    Text* caption = Element<Text>({0, 0}, {600, 150});  // pixels 340..940 x 310..410
    caption->Value = "WOW";
    caption->FontSize = 90;
    caption->Alignment = TextAnchor::MiddleCenter;
    caption->Color = Color::red();
    Texture::SetPreparing(true);
    auto redIn = [](SDL_Surface* shot, int x0, int y0, int x1, int y1) {
        const int n = CountPixels(shot, x0, y0, x1, y1, {255, 0, 0, 255}).matching;
        SDL_FreeSurface(shot);
        return n;
    };
    EXPECT_GT(redIn(RenderSystem::current()->Capture(), 340, 310, 940, 410), 200);
    Screen::SetSize(1300, 720);                           // the text's size on the screen stays
    SDL_FreeSurface(RenderSystem::current()->Capture());  // the new renderer: rendered again
    EXPECT_GT(redIn(RenderSystem::current()->Capture(), 350, 310, 950, 410), 200);
    Texture::SetPreparing(false);
    Screen::SetSize(1280, 720);
}

TEST_F(TextTest, CaptionsSharingAMaterialDrawInItsColourInsideTheirRectangles) {
    auto material = std::make_shared<Material>();
    Text* left = Element<Text>({-450, 0}, {600, 150});  // pixels 140..540 x 310..410
    Text* right = Element<Text>({450, 0}, {600, 150});  // pixels 740..1140
    for (Text* t : {left, right}) {
        t->Value = "WOW";
        t->FontSize = 90;
        t->Alignment = TextAnchor::MiddleCenter;
        t->Material = material;
    }
    material->Color = Color::red();
    SDL_Surface* shot = RenderSystem::current()->Capture();
    ASSERT_NE(shot, nullptr);
    EXPECT_GT(CountPixels(shot, 140, 310, 540, 410, {255, 0, 0, 255}).matching, 200);
    EXPECT_GT(CountPixels(shot, 740, 310, 1140, 410, {255, 0, 0, 255}).matching, 200);
    EXPECT_EQ(CountPixels(shot, 0, 0, 1280, 300, {255, 0, 0, 255}).matching, 0);
    SDL_FreeSurface(shot);

    material->Color = Color::blue();
    shot = RenderSystem::current()->Capture();
    Count blue = CountPixels(shot, 140, 310, 540, 410, {0, 0, 255, 255});
    EXPECT_GT(blue.matching, 200);
    SDL_FreeSurface(shot);
}

// Texts showing the same words the same way share one rendering; a text fitted into a narrower box does not.
TEST_F(TextTest, TextsShareARenderingOnlyWhenTheyShowTheSameLine) {
    auto make = [&](float y, float width) {
        Text* t = Element<Text>({0, y}, {width, 150});
        t->Value = "A RATHER LONG CAPTION";
        t->FontSize = 60;
        t->MinFontSize = 60;
        t->Wrap = false;
        t->BestFit = true;
        return t;
    };
    Text* wide = make(300, 1800);
    Text* narrow = make(0, 200);
    SDL_FreeSurface(RenderSystem::current()->Capture());
    Text* again = make(-300, 1800);
    SDL_FreeSurface(RenderSystem::current()->Capture());
    EXPECT_EQ(wide->shownText(), "A RATHER LONG CAPTION");
    EXPECT_TRUE(narrow->shownText().ends_with("\u2026")) << narrow->shownText();
    EXPECT_LT(narrow->preferredSize().x, wide->preferredSize().x);
    EXPECT_EQ(again->shownText(), wide->shownText());
    EXPECT_EQ(again->preferredSize().x, wide->preferredSize().x);
}

TEST_F(TextTest, UiDrawsOverTheWorldInTreeOrder) {
    auto* back = Element<Image>({0, 0}, {300, 300});
    back->Color = Color::green();
    auto* front = Element<RawImage>({75, 0}, {300, 300});
    front->Texture = Texture::Solid(4, 4, {0, 0, 255, 255});
    SDL_Surface* shot = RenderSystem::current()->Capture();
    ASSERT_NE(shot, nullptr);
    // Green on the left half of the back image, blue where the front one covers it.
    EXPECT_EQ(CountPixels(shot, 545, 300, 585, 420, {0, 255, 0, 255}).matching, 40 * 120);
    EXPECT_EQ(CountPixels(shot, 600, 300, 730, 420, {0, 0, 255, 255}).matching, 130 * 120);
    SDL_FreeSurface(shot);
}

// Each line of a wrapped text takes the text's alignment: a short second line sits under the middle of a
// centred caption, not at its left.
TEST_F(TextTest, EveryLineOfAWrappedTextIsAligned) {
    struct Case {
        TextAnchor alignment;
        float expected;  // where each line's ink is measured: its left, middle or right, in pixels
        int column;
    };
    // The rectangle spans pixels 440..840 across.
    for (Case c : {Case{TextAnchor::MiddleLeft, 440, 0}, Case{TextAnchor::MiddleCenter, 640, 1},
                   Case{TextAnchor::MiddleRight, 840, 2}}) {
        SCOPED_TRACE(c.column);
        TestWorld w;
        GameObject* cv = w.Create("Canvas");
        cv->AddComponent<Canvas>();
        auto* t = w.Create("Caption", cv)->AddComponent<Text>();
        t->rectTransform()->SizeDelta = {600, 300};
        t->Value = "WWWWWWWW\nII";
        t->FontSize = 60;
        t->Alignment = c.alignment;
        SDL_Surface* shot = RenderSystem::current()->Capture();
        ASSERT_NE(shot, nullptr);
        // Lines are the bands of rows with ink; each one's extent across.
        struct Line {
            int minX = 1 << 30;
            int maxX = -1;
        };
        std::vector<Line> lines;
        bool inLine = false;
        for (int y = 0; y < shot->h; ++y) {
            Line row;
            for (int x = 0; x < shot->w; ++x) {
                if (CountPixels(shot, x, y, x + 1, y + 1, {0, 0, 0, 255}).other > 0) {
                    row.minX = std::min(row.minX, x);
                    row.maxX = std::max(row.maxX, x);
                }
            }
            if (row.maxX < 0) {
                inLine = false;
                continue;
            }
            if (!inLine) {
                lines.push_back(row);
                inLine = true;
            }
            lines.back().minX = std::min(lines.back().minX, row.minX);
            lines.back().maxX = std::max(lines.back().maxX, row.maxX);
        }
        SDL_FreeSurface(shot);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_GT(lines[0].maxX - lines[0].minX, 3 * (lines[1].maxX - lines[1].minX));
        for (const Line& line : lines) {
            float at = c.column == 0 ? line.minX : c.column == 1 ? (line.minX + line.maxX) * 0.5f : line.maxX;
            EXPECT_NEAR(at, c.expected, 12.0f) << "a line spans " << line.minX << ".." << line.maxX;
        }
    }
}

}  // namespace
