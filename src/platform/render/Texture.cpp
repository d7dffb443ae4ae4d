/*
 * Keeps a picture as an SDL surface, a renderer texture or just a file path, and moves it between
 * these on demand. Load reads a PNG's header and lists the texture; Prepare starts a decode,
 * surface() takes its result or decodes on the spot, and Native uploads it. PrepareAll,
 * UploadPrepared and EndFrame walk that list to start decodes, upload finished ones and release
 * idle ones. A renderer copy counts only while its generation equals s_generation.
 */
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

// Every picture that came from a file, for PrepareAll and UploadPrepared.
std::vector<std::weak_ptr<Texture>>& FileTextures() {
    static std::vector<std::weak_ptr<Texture>> all;
    return all;
}

// Calls f on each live listed texture until f returns false. The list holds weak pointers, so it
// keeps no texture alive, and dead entries are dropped on each walk. f must not call Load, which
// may grow the vector during the loop.
template <class F>
void ForEachFileTexture(F&& f) {
    auto& all = FileTextures();
    std::erase_if(all, [](const std::weak_ptr<Texture>& t) { return t.expired(); });
    for (const auto& weak : all) {
        if (auto t = weak.lock()) {
            if (!f(*t)) {
                return;
            }
        }
    }
}

}  // namespace

Texture::Texture(SDL_Surface* surface) {
    Adopt(surface, std::nullopt);
}

// _file is declared before _source, so the path is copied before it is moved from. No pixels exist
// yet; _file being set is what makes surface() read them later.
Texture::Texture(std::filesystem::path file, int width, int height)
    : _file(file), _source(std::move(file)), _width(width), _height(height) {
    _regions = {{0, 0, width, height, false}};
}

// Regions not given: worked out from the surface.
void Texture::Adopt(SDL_Surface* surface, std::optional<std::vector<DecodedImage::Region>> regions) {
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
    if (regions) {
        _regions = std::move(*regions);
    } else if (surface != nullptr) {
        _regions = DecodedImage::VisibleRegions(surface);
    }
}

void Texture::Adopt(std::unique_ptr<DecodedImage> image) {
    // Sprites were cut to the size the header gave; a picture that decodes otherwise stays in that frame.
    const int w = _width;
    const int h = _height;
    // Taken before ReleaseSurface gives the pixels away. A failed decode passes an empty list
    // rather than nullopt, so the 1x1 placeholder is not scanned and there is nothing visible to
    // draw.
    std::vector<DecodedImage::Region> regions = image ? image->regions() : std::vector<DecodedImage::Region>{};
    _file.clear();
    Adopt(image ? image->ReleaseSurface() : nullptr, std::move(regions));
    _width = w;
    _height = h;
}

Texture::~Texture() {
    // Destroying a renderer frees its textures too, so a copy from an older generation must not be
    // destroyed again.
    if (uploaded()) {
        SDL_DestroyTexture(_native);
    }
    SDL_FreeSurface(_surface);
}

namespace {

// Width and height from a PNG's header; false for anything that is not a PNG.
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb");
    if (rw == nullptr) {
        return false;
    }
    unsigned char h[24] = {};
    std::size_t got = SDL_RWread(rw, h, 1, sizeof h);
    SDL_RWclose(rw);
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A PNG starts with 8 signature bytes, then a 4 byte chunk length, the type IHDR at 12, the
    // width at 16 and the height at 20, both big-endian: 00 00 05 00 is 5 * 256 = 1280.
    if (got != sizeof h || SDL_memcmp(h, kSignature, 8) != 0 || SDL_memcmp(h + 12, "IHDR", 4) != 0) {
        return false;
    }
    auto be = [&](int at) {
        return (static_cast<std::uint32_t>(h[at]) << 24) | (static_cast<std::uint32_t>(h[at + 1]) << 16) |
               (static_cast<std::uint32_t>(h[at + 2]) << 8) | static_cast<std::uint32_t>(h[at + 3]);
    };
    std::uint32_t w = be(16);
    std::uint32_t hgt = be(20);
    constexpr std::uint32_t kMax = 16384;
    // Load hands a file refused here to IMG_Load, which decodes it at once.
    if (w == 0 || hgt == 0 || w > kMax || hgt > kMax) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(hgt);
    return true;
}

}  // namespace

// Const because surface() is: the pixels are filled in on first use, and the regions with them.
// Takes the decode under way if there is one, otherwise decodes on the calling thread.
void Texture::TakeDecoded() const {
    auto* self = const_cast<Texture*>(this);
    ImageDecoder::Decoded d;
    if (_decoding.valid()) {
        d = _decoding.Take();
    } else {
        d.image = DecodedImage::DecodeFile(_file, d.error);
    }
    if (!d.image) {
        // Logged before Adopt, which clears _file.
        Log::Error("cannot read image " + _file.string() + ": " + d.error);
    }
    self->Adopt(std::move(d.image));
}

