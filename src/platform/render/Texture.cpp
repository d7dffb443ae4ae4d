#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "platform/core/Log.h"

namespace krovnik::platform {

Texture::Texture(SDL_Surface* surface) {
    if (surface != nullptr && surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
    }
    if (surface == nullptr) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    }
    _surface = surface;
    _width = surface != nullptr ? surface->w : 0;
    _height = surface != nullptr ? surface->h : 0;
}

Texture::~Texture() {
    if (_native != nullptr && _nativeGeneration == s_generation) {
        SDL_DestroyTexture(_native);
    }
    SDL_FreeSurface(_surface);
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (s == nullptr) {
        Log::Error("cannot read image " + file.string() + ": " + IMG_GetError());
        return nullptr;
    }
    return std::make_shared<Texture>(s);
}

std::shared_ptr<Texture> Texture::LoadImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* s = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (s == nullptr) {
        return nullptr;
    }
    return std::make_shared<Texture>(s);
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color32 c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s != nullptr) {
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    }
    return std::make_shared<Texture>(s);
}

Color32 Texture::GetPixel(int x, int y) const {
    if (_surface == nullptr || x < 0 || y < 0 || x >= _width || y >= _height) {
        return {0, 0, 0, 0};
    }
    const auto* row = static_cast<const std::uint8_t*>(_surface->pixels) + y * _surface->pitch;
    Uint32 px = 0;
    SDL_memcpy(&px, row + x * 4, 4);
    Color32 c;
    SDL_GetRGBA(px, _surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

SDL_Texture* Texture::Native(SDL_Renderer* renderer) {
    if (_native != nullptr && _nativeGeneration == s_generation) {
        return _native;
    }
    _native = SDL_CreateTextureFromSurface(renderer, _surface);
    _nativeGeneration = s_generation;
    if (_native != nullptr) {
        SDL_SetTextureBlendMode(_native, SDL_BLENDMODE_BLEND);
    }
    return _native;
}

}  // namespace krovnik::platform
