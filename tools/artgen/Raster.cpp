/*
 * Draws anti-aliased pictures in memory and writes them out as PNG. Shapes are distance functions
 * with a bounding box, and the combinators wrap them in new functions, so no distance is computed
 * until Fill or Modulate samples the result at pixel centres. Canvas stores premultiplied pixels:
 * Blend converts straight paint colours on the way in, Get converts back on the way out, and code
 * that writes through Pixels has to keep colour no greater than alpha.
 */
#include "Raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace krovnik::artgen {

namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Bounds Merge(Bounds a, Bounds b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Bounds Around(V2 c, float rx, float ry) {
    return {c.x - rx, c.y - ry, c.x + rx, c.y + ry};
}

Bounds OfPoints(const std::vector<V2>& pts, float pad) {
    // Starts inside out so that the first point replaces both corners. With no points the box
    // stays inverted, and Fill's loops then run zero times.
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (V2 p : pts) {
        b = Merge(b, Around(p, pad, pad));
    }
    return b;
}

float SegmentDistance(V2 p, V2 a, V2 b) {
    V2 pa = p - a;
    V2 ba = b - a;
    float len2 = Dot(ba, ba);
    // The clamp keeps the nearest point on the segment instead of the endless line. When a equals
    // b there is no direction to project on, so h is 0 and the distance is taken to a.
    float h = len2 > 0 ? Clamp01(Dot(pa, ba) / len2) : 0.0f;
    return Length(pa - ba * h);
}

// Premultiplied source over the destination, the source faded by `opacity`.
void Over(Rgba& d, const Rgba& s, float opacity) {
    float a = s.a * opacity;
    d.r = s.r * opacity + d.r * (1 - a);
    d.g = s.g * opacity + d.g * (1 - a);
    d.b = s.b * opacity + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

}  // namespace

float Length(V2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
V2 Rotated(V2 v, float degrees) {
    float r = degrees * kPi / 180.0f;
    float c = std::cos(r);
    float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Rgba Hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Rgba Shade(Rgba c, float k) {
    Rgba target = k < 0 ? Rgba{0, 0, 0, c.a} : Rgba{1, 1, 1, c.a};
    return Mix(c, target, std::fabs(k));
}
Rgba WithAlpha(Rgba c, float a) {
    return {c.r, c.g, c.b, a};
}

Shape Circle(V2 c, float r) {
    return {[c, r](V2 p) { return Length(p - c) - r; }, Around(c, r, r)};
}

// An estimate, not the true distance: it is zero on the outline and exact outside along the axes.
// With radii 10 and 5, a point 12 to the right gives k0 = 1.2, k1 = 0.12 and 1.2 * 0.2 / 0.12 = 2.
// At the centre k1 is 0, so the shorter radius serves as the depth.
Shape Ellipse(V2 c, float rx, float ry) {
    return {[c, rx, ry](V2 p) {
                V2 q = p - c;
                float k0 = Length({q.x / rx, q.y / ry});
                float k1 = Length({q.x / (rx * rx), q.y / (ry * ry)});
                return k1 > 0 ? k0 * (k0 - 1.0f) / k1 : -std::min(rx, ry);
            },
            Around(c, rx, ry)};
}

Shape RoundRect(V2 c, V2 half, float radius) {
    // Capped so that the corner circles fit: half extents 26 and 6 allow at most 6, a bar with
    // fully round ends.
    radius = std::min({radius, half.x, half.y});
    return {[c, half, radius](V2 p) {
                V2 q{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
                float outside = Length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
                return outside + std::min(std::max(q.x, q.y), 0.0f) - radius;
            },
            Around(c, half.x, half.y)};
}

// Sampling needs a non-empty list in which neighbours differ, last and first included: v[0] is
// read outright and each squared edge length is a divisor.
Shape Polygon(std::vector<V2> v) {
    Bounds b = OfPoints(v, 0);
    return {[v = std::move(v)](V2 p) {
                float d = Dot(p - v[0], p - v[0]);
                float s = 1;
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
                    V2 e = v[j] - v[i];
                    V2 w = p - v[i];
                    V2 q = w - e * Clamp01(Dot(w, e) / Dot(e, e));
                    d = std::min(d, Dot(q, q));
                    bool c1 = p.y >= v[i].y;
                    bool c2 = p.y < v[j].y;
                    bool c3 = e.x * w.y > e.y * w.x;
                    // Each edge that crosses the horizontal line through p on one side of it flips
                    // the sign. An odd number of flips leaves s at -1, which means inside, for
                    // either winding direction.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                        s = -s;
                    }
                }
                return s * std::sqrt(d);
            },
            b};
}

Shape Line(V2 a, V2 b, float width) {
    float h = width / 2;
    return {[a, b, h](V2 p) { return SegmentDistance(p, a, b) - h; }, OfPoints({a, b}, h)};
}

Shape Polyline(const std::vector<V2>& pts, float width) {
    float h = width / 2;
    return {[pts, h](V2 p) {
                float d = 1e9f;
                for (std::size_t i = 1; i < pts.size(); ++i) {
                    d = std::min(d, SegmentDistance(p, pts[i - 1], pts[i]));
                }
                return d - h;
            },
            OfPoints(pts, h)};
}

Shape Ring(V2 c, float r, float width) {
    return {[c, r, width](V2 p) { return std::fabs(Length(p - c) - r) - width / 2; }, Around(c, r + width, r + width)};
}

Shape Arc(V2 c, float r, float width, float fromDeg, float toDeg) {
    float from = fromDeg * kPi / 180.0f;
    float span = (toDeg - fromDeg) * kPi / 180.0f;
    V2 e0 = c + V2{std::cos(from), std::sin(from)} * r;
    V2 e1 = c + V2{std::cos(from + span), std::sin(from + span)} * r;
    return {[=](V2 p) {
                V2 q = p - c;
                // The angle is measured from the start and wrapped into one turn, so it can be
                // compared with span. For 20 to 160 degrees, a point at 90 gives 70, within 140,
                // and uses the ring; a point at 10 gives -10, wrapped to 350, and uses the round
                // ends. With toDeg below fromDeg only those ends remain.
                float a = std::atan2(q.y, q.x) - from;
                while (a < 0) {
                    a += 2 * kPi;
                }
                while (a >= 2 * kPi) {
                    a -= 2 * kPi;
                }
                if (a <= span) {
                    return std::fabs(Length(q) - r) - width / 2;
                }
                return std::min(Length(p - e0), Length(p - e1)) - width / 2;
            },
            Around(c, r + width, r + width)};
}

Shape Union(Shape a, Shape b) {
    Bounds box = Merge(a.Box, b.Box);
    return {[a = std::move(a.Distance), b = std::move(b.Distance)](V2 p) { return std::min(a(p), b(p)); }, box};
}

// The maximum is negative only where both distances are, so the overlap remains. Boxes that do not
// meet give an inverted box, and Fill then visits few pixels or none.
Shape Intersect(Shape a, Shape b) {
    Bounds box{std::max(a.Box.x0, b.Box.x0), std::max(a.Box.y0, b.Box.y0), std::min(a.Box.x1, b.Box.x1),
               std::min(a.Box.y1, b.Box.y1)};
    return {[a = std::move(a.Distance), b = std::move(b.Distance)](V2 p) { return std::max(a(p), b(p)); }, box};
}

Shape Subtract(Shape a, Shape b) {
    Bounds box = a.Box;
    return {[a = std::move(a.Distance), b = std::move(b.Distance)](V2 p) { return std::max(a(p), -b(p)); }, box};
}

Shape Grow(Shape s, float by) {
    // The box has to grow with the outline, because Fill only visits pixels near it and would cut
    // the added band off.
    Bounds box{s.Box.x0 - by, s.Box.y0 - by, s.Box.x1 + by, s.Box.y1 + by};
    return {[d = std::move(s.Distance), by](V2 p) { return d(p) - by; }, box};
}

Shape Move(Shape s, V2 by) {
    Bounds box{s.Box.x0 + by.x, s.Box.y0 + by.y, s.Box.x1 + by.x, s.Box.y1 + by.y};
    return {[d = std::move(s.Distance), by](V2 p) { return d(p - by); }, box};
}

Shape Rotate(Shape s, V2 pivot, float degrees) {
    std::vector<V2> corners;
    for (V2 c : {V2{s.Box.x0, s.Box.y0}, V2{s.Box.x1, s.Box.y0}, V2{s.Box.x0, s.Box.y1}, V2{s.Box.x1, s.Box.y1}}) {
        corners.push_back(pivot + Rotated(c - pivot, degrees));
    }
    return {[d = std::move(s.Distance), pivot, degrees](V2 p) { return d(pivot + Rotated(p - pivot, -degrees)); },
            OfPoints(corners, 0)};
}

Shape Star(V2 c, float outer, float inner, int points, float rotationDeg) {
    std::vector<V2> v;
    for (int i = 0; i < points * 2; ++i) {
        float a = (rotationDeg + 180.0f * static_cast<float>(i) / static_cast<float>(points)) * kPi / 180.0f;
        float r = i % 2 == 0 ? outer : inner;
        v.push_back(c + V2{std::cos(a), std::sin(a)} * r);
    }
    return Polygon(std::move(v));
}

Paint Solid(Rgba c) {
    return [c](V2) { return c; };
}

Paint Linear(V2 a, V2 b, Rgba c0, Rgba c1) {
    V2 ab = b - a;
    // If a equals b, the floor avoids dividing by zero and the paint is c0 throughout.
    float len2 = std::max(Dot(ab, ab), 1e-6f);
    return [=](V2 p) { return Mix(c0, c1, Clamp01(Dot(p - a, ab) / len2)); };
}

Paint Radial(V2 c, float r, Rgba inner, Rgba outer) {
    return [=](V2 p) { return Mix(inner, outer, Clamp01(Length(p - c) / r)); };
}

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Noise(float x, float y, std::uint32_t seed, int period) {
    auto cell = [&](int ix, int iy) {
        if (period > 0) {
            // Two remainders because C++ keeps the sign: with period 8, ix = -1 gives -1 first and
            // then 7.
            ix = ((ix % period) + period) % period;
        }
        return static_cast<float>(Hash(static_cast<std::uint32_t>(ix), static_cast<std::uint32_t>(iy), seed) &
                                  0xffffff) /
               static_cast<float>(0xffffff);
    };
    int ix = static_cast<int>(std::floor(x));
    int iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix);
    float fy = y - static_cast<float>(iy);
    // Smoothstep has zero slope at 0 and 1, which hides the cell borders; 0.25 becomes 0.0625 *
    // 2.5 = 0.156.
    float sx = fx * fx * (3 - 2 * fx);
    float sy = fy * fy * (3 - 2 * fy);
    float top = cell(ix, iy) + (cell(ix + 1, iy) - cell(ix, iy)) * sx;
    float bottom = cell(ix, iy + 1) + (cell(ix + 1, iy + 1) - cell(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves, int period) {
    float sum = 0;
    float amp = 0.5f;
    float norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + static_cast<std::uint32_t>(i) * 101u, period);
        norm += amp;
        x *= 2;
        y *= 2;
        // The period doubles along with x, so each octave still repeats over the same distance: 4
        // cells for x in 0..4 become 8 cells for 0..8. A period of 0 stays 0.
        period *= 2;
        amp *= 0.5f;
    }
    // Brings the sum back to 0..1; three octaves have a norm of 0.5 + 0.25 + 0.125 = 0.875. At
    // least one octave is needed, as norm would otherwise be 0.
    return sum / norm;
}

// Xorshift: the state is all there is, so the same seed and the same order of calls repeat the
// same values. The top 24 bits fit a float exactly, which keeps the result below 1.
float Rng::Next() {
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    return static_cast<float>(_state >> 8) / static_cast<float>(1u << 24);
}

// The transparent fill value is spelled out because a default Rgba is opaque.
Canvas::Canvas(int width, int height)
    : _width(width), _height(height), _px(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

// Expects a straight colour and premultiplies it here, unlike Over, whose source is already
// premultiplied. There is no bounds check: Fill clips its loops to the canvas first.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) {
        return;
    }
    Rgba& d = _px[static_cast<std::size_t>(y * _width + x)];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity) {
    // The margin of 2 leaves room for the soft edge, which reaches half a pixel outside the shape;
    // x1 and y1 are exclusive.
    int x0 = std::max(0, static_cast<int>(std::floor(shape.Box.x0)) - 2);
    int y0 = std::max(0, static_cast<int>(std::floor(shape.Box.y0)) - 2);
    int x1 = std::min(_width, static_cast<int>(std::ceil(shape.Box.x1)) + 2);
    int y1 = std::min(_height, static_cast<int>(std::ceil(shape.Box.y1)) + 2);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            V2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float coverage = Clamp01(0.5f - shape.Distance(p));
            if (coverage > 0) {
                Blend(x, y, paint(p), coverage * opacity);
            }
        }
    }
}