SDL_Surface* Texture::surface() const {
    if (_surface == nullptr && (!_file.empty() || _decoding.valid())) {
        TakeDecoded();
    }
    return _surface;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    if (PngSize(file, width, height)) {
        auto t = std::shared_ptr<Texture>(new Texture(file, width, height));
        // Only PNGs loaded by header are listed and have a _source; a picture of another format
        // keeps its pixels, and Prepare and Release leave it alone.
        FileTextures().push_back(t);
        return t;
    }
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
    SDL_Surface* surface = this->surface();
    // Both sizes are tested because they can differ: after a failed decode the surface is 1x1
    // while _width and _height keep the header's values.
    if (surface == nullptr || x >= surface->w || y >= surface->h || x < 0 || y < 0 || x >= _width || y >= _height) {
        return {0, 0, 0, 0};
    }
    // Rows are pitch bytes apart, which may be more than width * 4.
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    Uint32 px = 0;
    SDL_memcpy(&px, row + x * 4, 4);
    Color32 c;
    SDL_GetRGBA(px, surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

SDL_Texture* Texture::Native(SDL_Renderer* renderer) {
    // Set even when nothing can be shown yet, so that a picture waiting for its decode does not
    // count as idle in EndFrame.
    _drawnFrame = s_frame;
    if (uploaded()) {
        return _native;
    }
    if (_decodeOnDraw) {
        Prepare();
        // Only a worker finishes a decoding by itself: without one (the browser) this draw has to take it.
        if (_surface == nullptr && _decoding.valid() && !_decoding.ready() && ImageDecoder::HasWorkers()) {
            return nullptr;
        }
        _decodeOnDraw = false;
    }
    _native = SDL_CreateTextureFromSurface(renderer, surface());
    // Ties the copy to the current renderer; RendererDestroyed raises the counter and so makes
    // uploaded() false.
    _nativeGeneration = s_generation;
    if (_native != nullptr) {
        SDL_SetTextureBlendMode(_native, SDL_BLENDMODE_BLEND);
        // A picture from a file need not stay in memory twice: its pixels are read again if ever asked for.
        if (!_source.empty()) {
            SDL_FreeSurface(_surface);
            _surface = nullptr;
            // With _file set again, surface() can decode anew, for instance for GetPixel or for
            // another renderer.
            _file = _source;
        } else if (!keepPixels && s_preparing) {
            SDL_FreeSurface(_surface);
            _surface = nullptr;
        }
    }
    return _native;
}

void Texture::Prepare() {
    // Does nothing for a picture that is uploaded, decoded or already decoding, so repeated calls
    // start one decode.
    if (!s_preparing || _source.empty() || uploaded() || _surface != nullptr || _decoding.valid()) {
        return;
    }
    _decoding = ImageDecoder::Decode(_source);
}

void Texture::PrepareAhead() {
    Prepare();
    _decodeOnDraw = true;
}

bool Texture::prepared() const {
    return uploaded() || _surface != nullptr || _decoding.ready();
}

// Size and regions stay, so layout does not change while the pixels are gone. Pictures without a
// source file are left alone, as they could not be read again.
void Texture::Release() {
    if (_source.empty()) {
        return;
    }
    if (uploaded()) {
        SDL_DestroyTexture(_native);
    }
    _native = nullptr;
    SDL_FreeSurface(_surface);
    _surface = nullptr;
    _decoding = {};
    _file = _source;
}

void Texture::EndFrame() {
    ++s_frame;
    // Once a second; only where a picture decodes again on a worker, not on the frame that needs it.
    if (!s_preparing || s_frame % 60 != 0 || !ImageDecoder::HasWorkers()) {
        return;
    }
    ForEachFileTexture([](Texture& t) {
        // The check runs every 60 frames: a picture last drawn in frame 30 is 570 frames idle at
        // 600 and stays, then 630 at 660 and goes. Large starts at 524288 bytes, such as 512x256
        // pixels.
        if (t.preparedWithScene && t.uploaded() && t.large() && s_frame - t._drawnFrame > kIdleFrames) {
            t.Release();
            // The next draw then starts a worker decode and shows nothing until it is ready,
            // instead of blocking the frame.
            t._decodeOnDraw = true;
        }
        return true;
    });
}

void Texture::PrepareAll() {
    if (!s_preparing) {
        return;
    }
    const bool workers = ImageDecoder::HasWorkers();
    ForEachFileTexture([&](Texture& t) {
        if (!t.preparedWithScene || t.uploaded()) {
            return true;
        }
        // Large ones wait for their first draw: many are never shown, or only much later.
        if (workers && t.large()) {
            // Without workers large pictures take the other branch, since waiting for the first
            // draw would gain nothing.
            t._decodeOnDraw = true;
        } else {
            t.Prepare();
        }
        return true;
    });
}

void Texture::UploadPrepared(SDL_Renderer* renderer, double budgetSeconds) {
    const auto start = std::chrono::steady_clock::now();
    ForEachFileTexture([&](Texture& t) {
        if (!t._decoding.ready()) {
            return true;
        }
        t.Native(renderer);
        // The time is checked after an upload, so even a zero budget lets one picture through; the
        // rest wait for a later call.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < budgetSeconds;
    });
}

}  // namespace krovnik::platform
