#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services/DecodedImage.h"

using namespace krovnik::platform;

namespace {

std::vector<std::uint8_t> Png(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::vector<std::uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

void SetPngSize(std::vector<std::uint8_t>& png, std::uint32_t w, std::uint32_t h) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
}

// A hostile server can claim a giant picture in a few bytes; it is refused before anything is decoded.
TEST(DecodedImageTest, APngClaimingAHugeSizeIsRefusedBeforeDecoding) {
    std::vector<std::uint8_t> ok = Png(8, 4);
    std::string error;
    auto image = DecodedImage::Decode(ok.data(), ok.size(), error);
    ASSERT_NE(image, nullptr) << error;
    EXPECT_EQ(image->width(), 8);
    EXPECT_EQ(image->Pixel(3, 2)[1], 200);

    for (auto [w, h] : {std::pair{20000u, 20000u}, std::pair{DecodedImage::kMaxSide + 1, 1u}}) {
        std::vector<std::uint8_t> huge = ok;
        SetPngSize(huge, w, h);
        error.clear();
        EXPECT_EQ(DecodedImage::Decode(huge.data(), huge.size(), error), nullptr);
        EXPECT_EQ(error, "image too large: " + std::to_string(w) + "x" + std::to_string(h));
    }
}

}  // namespace
