#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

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

    // Rows [firstContent, endContent) hold every pixel that is not fully transparent; rows [firstOpaque,
    // endOpaque) are the longest run of fully opaque ones (empty when there is none). Drawing skips the empty
    // rows and draws the opaque ones without blending.
    struct Rows {
        int firstContent = 0;
        int endContent = 0;
        int firstOpaque = 0;
        int endOpaque = 0;
    };
    const Rows& rows() const { return _rows; }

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
    Rows _rows;
};

}  // namespace krovnik::platform
