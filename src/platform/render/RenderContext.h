#pragma once

#include <SDL.h>

#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Overdraw.h"

namespace krovnik::platform {

class Texture;

// One frame's drawing state: the target's size, the world view of the camera, and a batch of textured
// triangles that is sent to SDL in as few calls as the textures allow. Pixel points have y down.
class RenderContext {
public:
    SDL_Renderer* renderer = nullptr;
    int width = 0;
    int height = 0;

    void Begin(SDL_Renderer* r, int w, int h);
    // The world rectangle around `center` of half-size (halfWidth, halfHeight) fills the target.
    void SetView(Vector2 center, float halfWidth, float halfHeight);
    float pixelsPerUnit() const { return _scaleY; }

    SDL_FPoint WorldToPixel(Vector3 p) const {
        return {(p.x - _center.x) * _scaleX + width * 0.5f, height * 0.5f - (p.y - _center.y) * _scaleY};
    }
    // Screen points (origin bottom-left) to pixels.
    SDL_FPoint ScreenToPixel(Vector2 s) const { return {s.x, static_cast<float>(height) - s.y}; }

    // A quad: corners bottom-left, bottom-right, top-right, top-left in pixels, with matching texture
    // coordinates (0..1) and colours. texture may be null for a plain colour.
    // `opaque`: every pixel it covers is drawn over, without blending.
    void Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], const SDL_Color colors[4],
              bool opaque = false);
    void Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], SDL_Color color,
              bool opaque = false) {
        SDL_Color c[4] = {color, color, color, color};
        Quad(texture, corners, uv, c, opaque);
    }
    // A picture's quad with one colour (corners and texture coordinates as for Quad, the texture rectangle
    // upright): only its visible regions are drawn, the opaque ones without blending when the colour is opaque.
    void Picture(const Texture& picture, SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                 SDL_Color color);
    // A strip through world points with widths and colours running from the first point to the last.
    void Polyline(const Vector3* points, int count, float startWidth, float endWidth, Color startColor, Color endColor);
    void Flush();

    static SDL_Color ToSdl(Color c);

private:
    // An upright quad of one colour as a copy of a texture rectangle: SDL's software renderer copies those
    // many times faster than it fills triangles. False when the quad is not one.
    bool Copy(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], const SDL_Color colors[4],
              bool opaque);
    // One quad that needs no splitting: cut to the target and kept for the frame's next Flush.
    void QuadPiece(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4], const SDL_Color colors[4],
                   bool opaque);
    Vector2 _center{};
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    bool _software = false;          // the renderer fills triangles in software
    std::vector<DrawPiece> _pieces;  // since the last Flush
    Overdraw _overdraw;
    std::vector<SDL_Vertex> _vertices;
    std::vector<SDL_Vertex> _batch;
    std::vector<int> _indices;
    std::vector<float> _lengths;
};

}  // namespace krovnik::platform
