/*
 * Loads sprites and materials from files and checks the resulting objects and the refusal
 * messages. The fixture builds an asset tree with one picture in a scratch folder and points the
 * static Assets root at it. A test writes its JSON first and then loads by a path without an
 * extension, since a side file counts only if it exists when the sprite is read.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "support/ScratchDir.h"
#include "support/TestWorld.h"

using namespace krovnik::platform;
using krovnik::test::TestWorld;
using ::testing::HasSubstr;

namespace {

class SpriteAssetTest : public ::testing::Test {
protected:
    SpriteAssetTest() {
        std::filesystem::create_directories(root / "sprites");
        std::filesystem::create_directories(root / "materials");
        // 200 x 50 pixels: the sizes, bounds and the out-of-range rectangle expected below all
        // follow from these two numbers.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 50, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        IMG_SavePNG(s, (root / "sprites" / "plank.png").string().c_str());
        SDL_FreeSurface(s);
        Assets::SetRoot(root);
    }
    // The root is static state that outlives the fixture, so it is put back before the scratch
    // folder member is destroyed.
    ~SpriteAssetTest() override { Assets::SetRoot(KROVNIK_ASSET_DIR); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Load. It creates no folders; the constructor has made the two in use.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }

    TestWorld world;
    krovnik::test::ScratchDir scratch{"sprite-assets"};
    // Built from scratch, so it must stay declared after it.
    std::filesystem::path root = scratch / "assets";
};

TEST_F(SpriteAssetTest, PngIsASpriteOfAHundredPixelsPerUnitAroundItsCentre) {
    auto sprite = Assets::Load<Sprite>("sprites/plank");
    ASSERT_TRUE(sprite);
    // 200 / 100 by 50 / 100 units, and a central pivot puts half of each on either side of the
    // origin.
    EXPECT_EQ(sprite->size(), (Vector2{2.0f, 0.5f}));
    EXPECT_EQ(sprite->bounds(), Bounds::FromMinMax({-1, -0.25f, 0}, {1, 0.25f, 0}));
    EXPECT_EQ(sprite->texture->GetPixel(5, 5), (Color32{10, 20, 30, 255}));
    EXPECT_EQ(Assets::Load<Sprite>("sprites/plank"), sprite);  // shared
    EXPECT_THROW(Assets::Load<Sprite>("sprites/none"), ContentError);
}

TEST_F(SpriteAssetTest, SideFileSetsScalePivotAndRectangle) {
    Write("sprites/plank.json", R"({"pixelsPerUnit": 50, "pivot": [0, 0.5], "rect": [100, 0, 100, 50]})");
    auto sprite = Assets::Load<Sprite>("sprites/plank");
    // The rectangle keeps 100 x 50 of the pixels, which at 50 per unit gives 2 x 1. Pivot x 0
    // starts the bounds at the left edge, and 0.5 centres them in y.
    EXPECT_EQ(sprite->size(), (Vector2{2.0f, 1.0f}));
    EXPECT_EQ(sprite->bounds(), Bounds::FromMinMax({0, -0.5f, 0}, {2, 0.5f, 0}));
}

TEST_F(SpriteAssetTest, BrokenSideFilesAreRefusedWithTheirFieldNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"{", "assets/sprites/plank.json: bad JSON"},
        {R"({"pixelsPerUnit": 0})", "field \"pixelsPerUnit\": the number 0 is out of range"},
        {R"({"pivot": [0.5]})", "field \"pivot\": expected [x, y]"},
        {R"({"rect": [150, 0, 100, 50]})", "field \"rect\": rectangle lies outside the image"},
        {R"({"ppu": 10})", "field \"ppu\": unknown field"},
    };
    for (const Case& c : cases) {
        // Loaded sprites are shared, so the cache is emptied to make each case read its own side
        // file.
        Assets::ClearCache();
        Write("sprites/plank.json", c.json);
        try {
            Assets::Load<Sprite>("sprites/plank");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.json;
        }
    }
}

TEST_F(SpriteAssetTest, MaterialFileGivesASharedColour) {
    Write("materials/caption.json", R"({"color": [1, 0, 0, 0.5]})");
    auto a = Assets::Load<Material>("materials/caption");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(Assets::Load<Material>("materials/caption"), a);
}

}  // namespace
