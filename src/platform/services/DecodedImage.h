#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace krovnik::platform {

// A PNG or JPEG image decoded from memory, kept readable on the CPU:
// 32-bit pixels in SDL_PIXELFORMAT_RGBA32, i.e. bytes R, G, B, A in memory, rows `pitch()` bytes apart.
class DecodedImage {
public:
    // Widest and tallest picture accepted by default: one that claims more is refused before it is decoded.
    static constexpr std::uint32_t kMaxSide = 4096;

    // nullptr and a message in `error` when the bytes are not a PNG or JPEG, claim a side above `maxSide` in
    // their header, or do not decode. Other formats are never handed to a decoder.
    static std::unique_ptr<DecodedImage> Decode(const void* data, std::size_t size, std::string& error,
                                                std::uint32_t maxSide = kMaxSide);

    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    // The file's bytes decoded the same way (no side above 16384 px); nullptr and `error` when it cannot be read.
    static std::unique_ptr<DecodedImage> DecodeFile(const std::filesystem::path& file, std::string& error);

    // The parts of a picture worth drawing, in texels: tiles of kTile x kTile that are fully transparent are left
    // out, and fully opaque ones can be drawn without blending; a lone tile of either kind between two tiles
    // of other kinds that hold something is drawn blended with them. Neighbouring tiles of a kind are merged
    // into rectangles, which neither overlap nor leave a gap between them.
    struct Region {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool opaque = false;
        bool operator==(const Region&) const = default;
    };
    static constexpr int kTile = 32;
    static std::vector<Region> VisibleRegions(const SDL_Surface* rgba);
    const std::vector<Region>& regions() const { return _regions; }

    int width() const;
    int height() const;
    int pitch() const;
    const std::uint8_t* pixels() const;
    // R, G, B, A of one pixel; zeros outside the image.
    std::array<std::uint8_t, 4> Pixel(int x, int y) const;
    // The surface itself (owned by this image), for making a GPU texture from it.
    SDL_Surface* surface() const { return _surface; }
    // Hands the surface over (to a Texture); the image is empty afterwards and must not be read.
    SDL_Surface* ReleaseSurface() {
        SDL_Surface* s = _surface;
        _surface = nullptr;
        return s;
    }

private:
    explicit DecodedImage(SDL_Surface* surface);
    SDL_Surface* _surface;
    std::vector<Region> _regions;
};

}  // namespace krovnik::platform