void Canvas::FillOutlined(const Shape& shape, const Paint& paint, Rgba outline, float width) {
    // The outline is a larger copy underneath, so a translucent paint lets it show through.
    Fill(Grow(shape, width), outline);
    Fill(shape, paint);
}

void Canvas::FillWrapped(const Shape& shape, const Paint& paint) {
    auto w = static_cast<float>(_width);
    Fill(shape, paint);
    if (shape.Box.x0 < 2) {
        // The paint is asked at the position before the shift, so the copy carries the same
        // colours across the seam.
        Fill(Move(shape, {w, 0}), [&paint, w](V2 p) { return paint({p.x - w, p.y}); });
    }
    if (shape.Box.x1 > w - 2) {
        Fill(Move(shape, {-w, 0}), [&paint, w](V2 p) { return paint({p.x + w, p.y}); });
    }
}

void Canvas::Modulate(const std::function<float(V2)>& factor, const Shape* clip) {
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            V2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            float k = factor(p);
            if (clip != nullptr) {
                float coverage = Clamp01(0.5f - clip->Distance(p));
                // Blends the factor towards 1 at the clip's edge: 1.15 at half coverage acts as
                // 1.075, and outside nothing changes.
                k = 1 + (k - 1) * coverage;
            }
            Rgba& d = _px[static_cast<std::size_t>(y * _width + x)];
            // Capping at alpha keeps the pixel valid as premultiplied; more would read back above
            // 1 from Get.
            d.r = std::min(d.r * k, d.a);
            d.g = std::min(d.g * k, d.a);
            d.b = std::min(d.b * k, d.a);
        }
    }
}

