#include "platform/services/DecodedImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace krovnik::platform {

namespace {

std::uint32_t BigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// The size a PNG claims in its first chunk, which must be IHDR.
bool PngSize(const std::uint8_t* b, std::size_t size, std::uint32_t& w, std::uint32_t& h) {
    if (size < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) {
        return false;
    }
    w = BigEndian(b + 16, 4);
    h = BigEndian(b + 20, 4);
    return true;
}

// The size a JPEG claims in its frame header (SOF0-SOF15 but DHT, JPG and DAC), found by walking the
// marker segments that come before it. A frame whose height comes later (0, a DNL marker) is refused.
bool JpegSize(const std::uint8_t* b, std::size_t size, std::uint32_t& w, std::uint32_t& h) {
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (b[at] != 0xff) {
            return false;
        }
        std::uint8_t marker = b[at + 1];
        if (marker == 0xff) {  // fill bytes
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) {  // end of image or scan data before any frame
            return false;
        }
        std::uint32_t length = BigEndian(b + at + 2, 2);
        if (length < 2) {
            return false;
        }
        bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || at + 9 > size) {
                return false;
            }
            h = BigEndian(b + at + 5, 2);
            w = BigEndian(b + at + 7, 2);
            return h > 0 && w > 0;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

std::unique_ptr<DecodedImage> DecodedImage::Decode(const void* data, std::size_t size, std::string& error,
                                                   std::uint32_t maxSide) {
    if (data == nullptr || size == 0) {
        error = "empty image data";
        return nullptr;
    }
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "image data too large";
        return nullptr;
    }
    // A downloaded picture may claim any size in a few bytes, and SDL2_image would decode whatever it
    // recognises (an SVG of 16000x16000 px in 122 bytes): only PNG and JPEG are read, and only once the size
    // in their header is known to fit.
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr std::uint8_t kJpeg[3] = {0xff, 0xd8, 0xff};
    const bool png = size >= 8 && std::memcmp(bytes, kPng, 8) == 0;
    const bool jpeg = size >= 3 && std::memcmp(bytes, kJpeg, 3) == 0;
    if (!png && !jpeg) {
        error = "not a PNG or JPEG image";
        return nullptr;
    }
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    if (!(png ? PngSize(bytes, size, w, h) : JpegSize(bytes, size, w, h))) {
        error = png ? "not an image: no PNG header" : "not an image: no JPEG frame header";
        return nullptr;
    }
    if (w == 0 || h == 0 || w > maxSide || h > maxSide) {
        error = "image too large: " + std::to_string(w) + "x" + std::to_string(h);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) {
        error = SDL_GetError();
        return nullptr;
    }
    // Decoded as what the signature said, never by SDL2_image's guess from the contents.
    SDL_Surface* loaded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (loaded == nullptr) {
        error = std::string("not an image: ") + IMG_GetError();
        return nullptr;
    }
    // Most pictures decode as RGBA already: a copy would cost a picture's memory and time again.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32 || SDL_HasColorKey(loaded) == SDL_TRUE) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (rgba == nullptr) {
        error = std::string("image conversion failed: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<DecodedImage>(new DecodedImage(rgba));
}

std::unique_ptr<DecodedImage> DecodedImage::DecodeFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "cannot be read";
        return nullptr;
    }
    return Decode(bytes.data(), bytes.size(), error, 16384);
}

DecodedImage::DecodedImage(SDL_Surface* surface) : _surface(surface), _regions(VisibleRegions(surface)) {}

std::vector<DecodedImage::Region> DecodedImage::VisibleRegions(const SDL_Surface* rgba) {
    enum Kind : std::uint8_t { kEmpty, kMixed, kOpaque };
    const int w = rgba->w;
    const int h = rgba->h;
    const int columns = (w + kTile - 1) / kTile;
    std::vector<Region> done;
    std::vector<Region> open;  // regions that reach the tile row above
    std::vector<Region> next;
    std::vector<std::uint8_t> any(static_cast<std::size_t>(columns));
    std::vector<std::uint8_t> all(static_cast<std::size_t>(columns));
    std::vector<Kind> kinds(static_cast<std::size_t>(columns));
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        std::fill(any.begin(), any.end(), 0);
        std::fill(all.begin(), all.end(), 1);
        for (int y = y0; y < y1; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::ptrdiff_t{y} * rgba->pitch;
            for (int x = 0; x < w; ++x) {
                const std::uint8_t a = row[x * 4 + 3];
                const auto c = static_cast<std::size_t>(x / kTile);
                any[c] |= static_cast<std::uint8_t>(a != 0);
                all[c] &= static_cast<std::uint8_t>(a == 255);
            }
        }
        for (int c = 0; c < columns; ++c) {
            kinds[static_cast<std::size_t>(c)] = all[c] ? kOpaque : (any[c] ? kMixed : kEmpty);
        }
        // A lone tile between two that hold something is drawn with them, blended: fewer, larger pieces cost
        // less to send than the few texels they would save.
        for (int c = 1; c + 1 < columns; ++c) {
            const auto at = [&](int i) { return kinds[static_cast<std::size_t>(i)]; };
            if (at(c) != kMixed && at(c - 1) != kEmpty && at(c + 1) != kEmpty && at(c - 1) != at(c) &&
                at(c + 1) != at(c)) {
                kinds[static_cast<std::size_t>(c)] = kMixed;
            }
        }
        // Runs of one kind along the tile row; a run exactly under an open region of its kind extends it.
        next.clear();
        for (int c = 0; c < columns;) {
            const Kind kind = kinds[static_cast<std::size_t>(c)];
            int end = c + 1;
            while (end < columns && kinds[static_cast<std::size_t>(end)] == kind) {
                ++end;
            }
            if (kind != kEmpty) {
                Region run{c * kTile, y0, std::min(w, end * kTile), y1, kind == kOpaque};
                auto above = std::find_if(open.begin(), open.end(), [&](const Region& r) {
                    return r.x0 == run.x0 && r.x1 == run.x1 && r.opaque == run.opaque;
                });
                if (above != open.end()) {
                    run.y0 = above->y0;
                    open.erase(above);
                }
                next.push_back(run);
            }
            c = end;
        }
        done.insert(done.end(), open.begin(), open.end());
        open.swap(next);
    }
    done.insert(done.end(), open.begin(), open.end());
    // Opaque ones first: regions never overlap, so drawing them by kind keeps a picture to two batches.
    std::stable_partition(done.begin(), done.end(), [](const Region& r) { return r.opaque; });
    return done;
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
