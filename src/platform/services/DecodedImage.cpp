#include "platform/services/DecodedImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

namespace krovnik::platform {

std::unique_ptr<DecodedImage> DecodedImage::Decode(const void* data, std::size_t size, std::string& error) {
    if (data == nullptr || size == 0) {
        error = "empty image data";
        return nullptr;
    }
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "image data too large";
        return nullptr;
    }
    // A downloaded picture may claim any size in a few bytes: a PNG's header is read before its pixels are.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size >= 24 && std::memcmp(bytes, kPng, 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
        auto be = [&](std::size_t at) {
            return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                   (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        };
        std::uint32_t w = be(16);
        std::uint32_t h = be(20);
        if (w > kMaxSide || h > kMaxSide) {
            error = "image too large: " + std::to_string(w) + "x" + std::to_string(h);
            return nullptr;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (loaded == nullptr) {
        error = std::string("not an image: ") + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        error = std::string("image conversion failed: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<DecodedImage>(new DecodedImage(rgba));
}

DecodedImage::~DecodedImage() {
    SDL_FreeSurface(_surface);
}

int DecodedImage::width() const {
    return _surface->w;
}

int DecodedImage::height() const {
    return _surface->h;
}

int DecodedImage::pitch() const {
    return _surface->pitch;
}

const std::uint8_t* DecodedImage::pixels() const {
    return static_cast<const std::uint8_t*>(_surface->pixels);
}

std::array<std::uint8_t, 4> DecodedImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = pixels() + static_cast<std::ptrdiff_t>(y) * _surface->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace krovnik::platform
