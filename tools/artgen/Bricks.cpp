/*
 * Paints the brick sprites in pixel coordinates: every material in every form, each whole and
 * damaged, 3 x 7 x 2 = 42 in all. Brick takes the form's outline, lets Damage cut chips out of it
 * first when needed, then layers rim, texture, bevels and cracks, each clipped to that outline.
 * Seeds come from a counter and feed all noise and random numbers, so every run draws the same
 * bricks.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace krovnik::artgen {

namespace {

enum class Material { Wood, Stone, Glass };
enum class Outline { Box, Wedge, Round };

struct Form {
    const char* Name;
    int Width;
    int Height;
    Outline Kind;
};

Shape FormShape(const Form& f) {
    auto w = static_cast<float>(f.Width);
    auto h = static_cast<float>(f.Height);
    switch (f.Kind) {
        case Outline::Box:
            // The half-pixel inset keeps the edge inside the canvas, leaving room for smoothing.
            // The corner radius follows the short side: 25 x 200 gives 2 pixels.
            return RoundRect({w / 2, h / 2}, {w / 2 - 0.5f, h / 2 - 0.5f}, std::min(w, h) * 0.08f);
        case Outline::Wedge:
            return Polygon({{0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}, {0.5f, 0.5f}});
        case Outline::Round:
            return Circle({w / 2, h / 2}, w / 2 - 0.5f);
    }
    return Circle({0, 0}, 0);
}

Rgba Base(Material m) {
    switch (m) {
        case Material::Wood:
            return Hex(0xC98B4B);
        case Material::Stone:
            return Hex(0x9EA3A8);
        case Material::Glass:
            return Hex(0xA9E6F2, 0.55f);
    }
    return {};
}

Paint Texture(Material m, const Form& f, std::uint32_t seed) {
    Rgba base = Base(m);
    auto w = static_cast<float>(f.Width);
    auto h = static_cast<float>(f.Height);
    bool across = h > w;  // grain follows the long side
    if (m == Material::Wood) {
        if (f.Kind == Outline::Round) {
            V2 c{w / 2, h / 2};
            // The returned paints capture by value because they are run after Texture has returned
            // and its locals are gone. Noise bends the distance before the sine, so the rings,
            // about 4.8 pixels apart, come out uneven.
            return [=](V2 p) {
                float r = Length(p - c) + 3 * Fbm(p.x / 8, p.y / 8, seed, 3);
                float ring = 0.5f + 0.5f * std::sin(r * 1.3f);
                return Shade(Shade(base, 0.12f), -0.22f * ring);
            };
        }
        return [=](V2 p) {
            float along = across ? p.y : p.x;
            float side = across ? p.x : p.y;
            float wobble = 5 * Fbm(along / 45, side / 10, seed, 3);
            float grain = 0.5f + 0.5f * std::sin((side + wobble) * 1.1f);
            float streak = Fbm(along / 12, side / 2, seed + 3, 2);
            return Shade(base, -0.2f * grain - 0.15f * (streak - 0.5f));
        };
    }
    if (m == Material::Stone) {
        return [=](V2 p) {
            float n = Fbm(p.x / 14, p.y / 14, seed, 4);
            float fine = Noise(p.x / 2, p.y / 2, seed + 9);
            Rgba c = Shade(base, (n - 0.5f) * 0.5f);
            return fine > 0.93f ? Shade(c, -0.3f) : c;
        };
    }
    return Linear({0, 0}, {w, h}, Shade(base, 0.25f), base);
}

Rgba Edge(Material m) {
    switch (m) {
        case Material::Wood:
            return Hex(0x5A3516);
        case Material::Stone:
            return Hex(0x4B4F54);
        case Material::Glass:
            return Hex(0x5FB3C9, 0.9f);
    }
    return {};
}

// Jagged cracks from an impact point, and a few chips out of the rim.
void Damage(const Form& f, Material m, std::uint32_t seed, Shape& outline, std::vector<Shape>& cracks) {
    Rng rng(seed);
    auto w = static_cast<float>(f.Width);
    auto h = static_cast<float>(f.Height);
    V2 hit{w * rng.Range(0.3f, 0.7f), h * rng.Range(0.3f, 0.7f)};
    if (f.Kind == Outline::Wedge) {
        // The slope runs from top left to bottom right with the body below it, so a random point
        // such as 0.7, 0.3 would fall outside; 0.3, 0.7 is always inside.
        hit = {w * 0.3f, h * 0.7f};
    }
    float reach = std::max(w, h);
    float width = std::max(1.2f, std::min(w, h) / 25);
    int count = m == Material::Glass ? 7 : 4;
    for (int i = 0; i < count; ++i) {
        // Each crack starts within the first 60% of its own sector: with 4 cracks, sectors are 90
        // degrees and the shift is at most 54, so starting directions never coincide.
        float angle = 360.0f * (static_cast<float>(i) + rng.Range(0.0f, 0.6f)) / static_cast<float>(count);
        std::vector<V2> pts{hit};
        V2 at = hit;
        // Ten steps of an eighth make a path 1.25 times the long side, so cracks can run past the
        // rim; Brick clips them.
        float step = std::max(4.0f, reach / 8);
        for (int s = 0; s < 10; ++s) {
            angle += rng.Range(-30, 30);
            at = at + Rotated({step, 0}, angle);
            pts.push_back(at);
        }
        cracks.push_back(Polyline(pts, width));
    }
    for (int i = 0; i < 2; ++i) {
        V2 c{rng.Range(0, w), rng.Next() < 0.5f ? 0.0f : h};
        if (f.Width < f.Height) {
            c = {rng.Next() < 0.5f ? 0.0f : w, rng.Range(0, h)};
        }
        if (f.Kind == Outline::Wedge) {
            // only the two straight legs: a nick in the slope would read as a different shape
            c = i == 0 ? V2{rng.Range(0.3f, 0.6f) * w, h} : V2{0, rng.Range(0.4f, 0.7f) * h};
        }
        // Centred on the edge, the chip bites only inwards. Its radius is 18% of the short side:
        // 18 for 100 pixels, 4.5 for 25.
        float r = std::max(2.5f, std::min(w, h) * 0.18f);
        outline = Subtract(outline, Star(c, r, r * 0.5f, 3, rng.Range(0, 120)));
    }
}

Canvas Brick(const Form& f, Material m, bool damaged, std::uint32_t seed) {
    Canvas c(f.Width, f.Height);
    Shape outer = FormShape(f);
    std::vector<Shape> cracks;
    if (damaged) {
        Damage(f, m, seed * 7 + 1, outer, cracks);
    }
    float rim = std::max(1.5f, std::min<float>(f.Width, f.Height) / 18);
    // The inner shape is derived after Damage has run, so the rim follows the chips.
    Shape inner = Grow(outer, -rim);
    c.Fill(outer, Edge(m));
    // Glass wipes the full fill just made, since the edge colour would otherwise show through the
    // half-clear pane.
    if (m == Material::Glass) {
        // the rim stays visible while the pane shows what lies behind
        c.Pixels().assign(c.Pixels().size(), Rgba{0, 0, 0, 0});
        c.Fill(Subtract(outer, inner), Edge(m));
    }
    c.Fill(inner, Texture(m, f, seed));
    float bevel = std::max(1.0f, rim * 0.8f);
    // A shape minus its own copy shifted down and right leaves a thin strip along the top and
    // left, the lit side; the opposite shift gives the shadow strip.
    c.Fill(Subtract(inner, Move(inner, {bevel, bevel})), Hex(0xFFFFFF, m == Material::Glass ? 0.5f : 0.25f));
    c.Fill(Subtract(inner, Move(inner, {-bevel, -bevel})), Hex(0x000000, 0.2f));
    if (m == Material::Glass) {
        auto w = static_cast<float>(f.Width);
        auto h = static_cast<float>(f.Height);
        float s = std::min(w, h);
        for (float k : {0.25f, 0.42f}) {
            V2 a{w * k, 0};
            c.Fill(Intersect(inner, Line(a + V2{-s, s} * 2, a + V2{s, -s} * 2, s * 0.08f)), Hex(0xFFFFFF, 0.55f));
        }
    }
    if (m == Material::Wood && f.Kind == Outline::Box && std::min(f.Width, f.Height) >= 50) {
        Rgba edge = Edge(m);
        float inset = rim * 2.5f;
        auto w = static_cast<float>(f.Width);
        auto h = static_cast<float>(f.Height);
        for (V2 n : {V2{inset, inset}, V2{w - inset, inset}, V2{inset, h - inset}, V2{w - inset, h - inset}}) {
            c.Fill(Circle(n, rim * 0.8f), edge);
        }
    }
    Rgba crackColour = m == Material::Glass ? Hex(0xFFFFFF, 0.9f) : Shade(Edge(m), -0.3f);
    for (const Shape& k : cracks) {
        if (m == Material::Glass) {
            // The wider tinted halo goes down before the white line to set it off from the pale
            // pane, and unlike the line it crosses the rim.
            c.Fill(Intersect(outer, Grow(k, 0.6f)), Hex(0x3A7F93, 0.7f));
        }
        c.Fill(Intersect(inner, k), crackColour);
    }
    return c;
}

}  // namespace

void MakeBricks(Catalog& out) {
    const Form forms[] = {
        {"block", 100, 100, Outline::Box}, {"square", 50, 50, Outline::Box},  {"small", 25, 25, Outline::Box},
        {"plank", 200, 25, Outline::Box},  {"pillar", 25, 200, Outline::Box}, {"wedge", 100, 100, Outline::Wedge},
        {"round", 50, 50, Outline::Round},
    };
    struct Named {
        const char* Name;
        Material M;
    };
    const Named materials[] = {{"wood", Material::Wood}, {"stone", Material::Stone}, {"glass", Material::Glass}};
    std::uint32_t seed = 1;
    for (const Named& m : materials) {
        for (const Form& f : forms) {
            // Raised per form, not per stage, so the whole and damaged pictures share the same
            // grain. Inserting a form or material shifts the seed, and so the look, of every brick
            // after it.
            ++seed;
            for (bool damaged : {false, true}) {
                std::string name = std::string("sprites/bricks/") + m.Name + "_" + f.Name + (damaged ? "_damaged" : "");
                std::string note = f.Kind == Outline::Wedge   ? "right-angle wedge, square corner bottom-left"
                                   : f.Kind == Outline::Round ? "circle collider r = half the width"
                                                              : "box collider the full size";
                out.Sprite(name, Brick(f, m.M, damaged, seed), kCentre, damaged ? "cracked stage" : note);
            }
        }
    }
}

}  // namespace krovnik::artgen
