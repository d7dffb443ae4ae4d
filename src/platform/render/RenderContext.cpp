#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Texture.h"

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

void RenderContext::Begin(SDL_Renderer* r, int w, int h) {
    renderer = r;
    width = w;
    height = h;
    SDL_RendererInfo info{};
    _software = r != nullptr && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderContext::SetView(Vector2 center, float halfWidth, float halfHeight) {
    _center = center;
    _scaleX = halfWidth > 0.0f ? width * 0.5f / halfWidth : 1.0f;
    _scaleY = halfHeight > 0.0f ? height * 0.5f / halfHeight : 1.0f;
}

namespace {

// Clips a convex polygon against one edge of the target (keep where sign * (coordinate - limit) <= 0),
// interpolating texture coordinates and colours along the cut.
int ClipEdge(const SDL_Vertex* in, int n, SDL_Vertex* out, bool useX, float limit, float sign) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const SDL_Vertex& a = in[i];
        const SDL_Vertex& b = in[(i + 1) % n];
        float da = sign * ((useX ? a.position.x : a.position.y) - limit);
        float db = sign * ((useX ? b.position.x : b.position.y) - limit);
        if (da <= 0.0f) {
            out[m++] = a;
        }
        if ((da <= 0.0f) != (db <= 0.0f)) {
            float t = da / (da - db);
            auto mix = [t](float p, float q) { return p + (q - p) * t; };
            auto mixc = [t](Uint8 p, Uint8 q) {
                return static_cast<Uint8>(std::lround(static_cast<float>(p) + (static_cast<float>(q) - p) * t));
            };
            out[m++] = {{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)},
                        {mixc(a.color.r, b.color.r), mixc(a.color.g, b.color.g), mixc(a.color.b, b.color.b),
                         mixc(a.color.a, b.color.a)},
                        {mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)}};
        }
    }
    return m;
}

}  // namespace

void RenderContext::Quad(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                         const SDL_Color colors[4], bool opaque) {
    // SDL's software rasteriser overflows on large textured triangles (it crashes reading past the texture),
    // so there textured quads larger than a tile are drawn as a grid of smaller quads. GL needs no grid: its
    // pieces' overlaps would be drawn twice, blended ones darker.
    constexpr float kTile = 256.0f;
    if (_software && texture != nullptr && Copy(texture, corners, uv, colors, opaque)) {
        return;
    }
    if (_software && texture != nullptr) {
        float spanX = 0.0f;
        float spanY = 0.0f;
        for (int i = 0; i < 4; ++i) {
            for (int j = i + 1; j < 4; ++j) {
                spanX = std::max(spanX, std::fabs(corners[i].x - corners[j].x));
                spanY = std::max(spanY, std::fabs(corners[i].y - corners[j].y));
            }
        }
        int n = static_cast<int>(std::ceil(std::max(spanX, spanY) / kTile));
        if (n > 1) {
            n = std::min(n, 64);
            // Bilinear over the quad: corners 0, 1, 2, 3 go round it.
            auto at = [&](const SDL_FPoint* q, float s, float t) {
                SDL_FPoint a{q[0].x + (q[1].x - q[0].x) * s, q[0].y + (q[1].y - q[0].y) * s};
                SDL_FPoint b{q[3].x + (q[2].x - q[3].x) * s, q[3].y + (q[2].y - q[3].y) * s};
                return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            };
            const float step = 1.0f / static_cast<float>(n);
            const float overlapS = spanX > 0.0f ? 0.6f / spanX : 0.0f;
            const float overlapT = spanY > 0.0f ? 0.6f / spanY : 0.0f;
            for (int iy = 0; iy < n; ++iy) {
                for (int ix = 0; ix < n; ++ix) {
                    // Inner pieces overlap by about a pixel: the rasteriser leaves hairline gaps between
                    // triangles that only share an edge.
                    float s0 = ix * step - (ix > 0 ? overlapS : 0.0f);
                    float s1 = (ix + 1) * step + (ix + 1 < n ? overlapS : 0.0f);
                    float t0 = iy * step - (iy > 0 ? overlapT : 0.0f);
                    float t1 = (iy + 1) * step + (iy + 1 < n ? overlapT : 0.0f);
                    SDL_FPoint c[4] = {at(corners, s0, t0), at(corners, s1, t0), at(corners, s1, t1),
                                       at(corners, s0, t1)};
                    SDL_FPoint u[4] = {at(uv, s0, t0), at(uv, s1, t0), at(uv, s1, t1), at(uv, s0, t1)};
                    QuadPiece(texture, c, u, colors, opaque);
                }
            }
            return;
        }
    }
    QuadPiece(texture, corners, uv, colors, opaque);
}

