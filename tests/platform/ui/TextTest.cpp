#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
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

}  // namespace