void Canvas::Draw(const Canvas& src, float x, float y, float opacity) {
    int ox = static_cast<int>(std::lround(x));
    int oy = static_cast<int>(std::lround(y));
    for (int sy = 0; sy < src._height; ++sy) {
        int dy = sy + oy;
        if (dy < 0 || dy >= _height) {
            continue;
        }
        for (int sx = 0; sx < src._width; ++sx) {
            int dx = sx + ox;
            if (dx < 0 || dx >= _width) {
                continue;
            }
            Over(_px[static_cast<std::size_t>(dy * _width + dx)],
                 src._px[static_cast<std::size_t>(sy * src._width + sx)], opacity);
        }
    }
}

void Canvas::DrawScaled(const Canvas& src, float cx, float cy, float k, float opacity) {
    float w = static_cast<float>(src._width) * k;
    float h = static_cast<float>(src._height) * k;
    int x0 = std::max(0, static_cast<int>(cx - w / 2));
    int y0 = std::max(0, static_cast<int>(cy - h / 2));
    int x1 = std::min(_width, static_cast<int>(cx + w / 2) + 1);
    int y1 = std::min(_height, static_cast<int>(cy + h / 2) + 1);
    auto at = [&src](int x, int y) {
        if (x < 0 || y < 0 || x >= src._width || y >= src._height) {
            return Rgba{0, 0, 0, 0};
        }
        return src._px[static_cast<std::size_t>(y * src._width + x)];
    };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Goes from the destination pixel's centre back to source coordinates; the last 0.5
            // turns centres into indices. A source 10 wide with k = 2 and cx = 20 starts at 10, so
            // x = 10 gives 0.5 / 2 - 0.5 = -0.25, hence ix = -1 and fx = 0.75. The neighbour
            // outside the source counts as transparent, which softens the border.
            float sx = (static_cast<float>(x) + 0.5f - (cx - w / 2)) / k - 0.5f;
            float sy = (static_cast<float>(y) + 0.5f - (cy - h / 2)) / k - 0.5f;
            int ix = static_cast<int>(std::floor(sx));
            int iy = static_cast<int>(std::floor(sy));
            float fx = sx - static_cast<float>(ix);
            float fy = sy - static_cast<float>(iy);
            Rgba s = Mix(Mix(at(ix, iy), at(ix + 1, iy), fx), Mix(at(ix, iy + 1), at(ix + 1, iy + 1), fx), fy);
            Over(_px[static_cast<std::size_t>(y * _width + x)], s, opacity);
        }
    }
}