bool RenderContext::Copy(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                         const SDL_Color colors[4], bool opaque) {
    // Corners 0-1 the bottom edge, 3-2 the top one, as a rectangle on the pixel grid and in the texture.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    auto sameColor = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    if (!same(corners[0].y, corners[1].y) || !same(corners[3].y, corners[2].y) || !same(corners[0].x, corners[3].x) ||
        !same(corners[1].x, corners[2].x) || !same(uv[0].y, uv[1].y) || !same(uv[3].y, uv[2].y) ||
        !same(uv[0].x, uv[3].x) || !same(uv[1].x, uv[2].x) || !sameColor(colors[0], colors[1]) ||
        !sameColor(colors[0], colors[2]) || !sameColor(colors[0], colors[3])) {
        return false;
    }
    int tw = 0;
    int th = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) != 0 || tw <= 0 || th <= 0) {
        return false;
    }
    // The texture rectangle, whole texels; a quad whose texture runs the other way is a flipped copy.
    const float u0 = std::min(uv[0].x, uv[1].x) * tw;
    const float u1 = std::max(uv[0].x, uv[1].x) * tw;
    const float v0 = std::min(uv[0].y, uv[3].y) * th;
    const float v1 = std::max(uv[0].y, uv[3].y) * th;
    SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)), 0, 0};
    src.w = static_cast<int>(std::lround(u1)) - src.x;
    src.h = static_cast<int>(std::lround(v1)) - src.y;
    // Edges rounded to whole pixels one by one, so that pieces of one picture meet without a gap or an overlap.
    const float x0 = std::round(std::min(corners[0].x, corners[1].x));
    const float x1 = std::round(std::max(corners[0].x, corners[1].x));
    const float y0 = std::round(std::min(corners[0].y, corners[3].y));
    const float y1 = std::round(std::max(corners[0].y, corners[3].y));
    if (src.w <= 0 || src.h <= 0 || x1 <= x0 || y1 <= y0) {
        return true;  // nothing to see
    }
    // Left to right on the screen against the texture; the top corners (smaller y) against its top rows.
    const bool flipX = (corners[1].x < corners[0].x) != (uv[1].x < uv[0].x);
    const bool flipY = (corners[3].y < corners[0].y) != (uv[3].y < uv[0].y);
    Flush();
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(texture, colors[0].r, colors[0].g, colors[0].b);
    SDL_SetTextureAlphaMod(texture, colors[0].a);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    return true;
}

