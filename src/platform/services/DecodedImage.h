#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace krovnik::platform {

// An image decoded from memory (PNG, JPEG and the other formats SDL2_image reads), kept readable on the CPU:
// 32-bit pixels in SDL_PIXELFORMAT_RGBA32, i.e. bytes R, G, B, A in memory, rows `pitch()` bytes apart.
class DecodedImage {
public:
    // Widest and tallest picture accepted: a PNG that claims more is refused before it is decoded.
    static constexpr std::uint32_t kMaxSide = 4096;

    // nullptr and a message in `error` when the bytes are not an image SDL2_image can read.
    static std::unique_ptr<DecodedImage> Decode(const void* data, std::size_t size, std::string& error);

    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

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
    explicit DecodedImage(SDL_Surface* surface) : _surface(surface) {}
    SDL_Surface* _surface;
};

}  // namespace krovnik::platform
