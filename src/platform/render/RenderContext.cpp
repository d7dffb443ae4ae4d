#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cmath>

namespace krovnik::platform {

namespace {
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

SDL_Color RenderContext::ToSdl(Color c) {
    auto ch = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void RenderContext::SetView(Vector2 center, float halfWidth, float halfHeight) {
    _center = center;
    _scaleX = halfWidth > 0.0f ? width * 0.5f / halfWidth : 1.0f;
    _scaleY = halfHeight > 0.0f ? height * 0.5f / halfHeight : 1.0f;
}

void RenderContext::Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                         const SDL_Color colors[4]) {
    if (texture != _texture) {
        Flush();
        _texture = texture;
    }
    int base = static_cast<int>(_vertices.size());
    for (int i = 0; i < 4; ++i) {
        _vertices.push_back({corners[i], colors[i], uv[i]});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) {
        _indices.push_back(base + i);
    }
}

void RenderContext::Polyline(const Vector3* points, int count, float startWidth, float endWidth, Color startColor,
                             Color endColor) {
    if (count < 2) {
        return;
    }
    _lengths.assign(static_cast<std::size_t>(count), 0.0f);
    for (int i = 1; i < count; ++i) {
        _lengths[i] = _lengths[i - 1] + Vector3::Distance(points[i - 1], points[i]);
    }
    const float total = _lengths.back() > 0.0f ? _lengths.back() : 1.0f;
    const SDL_FPoint uv[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    for (int i = 1; i < count; ++i) {
        SDL_FPoint a = WorldToPixel(points[i - 1]);
        SDL_FPoint b = WorldToPixel(points[i]);
        float dx = b.x - a.x;
        float dy = b.y - a.y;
        float len = std::sqrt(dx * dx + dy * dy);
        if (len < 1e-4f) {
            continue;
        }
        dx /= len;
        dy /= len;
        float t0 = _lengths[i - 1] / total;
        float t1 = _lengths[i] / total;
        float h0 = (startWidth + (endWidth - startWidth) * t0) * pixelsPerUnit() * 0.5f;
        float h1 = (startWidth + (endWidth - startWidth) * t1) * pixelsPerUnit() * 0.5f;
        // Square caps half a width long close the gaps at the joints.
        SDL_FPoint a0{a.x - dx * h0, a.y - dy * h0};
        SDL_FPoint b0{b.x + dx * h1, b.y + dy * h1};
        SDL_FPoint c[4] = {{a0.x - dy * h0, a0.y + dx * h0},
                           {b0.x - dy * h1, b0.y + dx * h1},
                           {b0.x + dy * h1, b0.y - dx * h1},
                           {a0.x + dy * h0, a0.y - dx * h0}};
        SDL_Color ca = ToSdl(Lerp(startColor, endColor, t0));
        SDL_Color cb = ToSdl(Lerp(startColor, endColor, t1));
        SDL_Color colors[4] = {ca, cb, cb, ca};
        Quad(nullptr, c, uv, colors);
    }
}

void RenderContext::Flush() {
    if (!_indices.empty() && renderer != nullptr) {
        SDL_RenderGeometry(renderer, _texture, _vertices.data(), static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    }
    _vertices.clear();
    _indices.clear();
}

}  // namespace krovnik::platform
