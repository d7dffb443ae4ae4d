#include "platform/services/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PngBytes.h"

using namespace krovnik::platform;

namespace {

std::vector<std::uint8_t> PngOfShade(int shade) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, static_cast<Uint8>(shade), 7, 9, 255));
    return krovnik::test::PngBytes(s);
}

}  // namespace

// Many decodes at once, from memory and from files: each ticket gets its own picture, whether a worker decoded
// it or the taker did; failures carry a message; dropped tickets cost nothing.
TEST(ImageDecoderTest, EveryTicketGetsItsOwnPictureOrItsError) {
    const auto dir = std::filesystem::temp_directory_path() / ("krovnik-decoder-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::vector<ImageDecoder::Ticket> tickets;
    for (int i = 0; i < 40; ++i) {
        std::vector<std::uint8_t> png = PngOfShade(i);
        if (i % 2 == 0) {
            tickets.push_back(ImageDecoder::Decode(std::move(png)));
        } else {
            const auto file = dir / (std::to_string(i) + ".png");
            std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
            tickets.push_back(ImageDecoder::Decode(file));
        }
        ImageDecoder::Decode(PngOfShade(i));  // dropped at once
    }
    ImageDecoder::Ticket missing = ImageDecoder::Decode(dir / "none.png");
    ImageDecoder::Ticket garbage = ImageDecoder::Decode(std::vector<std::uint8_t>{'n', 'o', 'p', 'e'});
    // Taken last first: the late ones are usually still queued and decoded by the taker.
    for (int i = 39; i >= 0; --i) {
        ImageDecoder::Decoded d = tickets[i].Take();
        ASSERT_NE(d.image, nullptr) << i << ": " << d.error;
        EXPECT_EQ(d.image->width(), 64);
        EXPECT_EQ(d.image->Pixel(5, 5)[0], i);
        EXPECT_FALSE(tickets[i].valid());
    }
    EXPECT_EQ(missing.Take().image, nullptr);
    ImageDecoder::Decoded bad = garbage.Take();
    EXPECT_EQ(bad.image, nullptr);
    EXPECT_FALSE(bad.error.empty());
    std::filesystem::remove_all(dir);
}