Canvas Canvas::Tinted(Rgba c) const {
    Canvas out(_width, _height);
    for (std::size_t i = 0; i < _px.size(); ++i) {
        float a = _px[i].a * c.a;
        out._px[i] = {c.r * a, c.g * a, c.b * a, a};
    }
    return out;
}

Rgba Canvas::Get(int x, int y) const {
    const Rgba& p = _px[static_cast<std::size_t>(y * _width + x)];
    if (p.a <= 0) {
        return {0, 0, 0, 0};
    }
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

namespace {

// Starts SDL_ttf on first use, since a font cannot be opened before that. Null means failure;
// otherwise the caller closes the font.
TTF_Font* BoldFont(int pointSize) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        return nullptr;
    }
    return TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", pointSize);
}

void BlendSurface(Canvas& canvas, SDL_Surface* surface, int ox, int oy, Rgba colour) {
    // RGBA32 fixes the byte order as R, G, B, A on any platform, so alpha is at offset 3, the only
    // byte read. The converted copy is freed here; the passed surface stays with the caller.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (s == nullptr) {
        return;
    }
    Canvas layer(s->w, s->h);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            float a = static_cast<float>(row[x * 4 + 3]) / 255.0f * colour.a;
            layer.Pixels()[static_cast<std::size_t>(y * s->w + x)] = {colour.r * a, colour.g * a, colour.b * a, a};
        }
    }
    SDL_FreeSurface(s);
    canvas.Draw(layer, static_cast<float>(ox), static_cast<float>(oy));
}

}  // namespace

