#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

#include "platform/core/Color.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace krovnik::platform {

// Pixels in memory (RGBA, top row first), with a copy on the renderer made on first draw. A PNG file is read
// only as far as its size until its pixels are first needed, so headless runs, which draw nothing, decode no
// picture at all.
class Texture {
public:
    // Takes ownership of `surface`, converted to RGBA.
    explicit Texture(SDL_Surface* surface);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG file; nullptr (logged) if it cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // An encoded image in memory (PNG, JPEG, ...), e.g. a downloaded icon; nullptr if it is not one.
    static std::shared_ptr<Texture> LoadImage(std::span<const std::uint8_t> bytes);
    // One colour everywhere.
    static std::shared_ptr<Texture> Solid(int width, int height, Color32 color);

    int width() const { return _width; }
    int height() const { return _height; }
    SDL_Surface* surface() const;
    // Pixel (x, y) counted from the top-left corner.
    Color32 GetPixel(int x, int y) const;

    // The renderer's copy; remade when the renderer changed.
    SDL_Texture* Native(SDL_Renderer* renderer);
    // Called when a renderer is destroyed: its copies went with it.
    static void RendererDestroyed() { ++s_generation; }

private:
    Texture(std::filesystem::path file, int width, int height);
    void Adopt(SDL_Surface* surface);

    std::filesystem::path _file;    // pixels still to be read from here
    std::filesystem::path _source;  // the file, for textures that came from one
    mutable SDL_Surface* _surface = nullptr;
    SDL_Texture* _native = nullptr;
    std::uint64_t _nativeGeneration = 0;
    int _width = 0;
    int _height = 0;
    static inline std::uint64_t s_generation = 1;
};

}  // namespace krovnik::platform
