#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/services/DecodedImage.h"
#include "platform/services/ImageDecoder.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace krovnik::platform {

// Pixels in memory (RGBA, top row first), with a copy on the renderer made on first draw. A PNG file is read
// only as far as its size until its pixels are needed, so headless runs, which draw nothing, decode no
// picture at all. In a window, pictures are decoded on worker threads ahead of their first draw (Prepare),
// and a picture from a file keeps only its renderer copy, which Release drops when it is not needed for a
// while. A large picture of the scene (a panel, a full-view effect) is decoded when it is first drawn, and
// released by itself once nothing has drawn it for a while: drawn, it decodes on a worker and shows once
// decoded, a frame or two later, instead of stopping the frame for it.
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

    // What drawing the picture takes: its visible parts, opaque ones apart, once the pixels have been decoded
    // (before that, the whole picture, blended).
    const std::vector<DecodedImage::Region>& regions() const { return _regions; }

    // The renderer's copy; remade when the renderer changed. Waits for a decode under way.
    SDL_Texture* Native(SDL_Renderer* renderer);
    // Called when a renderer is destroyed: its copies went with it.
    static void RendererDestroyed() { ++s_generation; }

    // A picture from a file starts decoding on a worker thread unless it is decoded already. Only where
    // pictures are drawn as play goes (a window: SetPreparing); elsewhere nothing is decoded before it is needed.
    void Prepare();
    // Prepare, for a picture that may be drawn before its decoding is done: that draw shows nothing instead of
    // waiting for it, and the picture shows a frame or two later.
    void PrepareAhead();
    static void SetPreparing(bool on) { s_preparing = on; }
    // Whether the next draw finds the pixels decoded (it may still have to copy them to the renderer).
    bool prepared() const;
    // A picture from a file gives up its pixels and its renderer copy; the next draw reads the file again.
    void Release();
    // Whether PrepareAll takes this picture (default); pictures that are shown only now and then (an episode's
    // backgrounds) are prepared and released by whoever shows them.
    bool preparedWithScene = true;
    // A picture made in memory that its owner can make again (a text's rendering): in a window, where the
    // renderer stays, its pixels go once they are on the renderer; a draw on another renderer then gets null.
    bool keepPixels = true;
    // Prepares every live picture from a file that is prepared with the scene; large ones decode when drawn.
    static void PrepareAll();
    // Copies decoded pictures to `renderer` for about `budgetSeconds` (at least one), so that no draw has to.
    static void UploadPrepared(SDL_Renderer* renderer, double budgetSeconds);
    // After each drawn frame: releases the large pictures prepared with the scene that have not been drawn
    // for kIdleFrames.
    static void EndFrame();
    static constexpr int kIdleFrames = 600;
    static constexpr std::size_t kIdleBytes = 512u << 10;  // a quarter of a 1280x720 screen and up

private:
    Texture(std::filesystem::path file, int width, int height);
    void Adopt(SDL_Surface* surface, std::optional<std::vector<DecodedImage::Region>> regions);
    void Adopt(std::unique_ptr<DecodedImage> image);
    void TakeDecoded() const;
    bool uploaded() const { return _native != nullptr && _nativeGeneration == s_generation; }
    bool large() const {
        return static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4 >= kIdleBytes;
    }

    std::filesystem::path _file;    // pixels still to be read from here
    std::filesystem::path _source;  // the file, for textures that came from one
    mutable ImageDecoder::Ticket _decoding;
    mutable SDL_Surface* _surface = nullptr;
    SDL_Texture* _native = nullptr;
    std::uint64_t _nativeGeneration = 0;
    int _width = 0;
    int _height = 0;
    std::vector<DecodedImage::Region> _regions;
    std::uint64_t _drawnFrame = 0;
    bool _decodeOnDraw = false;  // drawn: shown once decoded, without a wait
    static inline std::uint64_t s_generation = 1;
    static inline std::uint64_t s_frame = 0;
    static inline bool s_preparing = false;
};

}  // namespace krovnik::platform