Canvas Text(const std::string& text, int pointSize, Rgba fill, Rgba outline, int outlinePx, int pad) {
    TTF_Font* font = BoldFont(pointSize);
    if (font == nullptr) {
        std::fprintf(stderr, "artgen: no DejaVu Sans Bold: %s\n", TTF_GetError());
        return Canvas(1, 1);
    }
    SDL_Color white{255, 255, 255, 255};
    // Rendered before the outline is set, because the setting stays on the font and would thicken
    // this one too.
    SDL_Surface* inner = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    SDL_Surface* outer = nullptr;
    if (outlinePx > 0) {
        TTF_SetFontOutline(font, outlinePx);
        outer = TTF_RenderUTF8_Blended(font, text.c_str(), white);
    }
    int w = (outer != nullptr ? outer->w : inner->w) + 2 * pad;
    int h = (outer != nullptr ? outer->h : inner->h) + 2 * pad;
    Canvas out(w, h);
    if (outer != nullptr) {
        BlendSurface(out, outer, pad, pad, outline);
        SDL_FreeSurface(outer);
    }
    // The outlined glyphs reach outlinePx further on each side, so the plain ones shift by that
    // much: with pad 2 and outline 3 they go to 5. They are drawn second to cover the outline's
    // inside.
    BlendSurface(out, inner, pad + outlinePx, pad + outlinePx, fill);
    SDL_FreeSurface(inner);
    TTF_CloseFont(font);
    return out;
}

bool SavePng(const Canvas& canvas, const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, canvas.Width(), canvas.Height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr) {
        return false;
    }
    for (int y = 0; y < canvas.Height(); ++y) {
        auto* row = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < canvas.Width(); ++x) {
            // PNG stores straight alpha, so Get undoes the premultiplication.
            Rgba c = canvas.Get(x, y);
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
            row[x * 4 + 0] = byte(c.r);
            row[x * 4 + 1] = byte(c.g);
            row[x * 4 + 2] = byte(c.b);
            row[x * 4 + 3] = byte(c.a);
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace krovnik::artgen
