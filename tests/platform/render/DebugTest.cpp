#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;

namespace {

Color32 PixelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Color32 c;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(p), s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Counts how often it is asked and draws a circle each time.
class CountingSource final : public GizmoSource {
public:
    void OnDrawGizmos() override {
        ++asked;
        Debug::DrawWireCircle({0, 0, 0}, 2, Color::magenta());
    }
    int asked = 0;
};

// A red unit sprite in the middle of a 1280 x 720 view of 72 pixels per unit.
class DebugTest : public ::testing::Test {
protected:
    DebugTest() : _wasEnabled(Debug::enabled()) {
        Debug::SetEnabled(true);
        Debug::Clear();
        GameObject* cam = world.Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->BackgroundColor = Color::black();
        auto* r = world.Create("Sprite")->AddComponent<SpriteRenderer>();
        r->Sprite = Sprite::Create(Texture::Solid(100, 100, {255, 0, 0, 255}));
        Debug::AddGizmoSource(&source);
    }
    ~DebugTest() override {
        Debug::RemoveGizmoSource(&source);
        Debug::Clear();
        Debug::SetEnabled(_wasEnabled);
    }
    // The pixel at (x, y) from the top-left of a fresh drawing.
    Color32 Pixel(int x, int y) {
        SDL_Surface* shot = RenderSystem::current()->Capture();
        Color32 c = PixelAt(shot, x, y);
        SDL_FreeSurface(shot);
        return c;
    }

    TestWorld world;
    CountingSource source;

private:
    bool _wasEnabled;
};

TEST_F(DebugTest, LinesDrawOverTheWorldUntilTheNextFrame) {
    Debug::DrawLine({-3, 0, 0}, {3, 0, 0}, Color::green());
    EXPECT_EQ(Pixel(640, 360), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(640, 340), (Color32{255, 0, 0, 255}));              // off the two-pixel line: the sprite
    EXPECT_EQ(Pixel(640 + 144, 360 - 1), (Color32{255, 0, 255, 255}));  // the gizmo circle of radius 2
    // Gizmos are asked for at each drawing and dropped after it; the queued line stays for this frame.
    EXPECT_EQ(source.asked, 3);
    ASSERT_EQ(Debug::shapes().size(), 1u);

    world.Step();
    EXPECT_TRUE(Debug::shapes().empty());
    EXPECT_EQ(source.asked, 3);  // headless frames are not drawn
    EXPECT_EQ(Pixel(640, 360), (Color32{255, 0, 0, 255}));
}

TEST_F(DebugTest, NothingIsQueuedOrDrawnWhileOff) {
    Debug::SetEnabled(false);
    Debug::DrawLine({-3, 0, 0}, {3, 0, 0}, Color::green());
    EXPECT_TRUE(Debug::shapes().empty());
    EXPECT_EQ(Pixel(640, 360), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(source.asked, 0);
}

}  // namespace
