#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace krovnik::artgen {

struct V2 {
    float x = 0;
    float y = 0;
};
inline V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float k) {
    return {a.x * k, a.y * k};
}
float Length(V2 v);
float Dot(V2 a, V2 b);
V2 Rotated(V2 v, float degrees);

// Straight (not premultiplied) colour, channels 0..1.
struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;
};
Rgba Hex(std::uint32_t rgb, float alpha = 1);
Rgba Mix(Rgba a, Rgba b, float t);
// k < 0 darkens towards black, k > 0 lightens towards white.
Rgba Shade(Rgba c, float k);
Rgba WithAlpha(Rgba c, float a);

struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A shape is a signed distance in pixels (negative inside) plus the box outside which it is surely empty;
// coverage 0.5 - d gives one pixel of anti-aliasing for every shape alike.
struct Shape {
    std::function<float(V2)> Distance;
    Bounds Box;
};

Shape Circle(V2 c, float r);
Shape Ellipse(V2 c, float rx, float ry);
// Rectangle centred on c with half extents, corners rounded by radius.
Shape RoundRect(V2 c, V2 half, float radius = 0);
Shape Polygon(std::vector<V2> points);
// Capsule along a..b.
Shape Line(V2 a, V2 b, float width);
Shape Polyline(const std::vector<V2>& points, float width);
Shape Ring(V2 c, float r, float width);
// Sector of a ring between two angles (degrees, counter-clockwise from +x in screen orientation).
Shape Arc(V2 c, float r, float width, float fromDeg, float toDeg);
Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Grow(Shape s, float by);
Shape Move(Shape s, V2 by);
Shape Rotate(Shape s, V2 pivot, float degrees);
// Regular star with n points.
Shape Star(V2 c, float outer, float inner, int points, float rotationDeg = -90);

using Paint = std::function<Rgba(V2)>;
Paint Solid(Rgba c);
Paint Linear(V2 a, V2 b, Rgba c0, Rgba c1);
Paint Radial(V2 c, float r, Rgba inner, Rgba outer);

// Value noise, periodic in x with `period` cells when period > 0 (for tiles that wrap).
float Noise(float x, float y, std::uint32_t seed, int period = 0);
float Fbm(float x, float y, std::uint32_t seed, int octaves, int period = 0);
std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// Deterministic generator for placement decisions.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : _state(seed * 2654435761u + 1) {}
    float Next();  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() * static_cast<float>(hi - lo)); }

private:
    std::uint32_t _state;
};

// An RGBA picture, premultiplied inside so that compositing is plain "over".
class Canvas {
public:
    Canvas(int width, int height);
    int Width() const { return _width; }
    int Height() const { return _height; }

    void Fill(const Shape& shape, const Paint& paint, float opacity = 1);
    void Fill(const Shape& shape, Rgba colour) { Fill(shape, Solid(colour)); }
    // Outline band of `width` pixels around the shape, then the shape.
    void FillOutlined(const Shape& shape, const Paint& paint, Rgba outline, float width);
    // Draws the shape also shifted by one canvas width both ways, so horizontal tiles wrap.
    void FillWrapped(const Shape& shape, const Paint& paint);
    // Every pixel's colour multiplied by a per-pixel paint (textures), alpha kept.
    void Modulate(const std::function<float(V2)>& factor, const Shape* clip = nullptr);
    void Draw(const Canvas& src, float x, float y, float opacity = 1);
    // Draws src scaled by k with its centre at (cx, cy), bilinear.
    void DrawScaled(const Canvas& src, float cx, float cy, float k, float opacity = 1);
    // Pixels of this canvas set to premultiplied `c` wherever src has alpha (for shadows, tinted masks).
    Canvas Tinted(Rgba c) const;

    Rgba Get(int x, int y) const;  // straight colour
    const std::vector<Rgba>& Pixels() const { return _px; }
    std::vector<Rgba>& Pixels() { return _px; }

private:
    void Blend(int x, int y, Rgba straight, float coverage);
    int _width;
    int _height;
    std::vector<Rgba> _px;
};

// Text drawn with the system's DejaVu Sans Bold; the result is trimmed to the text with `pad` pixels.
Canvas Text(const std::string& text, int pointSize, Rgba fill, Rgba outline, int outlinePx, int pad = 2);

bool SavePng(const Canvas& canvas, const std::string& path);

}  // namespace krovnik::artgen