void RenderContext::Picture(const Texture& picture, SDL_Texture* texture, const SDL_FPoint corners[4],
                            const SDL_FPoint uv[4], SDL_Color color) {
    // Corners 0-1 run along the bottom edge and 0-3 up the side, in the texture as on the screen.
    const auto w = static_cast<float>(picture.width());
    const auto h = static_cast<float>(picture.height());
    const float u0 = uv[0].x * w;
    const float u1 = uv[1].x * w;
    const float v0 = uv[0].y * h;
    const float v3 = uv[3].y * h;
    const bool axisAligned = uv[0].y == uv[1].y && uv[3].y == uv[2].y && uv[0].x == uv[3].x && uv[1].x == uv[2].x;
    // SDL's software rasteriser leaves hairlines between triangles: there a turned picture is drawn whole.
    const bool upright = corners[0].y == corners[1].y && corners[0].x == corners[3].x;
    if (!axisAligned || u0 == u1 || v0 == v3 || (_software && !upright)) {
        Quad(texture, corners, uv, color);
        return;
    }
    auto at = [](const SDL_FPoint* q, float s, float t) {
        const SDL_FPoint a{q[0].x + (q[1].x - q[0].x) * s, q[0].y + (q[1].y - q[0].y) * s};
        const SDL_FPoint b{q[3].x + (q[2].x - q[3].x) * s, q[3].y + (q[2].y - q[3].y) * s};
        return SDL_FPoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    const float uLo = std::min(u0, u1);
    const float uHi = std::max(u0, u1);
    const float vLo = std::min(v0, v3);
    const float vHi = std::max(v0, v3);
    // Neighbouring regions share their edges exactly (same texel, same arithmetic), so no gap opens between them.
    for (const DecodedImage::Region& r : picture.regions()) {
        const float a0 = std::max(uLo, static_cast<float>(r.x0));
        const float a1 = std::min(uHi, static_cast<float>(r.x1));
        const float b0 = std::max(vLo, static_cast<float>(r.y0));
        const float b1 = std::min(vHi, static_cast<float>(r.y1));
        if (a1 <= a0 || b1 <= b0) {
            continue;
        }
        const float sa = (a0 - u0) / (u1 - u0);
        const float sb = (a1 - u0) / (u1 - u0);
        const float ta = (b0 - v0) / (v3 - v0);
        const float tb = (b1 - v0) / (v3 - v0);
        const float s0 = std::min(sa, sb);
        const float s1 = std::max(sa, sb);
        const float t0 = std::min(ta, tb);
        const float t1 = std::max(ta, tb);
        const SDL_FPoint c[4] = {at(corners, s0, t0), at(corners, s1, t0), at(corners, s1, t1), at(corners, s0, t1)};
        const SDL_FPoint u[4] = {at(uv, s0, t0), at(uv, s1, t0), at(uv, s1, t1), at(uv, s0, t1)};
        Quad(texture, c, u, color, r.opaque && color.a == 255);
    }
}

void RenderContext::QuadPiece(SDL_Texture* texture, const SDL_FPoint corners[4], const SDL_FPoint uv[4],
                              const SDL_Color colors[4], bool opaque) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    // SDL's software rasteriser writes past the target for points on its far edge: there pieces stop at the
    // last pixel's far edge. GL draws up to the edge itself.
    const auto w = static_cast<float>(width) - (_software ? 1.0f : 0.0f);
    const auto h = static_cast<float>(height) - (_software ? 1.0f : 0.0f);
    if (maxX < 0.0f || maxY < 0.0f || minX > w || minY > h) {
        return;  // off the target
    }
    // Texture coordinates stay half a texel inside the texture: SDL's software rasteriser reads one texel
    // past the edge at exactly 0 or 1.
    float insetU = 0.0f;
    float insetV = 0.0f;
    if (texture != nullptr) {
        int tw = 0;
        int th = 0;
        if (SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
            insetU = 0.5f / static_cast<float>(tw);
            insetV = 0.5f / static_cast<float>(th);
        }
    }
    SDL_FPoint t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = uv[i];
        if (texture != nullptr) {
            t[i].x = std::clamp(t[i].x, insetU, 1.0f - insetU);
            t[i].y = std::clamp(t[i].y, insetV, 1.0f - insetV);
        }
    }
    auto sameColor = [](SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
    // Corners 0-1 along one edge and 0-3 along the other, in the texture as on the target.
    const bool rectangle = corners[0].y == corners[1].y && corners[3].y == corners[2].y &&
                           corners[0].x == corners[3].x && corners[1].x == corners[2].x && t[0].y == t[1].y &&
                           t[3].y == t[2].y && t[0].x == t[3].x && t[1].x == t[2].x && corners[0].x != corners[1].x &&
                           corners[0].y != corners[3].y && sameColor(colors[0], colors[1]) &&
                           sameColor(colors[0], colors[2]) && sameColor(colors[0], colors[3]);
    if (rectangle) {
        DrawPiece p{texture, opaque, true, false, 0, 0, 0, 0, 0, 0, 0, 0, colors[0], 0, 0};
        const bool leftFirst = corners[0].x < corners[1].x;
        const bool topFirst = corners[0].y < corners[3].y;
        p.x0 = std::min(corners[0].x, corners[1].x);
        p.x1 = std::max(corners[0].x, corners[1].x);
        p.y0 = std::min(corners[0].y, corners[3].y);
        p.y1 = std::max(corners[0].y, corners[3].y);
        p.u0 = leftFirst ? t[0].x : t[1].x;
        p.u1 = leftFirst ? t[1].x : t[0].x;
        p.v0 = topFirst ? t[0].y : t[3].y;
        p.v1 = topFirst ? t[3].y : t[0].y;
        // Cut to the target, the texture with it.
        if (p.x0 < 0.0f || p.y0 < 0.0f || p.x1 > w || p.y1 > h) {
            p.Cut(std::max(p.x0, 0.0f), std::max(p.y0, 0.0f), std::min(p.x1, w), std::min(p.y1, h));
        }
        if (p.x1 > p.x0 && p.y1 > p.y0) {
            _pieces.push_back(p);
        }
        return;
    }
    // SDL's software rasteriser misbehaves (and can crash) on triangles that reach far outside the target,
    // so quads that cross its edges are cut to it first.
    SDL_Vertex a[8];
    SDL_Vertex b[8];
    int n = 4;
    for (int i = 0; i < 4; ++i) {
        a[i] = {corners[i], colors[i], t[i]};
    }
    if (minX < 0.0f || minY < 0.0f || maxX > w || maxY > h) {
        n = ClipEdge(a, n, b, true, 0.0f, -1.0f);
        n = ClipEdge(b, n, a, true, w, 1.0f);
        n = ClipEdge(a, n, b, false, 0.0f, -1.0f);
        n = ClipEdge(b, n, a, false, h, 1.0f);
        if (n < 3) {
            return;
        }
    }
    _pieces.push_back({texture, opaque, false, false, minX, minY, maxX, maxY, 0, 0, 0, 0, colors[0],
                       static_cast<int>(_vertices.size()), n});
    _vertices.insert(_vertices.end(), a, a + n);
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
    if (_pieces.empty()) {
        return;
    }
    // SDL's software rasteriser leaves hairlines between pieces that only share an edge: there every piece
    // is drawn whole.
    if (!_software) {
        _overdraw.HideCovered(_pieces);
    }
    // Neighbouring pieces of one texture and blending go to SDL in one call.
    auto send = [this](SDL_Texture* texture, bool opaque) {
        if (_indices.empty() || renderer == nullptr) {
            return;
        }
        const SDL_BlendMode blend = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (texture != nullptr) {
            SDL_SetTextureBlendMode(texture, blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, blend);
        }
        SDL_RenderGeometry(renderer, texture, _batch.data(), static_cast<int>(_batch.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    };
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    for (const DrawPiece& p : _pieces) {
        if (p.hidden || p.x1 <= p.x0 || p.y1 <= p.y0) {
            continue;
        }
        if (p.texture != texture || p.opaque != opaque) {
            send(texture, opaque);
            _batch.clear();
            _indices.clear();
            texture = p.texture;
            opaque = p.opaque;
        }
        const int base = static_cast<int>(_batch.size());
        int n = p.count;
        if (p.rectangle) {
            n = 4;
            _batch.push_back({{p.x0, p.y1}, p.color, {p.u0, p.v1}});
            _batch.push_back({{p.x1, p.y1}, p.color, {p.u1, p.v1}});
            _batch.push_back({{p.x1, p.y0}, p.color, {p.u1, p.v0}});
            _batch.push_back({{p.x0, p.y0}, p.color, {p.u0, p.v0}});
        } else {
            _batch.insert(_batch.end(), _vertices.begin() + p.first, _vertices.begin() + p.first + p.count);
        }
        for (int i = 1; i + 1 < n; ++i) {
            _indices.push_back(base);
            _indices.push_back(base + i);
            _indices.push_back(base + i + 1);
        }
    }
    send(texture, opaque);
    _batch.clear();
    _indices.clear();
    _pieces.clear();
    _vertices.clear();
}

}  // namespace krovnik::platform
