#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "platform/services/DecodedImage.h"
#include "support/PngBytes.h"

using namespace krovnik::platform;

namespace {

std::vector<std::uint8_t> Encoded(int w, int h, bool jpeg, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    std::vector<std::uint8_t> out(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    jpeg ? IMG_SaveJPG_RW(s, rw, 0, 95) : IMG_SavePNG_RW(s, rw, 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

std::vector<std::uint8_t> Png(int w, int h) {
    return Encoded(w, h, false);
}

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Writes a claimed size into a JPEG's frame header.
void SetJpegSize(std::vector<std::uint8_t>& jpeg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t at = 2; at + 9 < jpeg.size();) {
        std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xc0 || marker == 0xc2) {
            jpeg[at + 5] = static_cast<std::uint8_t>(h >> 8);
            jpeg[at + 6] = static_cast<std::uint8_t>(h);
            jpeg[at + 7] = static_cast<std::uint8_t>(w >> 8);
            jpeg[at + 8] = static_cast<std::uint8_t>(w);
            return;
        }
        at += 2 + (std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    }
    ADD_FAILURE() << "no frame header";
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

// Only PNG and JPEG reach a decoder, each after the size its header claims: pictures that cost hundreds of
// megabytes or seconds to decode are refused from their first bytes.
TEST(DecodedImageTest, OnlyPngAndJpegOfAcceptedSizeAreDecoded) {
    std::vector<std::uint8_t> bigJpeg = Encoded(8, 4, true);
    SetJpegSize(bigJpeg, 16000, 16000);
    std::vector<std::uint8_t> noFrame = Encoded(8, 4, true);
    noFrame.resize(20);
    std::vector<std::uint8_t> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[18] = 0x40;  // 8000 x 8000
    bmp[19] = 0x1f;
    bmp[22] = 0x40;
    bmp[23] = 0x1f;
    bmp[26] = 1;
    bmp[28] = 24;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::uint32_t maxSide;
        std::string error;  // empty: decodes
    };
    const Case cases[] = {
        {"a small PNG", Png(8, 4), 8, ""},
        {"a small JPEG", Encoded(8, 4, true), 8, ""},
        {"a PNG without alpha", Encoded(8, 4, false, SDL_PIXELFORMAT_RGB24), 8, ""},
        {"a PNG over the caller's limit", Png(9, 4), 8, "image too large: 9x4"},
        {"a JPEG claiming 16000x16000", bigJpeg, DecodedImage::kMaxSide, "image too large: 16000x16000"},
        {"a JPEG cut before its frame header", noFrame, DecodedImage::kMaxSide, "not an image: no JPEG frame header"},
        {"an SVG claiming 16000x16000",
         Bytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16000\" height=\"16000\"><rect width=\"16000\" "
               "height=\"16000\"/></svg>"),
         DecodedImage::kMaxSide, "not a PNG or JPEG image"},
        {"a BMP claiming 8000x8000", bmp, DecodedImage::kMaxSide, "not a PNG or JPEG image"},
        {"a PNM claiming 8000x8000", Bytes("P6\n8000 8000\n255\n"), DecodedImage::kMaxSide, "not a PNG or JPEG image"},
        {"a GIF", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;"), DecodedImage::kMaxSide, "not a PNG or JPEG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto image = DecodedImage::Decode(c.bytes.data(), c.bytes.size(), error, c.maxSide);
        if (c.error.empty()) {
            ASSERT_NE(image, nullptr) << error;
            EXPECT_EQ(image->surface()->format->format, SDL_PIXELFORMAT_RGBA32);
            EXPECT_EQ(image->Pixel(3, 2)[3], 255);
            EXPECT_EQ(image->width(), 8);
            EXPECT_EQ(image->height(), 4);
            EXPECT_NEAR(image->Pixel(3, 2)[1], 200, 8);
        } else {
            EXPECT_EQ(image, nullptr);
            EXPECT_EQ(error, c.error);
        }
    }
}

}  // namespace

namespace {

// A PNG of `w` x `h` pixels whose tiles (DecodedImage::kTile on a side), row by row, are '#' opaque, '.' empty,
// 'm' opaque but for one pixel of alpha 254, 'f' empty but for one pixel of alpha 1. Tiles at the right and
// bottom edges are cut.
std::vector<std::uint8_t> PngOfTiles(int w, int h, const std::vector<std::string>& tiles) {
    constexpr int T = DecodedImage::kTile;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char kind = tiles[static_cast<std::size_t>(y / T)][static_cast<std::size_t>(x / T)];
            const bool odd = x % T == 3 && y % T == 5;
            int a = kind == '#' ? 255 : 0;
            if (kind == 'm') {
                a = odd ? 254 : 255;
            } else if (kind == 'f') {
                a = odd ? 1 : 0;
            }
            SDL_Rect px{x, y, 1, 1};
            SDL_FillRect(s, &px, SDL_MapRGBA(s->format, 200, 100, 50, static_cast<Uint8>(a)));
        }
    }
    return krovnik::test::PngBytes(s);
}

}  // namespace

// What drawing a picture takes: empty tiles left out, opaque ones apart, a lone tile between two that hold
// something drawn blended with them, neighbours of a kind merged.
TEST(DecodedImageTest, RegionsLeaveOutEmptyTilesAndKeepOpaqueOnesApart) {
    using R = DecodedImage::Region;
    constexpr int T = DecodedImage::kTile;
    struct Case {
        int w, h;
        std::vector<std::string> tiles;
        std::vector<R> regions;
    };
    const Case cases[] = {
        {2 * T, 2 * T, {"##", "##"}, {{0, 0, 2 * T, 2 * T, true}}},
        {4 * T, T, {"#..m"}, {{0, 0, T, T, true}, {3 * T, 0, 4 * T, T, false}}},
        // Lone tiles: an empty one between two that hold something, an opaque one between blended ones.
        {3 * T, T, {"f.#"}, {{0, 0, 2 * T, T, false}, {2 * T, 0, 3 * T, T, true}}},
        {3 * T, T, {"m#m"}, {{0, 0, 3 * T, T, false}}},
        // Cut tiles at the edges; a run that matches the one above extends it, one that does not starts anew.
        {T + T / 4,
         2 * T + T / 2,
         {"mm", "ff", "#."},
         {{0, 0, T + T / 4, 2 * T, false}, {0, 2 * T, T, 2 * T + T / 2, true}}},
        {3 * T,
         3 * T,
         {"##.", "###", "##."},
         {{0, 0, 2 * T, T, true}, {0, T, 3 * T, 2 * T, true}, {0, 2 * T, 2 * T, 3 * T, true}}},
        {2 * T, T, {".."}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> png = PngOfTiles(c.w, c.h, c.tiles);
        std::string error;
        auto image = DecodedImage::Decode(png.data(), png.size(), error);
        ASSERT_NE(image, nullptr) << error;
        std::vector<R> got = image->regions();
        auto order = [](const R& a, const R& b) { return std::tie(a.y0, a.x0) < std::tie(b.y0, b.x0); };
        std::sort(got.begin(), got.end(), order);
        std::vector<R> want = c.regions;
        std::sort(want.begin(), want.end(), order);
        ASSERT_EQ(got.size(), want.size()) << c.tiles[0];
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i], want[i]) << c.tiles[0] << " region " << i << ": " << got[i].x0 << "," << got[i].y0 << " "
                                       << got[i].x1 << "," << got[i].y1 << " " << got[i].opaque;
        }
    }
}
