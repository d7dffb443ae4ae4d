/*
 * Draws the effect, pop-up, gate and tutorial pictures in code and hands each finished one to the
 * catalog. A painter makes a canvas, lays shapes on it from back to front, then passes it to
 * out.Sprite with a name, a pivot and a note for the listing. The painters share nothing but the
 * catalog and two colours, and those that use random numbers seed their own generator, so a rerun
 * gives the same pictures. Canvas y grows downwards, while pivots count from the bottom edge.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace krovnik::artgen {

namespace {

// The same value is written out again in path_dot, where it carries an alpha, and in meme_rekt, so
// a change of ink has to reach those places as well.
const Rgba kInk = Hex(0x1B1B22);
const Rgba kWhite = Hex(0xFFFFFF);

void Hitmarker(Catalog& out) {
    Canvas c(64, 64);
    // Each stroke runs from 9 to 26 pixels off the centre on both axes, so the middle stays open.
    // The grown grey copy goes down first and shows as a 1.5-pixel rim round the white.
    for (V2 d : {V2{1, 1}, V2{-1, 1}, V2{1, -1}, V2{-1, -1}}) {
        Shape stroke = Line(V2{32, 32} + d * 9, V2{32, 32} + d * 26, 6);
        c.Fill(Grow(stroke, 1.5f), Hex(0x404040, 0.8f));
        c.Fill(stroke, kWhite);
    }
    out.Sprite("sprites/fx/hitmarker", c, kCentre, "pool Hitmark; 0.64 across");
}

void Score(Catalog& out) {
    const Rgba fill = Hex(0xFFE14D);
    const Rgba edge = Hex(0x4A2500);
    const char* glyphs = "0123456789+";
    for (const char* g = glyphs; *g != 0; ++g) {
        // The plus sign is spelt out in the file name; a digit names itself, so 7 becomes score_7.
        std::string name = *g == '+' ? "plus" : std::string(1, *g);
        out.Sprite("sprites/fx/score_" + name, Text(std::string(1, *g), 34, fill, edge, 3), kCentre,
                   "score digit; set side by side");
    }
    for (const char* value : {"+500", "+1000", "+5000"}) {
        // value + 1 steps past the plus sign in the name only: the picture reads +500 and the file
        // is score_500.
        out.Sprite(std::string("sprites/fx/score_") + (value + 1), Text(value, 34, fill, edge, 3), kCentre,
                   "ready-made pop-up (pool Score)");
    }
    Canvas bg(180, 80);
    bg.Fill(Move(Grow(Star({90, 40}, 80, 58, 14), 0), {0, 3}), Hex(0x000000, 0.25f));
    // The star reaches 86 pixels from its centre, more than the 80-pixel canvas has room for, so
    // the ellipse trims it to y 2 to 78 before the outline is drawn.
    Shape burst = Intersect(Star({90, 40}, 86, 60, 14), Ellipse({90, 40}, 88, 38));
    bg.FillOutlined(burst, Radial({90, 40}, 80, Hex(0xFF5E3A), Hex(0xC2185B)), edge, 3);
    out.Sprite("sprites/fx/score_burst", bg, kCentre, "backdrop under a score pop-up");
}

void Explosion(Catalog& out) {
    constexpr int frames = 6;
    for (int f = 0; f < frames; ++f) {
        // Runs from 0 to 1 over the frames. Dividing by frames - 1 puts the last one exactly at 1
        // and needs at least two frames. The note below spells out the 6, so it has to follow a
        // change of the constant.
        float t = static_cast<float>(f) / (frames - 1);
        Canvas c(256, 256);
        // Seeding inside the loop repeats the same draws in every frame, so the 14 puffs keep
        // their directions and relative sizes and only spread with grow. One generator for all
        // frames would make the smoke jump about.
        Rng rng(90);
        // The square root makes the burst fast at first: 40, then about 76 in the second frame,
        // and 120 in the last.
        float grow = 40 + 80 * std::sqrt(t);
        float fade = 1 - 0.85f * t * t;  // the last frame still shows a wisp
        for (int i = 0; i < 14; ++i) {
            V2 at = V2{128, 128} + Rotated({grow * rng.Range(0.3f, 0.9f), 0}, rng.Range(0, 360));
            float r = grow * rng.Range(0.3f, 0.5f);
            c.Fill(Circle(at, r), Radial(at, r, Hex(0x8A8A8A, 0.8f * fade), Hex(0x505050, 0.0f)));
        }
        // The fireball grows with the burst but gives up to half of it back, so it peaks at about
        // 72 pixels in the third frame and shrinks to 60 while the smoke still spreads.
        float core = grow * (1.0f - 0.5f * t);
        Shape ball = Star({128, 128}, core, core * 0.75f, 11, 17 * static_cast<float>(f));
        c.Fill(ball, Radial({128, 128}, core, Hex(0xFFF6B0, fade), Hex(0xFF5A1F, 0.6f * fade)));
        c.Fill(Circle({128, 128}, core * 0.5f), Radial({128, 128}, core * 0.5f, Hex(0xFFFFFF, fade), Hex(0xFFD23A, 0)));
        std::string name = "sprites/fx/explosion_" + std::to_string(f);
        out.Sprite(name, c, kCentre, "frame " + std::to_string(f + 1) + " of 6, 12 per second; 2.56 across");
        // Here t is 0.2: the ball is already large and fade is still about 0.97, which leaves room
        // to scale and fade the picture later.
        if (f == 1) {
            out.Sprite("sprites/fx/explosion", c, kCentre, "single picture to scale up and fade (pool EXPLOSION)");
        }
    }
}

void Particles(Catalog& out) {
    Canvas smoke(96, 96);
    // Smoke and dust draw from this one generator in turn, so changing the number of smoke puffs,
    // or the draws per puff, changes the dust picture too.
    Rng rng(5);
    for (int i = 0; i < 6; ++i) {
        // The ranges keep the puffs on the canvas: the furthest edge is 48 + 16 + 28 = 92 of 96
        // pixels. A wider spread or radius needs a larger canvas.
        V2 at{48 + rng.Range(-16, 16), 48 + rng.Range(-14, 14)};
        float r = rng.Range(18, 28);
        smoke.Fill(Circle(at, r), Radial(at, r, Hex(0xF2F2F2, 0.9f), Hex(0xC8C8C8, 0.5f)));
    }
    out.Sprite("sprites/fx/smoke", smoke, kCentre, "puff when a body vanishes");
    Canvas dust(64, 64);
    for (int i = 0; i < 5; ++i) {
        V2 at{32 + rng.Range(-12, 12), 36 + rng.Range(-8, 8)};
        float r = rng.Range(10, 16);
        dust.Fill(Circle(at, r), Radial(at, r, Hex(0xD8B98A, 0.85f), Hex(0xA88B5E, 0.3f)));
    }
    out.Sprite("sprites/fx/dust", dust, kCentre, "dust of wood and stone");
    Canvas feather(40, 20);
    Shape vane = Rotate(Ellipse({22, 10}, 16, 6), {22, 10}, -8);
    // Only white and greys are used on the feather, so a tint sets the hue and the shading
    // remains.
    feather.FillOutlined(vane, Linear({6, 0}, {38, 0}, kWhite, Hex(0xDDDDDD)), Hex(0x808080), 1);
    feather.Fill(Line({3, 13}, {37, 8}, 1.5f), Hex(0x909090));
    out.Sprite("sprites/fx/feather", feather, kCentre, "white: tint with the bird's colour");
    Canvas shard(24, 24);
    shard.FillOutlined(Polygon({{4, 18}, {12, 3}, {21, 12}, {14, 21}}), Solid(Hex(0xCFF2FA, 0.8f)), Hex(0x5FB3C9), 1);
    out.Sprite("sprites/fx/glass_shard", shard, kCentre, "");
    Canvas splinter(32, 12);
    splinter.FillOutlined(Polygon({{2, 7}, {12, 3}, {30, 5}, {18, 9}}), Solid(Hex(0xC98B4B)), Hex(0x5A3516), 1);
    out.Sprite("sprites/fx/splinter", splinter, kCentre, "");
    Canvas star(24, 24);
    star.Fill(Star({12, 12}, 11, 4.5f, 4), Radial({12, 12}, 11, kWhite, Hex(0xFFE14D)));
    out.Sprite("sprites/fx/sparkle", star, kCentre, "");
    Canvas dot(16, 16);
    dot.Fill(Circle({8, 8}, 6.5f), Radial({8, 8}, 7, kWhite, Hex(0xFFFFFF, 0.6f)));
    out.Sprite("sprites/fx/trail_dot", dot, kCentre, "white: tint per bird; also the trail texture");
    Canvas pathDot(20, 20);
    pathDot.Fill(Circle({10, 10}, 8.5f), Hex(0x1B1B22, 0.45f));
    pathDot.Fill(Circle({10, 10}, 6.5f), kWhite);
    out.Sprite("sprites/fx/path_dot", pathDot, kCentre,
               "the last shot's dotted path; a dark rim shows it on sky and grass");
}

void Memes(Catalog& out) {
    {
        Canvas c(512, 512);
        V2 o{256, 256};
        c.Fill(Circle(o, 250), Radial(o, 250, Hex(0xFFF4C8, 0.9f), Hex(0xFF9A3A, 0)));
        for (int i = 0; i < 8; ++i) {
            // Each thin ellipse sticks out on both sides of the centre, so eight of them over half
            // a turn, 0 to 157.5 degrees, give sixteen rays.
            float a = static_cast<float>(i) * 22.5f;
            c.Fill(Rotate(Ellipse(o, 250, 5), o, a), Radial(o, 250, Hex(0xFFFFFF, 0.9f), Hex(0xFFFFFF, 0)));
        }
        c.Fill(Circle(o, 46), Radial(o, 46, kWhite, Hex(0xFFFFFF, 0.3f)));
        int k = 0;
        for (float d : {120.0f, 175.0f, 215.0f}) {
            V2 at = o + Rotated({d, 0}, 35);
            Rgba tint = k++ % 2 == 0 ? Hex(0x7AD7FF, 0.35f) : Hex(0xC38BFF, 0.3f);
            c.Fill(Star(at, 22, 19, 6, 0), tint);
        }
        out.Sprite("sprites/fx/meme_lens_flare", c, kCentre, "full-view flash; scale to the view height");
    }
    {
        // blocky sunglasses that drop onto a face
        Canvas c(400, 100);
        constexpr float px = 10;
        // Fills one 10-pixel square of a grid counted from the top left. RoundRect takes a centre
        // and half sizes, hence the 0.5 and px / 2.
        auto cell = [&](int x, int y, Rgba col) {
            c.Fill(
                RoundRect({(static_cast<float>(x) + 0.5f) * px, (static_cast<float>(y) + 0.5f) * px}, {px / 2, px / 2}),
                col);
        };
        for (int x = 0; x < 40; ++x) {
            cell(x, 0, kInk);
        }
        for (int lens : {3, 22}) {
            for (int y = 1; y < 6; ++y) {
                // Rows 1 to 3 fill 14 cells starting at lens. Row 4 is the same width one cell
                // further left, and row 5 runs from lens - 1 to lens + 11, 13 cells, which slants
                // the lens.
                for (int x = lens - (y > 3 ? y - 3 : 0) + (y == 5 ? 1 : 0); x < lens + 14 - (y > 3 ? y - 3 : 0); ++x) {
                    cell(x, y, kInk);
                }
            }
            cell(lens + 2, 1, kWhite);
            cell(lens + 3, 1, kWhite);
            cell(lens + 1, 2, kWhite);
            cell(lens + 2, 2, kWhite);
        }
        out.Sprite("sprites/fx/meme_shades", c, kCentre, "drops from the top onto the last pig");
    }
    {
        Canvas c(1024, 1024);
        V2 o{512, 512};
        const std::uint32_t colours[] = {0xFF3B30, 0xFF9500, 0xFFCC00, 0x34C759, 0x32ADE6, 0x5856D6, 0xAF52DE};
        for (int i = 0; i < 14; ++i) {
            float a0 = static_cast<float>(i) * 360.0f / 14;
            V2 p1 = o + Rotated({800, 0}, a0);
            // A ray is 360 / 28 degrees wide and the next starts 360 / 14 on, so gaps are as wide
            // as rays. With seven colours over fourteen rays, opposite rays match.
            V2 p2 = o + Rotated({800, 0}, a0 + 360.0f / 28);
            // The triangle's far corners lie at 800, well past the circle, so the circle alone
            // forms the outer edge. As the colour also fades out at 510, the picture can spin
            // without showing square corners.
            c.Fill(Intersect(Polygon({o, p1, p2}), Circle(o, 510)),
                   Radial(o, 510, Hex(colours[i % 7], 0.75f), Hex(colours[i % 7], 0)));
        }
        out.Sprite("sprites/fx/meme_rainbow_rays", c, kCentre, "spins behind the view; 10.24 across");
    }
    {
        Canvas c(420, 380);
        V2 o{210, 230};
        for (int i = 0; i < 16; ++i) {
            // These lines leave the centre in one direction only, so it takes sixteen over a full
            // turn, unlike the ellipses of the lens flare.
            c.Fill(Rotate(Line(o, o + V2{0, -220}, 10), o, static_cast<float>(i) * 22.5f),
                   Radial(o, 220, Hex(0xFFF2A8, 0.7f), Hex(0xFFF2A8, 0)));
        }
        Shape tri = Polygon({{210, 40}, {380, 330}, {40, 330}});
        c.FillOutlined(tri, Linear({0, 40}, {0, 330}, Hex(0x5EE08A), Hex(0x1E8F4E)), Hex(0x0E4A28), 6);
        for (float y : {150.0f, 210.0f, 270.0f}) {
            // The triangle trims the full-width lines to its sloping sides. They come before the
            // eye, which has to cover them in the middle.
            c.Fill(Intersect(tri, Line({0, y}, {420, y}, 3)), Hex(0x0E4A28, 0.6f));
        }
        c.FillOutlined(Intersect(Ellipse({210, 228}, 64, 34), Ellipse({210, 228}, 64, 34)), Solid(kWhite),
                       Hex(0x0E4A28), 4);
        c.Fill(Circle({210, 228}, 22), Radial({204, 222}, 24, Hex(0x7A4BD1), Hex(0x2B1060)));
        c.Fill(Circle({210, 228}, 9), kInk);
        c.Fill(Circle({203, 221}, 5), kWhite);
        out.Sprite("sprites/fx/meme_eye_triangle", c, kCentre, "glowing triangle with an eye; fades in and out");
    }
    {
        Canvas c(256, 192);
        Shape bell = Polygon({{110, 96}, {240, 24}, {240, 168}});
        // Body and bell are joined first so that one outline runs round both, with no line across
        // the joint. The mouth ellipse painted next hides the bell's flat end; both span y 24 to
        // 168.
        c.FillOutlined(Union(RoundRect({70, 96}, {56, 34}, 16), bell),
                       Linear({0, 40}, {0, 160}, Hex(0xFF4A4A), Hex(0xB0121B)), kInk, 5);
        c.FillOutlined(Ellipse({240, 96}, 10, 72), Solid(Hex(0xFFD23A)), kInk, 4);
        c.Fill(Line({30, 80}, {110, 80}, 6), Hex(0xFFFFFF, 0.45f));
        c.FillOutlined(RoundRect({54, 56}, {22, 14}, 6), Solid(Hex(0x2F2F38)), kInk, 4);
        out.Sprite("sprites/fx/meme_air_horn", c, kCentre, "shakes at a screen corner, with sounds/meme_horn");
    }
    {
        Canvas text = Text("WOW", 96, Hex(0xFFE14D), Hex(0x9C1AB1), 7, 6);
        out.Sprite("sprites/fx/meme_wow", text, kCentre, "pops and wobbles");
        Canvas wasted = Text("REKT", 96, Hex(0xFF3B30), Hex(0x1B1B22), 7, 6);
        out.Sprite("sprites/fx/meme_rekt", wasted, kCentre, "stamps onto the view");
    }
    {
        Canvas c(512, 512);
        Rng rng(77);
        const std::uint32_t colours[] = {0xFF3B30, 0xFFCC00, 0x34C759, 0x32ADE6, 0xAF52DE, 0xFFFFFF};
        for (int i = 0; i < 90; ++i) {
            // The margin of 10 is just above the half diagonal of the largest piece, about 9.8 for
            // half sizes of 9 and 4, so no piece is cut at an edge when the picture is tiled.
            V2 at{rng.Range(10, 502), rng.Range(10, 502)};
            Shape bit = Rotate(RoundRect(at, {rng.Range(4, 9), rng.Range(2, 4)}, 1), at, rng.Range(0, 180));
            c.Fill(bit, Hex(colours[i % 6]));
        }
        out.Sprite("sprites/fx/meme_confetti", c, kCentre, "falls over the view; tile or scale");
    }
}

// Builds pairs of pictures, a cover and the real thing. Both of a pair have the same canvas size
// and pivot, so one can replace the other without a shift; keep them equal when changing either.
void DateGate(Catalog& out) {
    const Rgba frame = Hex(0x8A5A2B);
    // Lays a 16-pixel ring over a 200 by 200 poster. Call it last: the panels reach 82 from the
    // centre and the opening only 80, so the ring hides their edges and no gap shows.
    auto framed = [&](Canvas& c) {
        Shape outer = RoundRect({100, 100}, {96, 96}, 10);
        c.FillOutlined(Subtract(outer, RoundRect({100, 100}, {80, 80}, 4)),
                       Linear({0, 0}, {200, 200}, Shade(frame, 0.2f), Shade(frame, -0.2f)), kInk, 3);
    };
    {
        Canvas c(200, 200);
        c.Fill(RoundRect({100, 100}, {82, 82}, 4), Linear({0, 20}, {0, 180}, Hex(0x6B6B78), Hex(0x3A3A44)));
        Canvas q = Text("?", 110, Hex(0xFFE14D), kInk, 5);
        // Draw takes the top-left corner, so half the text's own size is taken off to centre it.
        c.Draw(q, 100 - static_cast<float>(q.Width()) / 2, 100 - static_cast<float>(q.Height()) / 2);
        framed(c);
        out.Sprite("sprites/fx/gate_poster_fake", c, kCentre, "before the meme date: mystery placeholder");
    }
    {
        Canvas c(200, 200);
        c.Fill(RoundRect({100, 100}, {82, 82}, 4), Radial({100, 100}, 120, Hex(0xFFE27A), Hex(0xFF6AA0)));
        c.Fill(Ellipse({100, 118}, 58, 52), Radial({80, 96}, 90, Hex(0x9CD66A), Hex(0x4E8F2A)));
        c.FillOutlined(Ellipse({100, 128}, 22, 15), Solid(Hex(0xA6DB6E)), Hex(0x1B2A12), 3);
        c.Fill(Ellipse({92, 128}, 4, 6), Hex(0x2E4A1C));
        c.Fill(Ellipse({108, 128}, 4, 6), Hex(0x2E4A1C));
        for (float s : {-1.0f, 1.0f}) {
            c.Fill(RoundRect({100 + s * 24, 98}, {20, 9}, 3), kInk);
        }
        c.Fill(RoundRect({100, 92}, {50, 4}, 2), kInk);
        c.Fill(Arc({100, 140}, 14, 3, 20, 160), Hex(0x1B2A12));
        framed(c);
        out.Sprite("sprites/fx/gate_poster_real", c, kCentre, "after the meme date: the cool pig portrait");
    }
    {
        Canvas c(160, 200);
        c.FillOutlined(RoundRect({80, 100}, {60, 80}, 6), Solid(Hex(0xC9A77A)), Hex(0x7A5A34), 3);
        c.Fill(Line({30, 40}, {130, 160}, 2), Hex(0x7A5A34, 0.6f));
        Canvas t = Text("SOON", 26, Hex(0x5A3A1C), Hex(0xC9A77A), 0);
        c.Draw(t, 80 - static_cast<float>(t.Width()) / 2, 86);
        out.Sprite("sprites/fx/gate_trophy_fake", c, kBottomCentre, "cardboard box: trophy not yet here");
    }
    {
        Canvas c(160, 200);
        Paint gold = Linear({20, 0}, {140, 0}, Hex(0xFFE58A), Hex(0xC58A12));
        c.FillOutlined(RoundRect({80, 182}, {54, 14}, 4), Solid(Hex(0x5A3A1C)), kInk, 3);
        c.FillOutlined(Polygon({{62, 168}, {98, 168}, {90, 130}, {70, 130}}), gold, kInk, 3);
        c.FillOutlined(Circle({80, 84}, 50), gold, kInk, 3);
        // s mirrors the ear about x = 80: the tips land at 36 and 124.
        for (float s : {-1.0f, 1.0f}) {
            c.FillOutlined(Polygon({{80 + s * 20, 44}, {80 + s * 44, 26}, {80 + s * 44, 56}}), gold, kInk, 3);
        }
        c.FillOutlined(Ellipse({80, 96}, 18, 12), gold, kInk, 3);
        c.Fill(Circle({62, 76}, 5), kInk);
        c.Fill(Circle({98, 76}, 5), kInk);
        c.Fill(Ellipse({62, 62}, 10, 6), Hex(0xFFFFFF, 0.5f));
        out.Sprite("sprites/fx/gate_trophy_real", c, kBottomCentre, "golden pig trophy");
    }
    {
        Canvas c(300, 120);
        c.FillOutlined(RoundRect({150, 60}, {140, 48}, 8), Linear({0, 12}, {0, 108}, Hex(0xB07A44), Hex(0x7A4E26)),
                       kInk, 3);
        Canvas t = Text("???", 48, Hex(0xF2DDB8), Hex(0x4A2A10), 2);
        c.Draw(t, 150 - static_cast<float>(t.Width()) / 2, 60 - static_cast<float>(t.Height()) / 2);
        out.Sprite("sprites/fx/gate_sign_fake", c, kCentre, "before the meme date: covered sign");
    }
    {
        Canvas c(300, 120);
        c.FillOutlined(RoundRect({150, 60}, {140, 48}, 8), Solid(Hex(0x1A1030)), kInk, 3);
        Canvas glow = Text("GG EZ", 48, Hex(0xFF4FD8, 0.5f), Hex(0xFF4FD8, 0.25f), 6);
        Canvas t = Text("GG EZ", 48, Hex(0xFFFFFF), Hex(0xFF4FD8), 2);
        // The glow goes under the sharp letters. Each text is centred by its own size, as the
        // thicker outline can make the glow's canvas larger.
        c.Draw(glow, 150 - static_cast<float>(glow.Width()) / 2, 60 - static_cast<float>(glow.Height()) / 2);
        c.Draw(t, 150 - static_cast<float>(t.Width()) / 2, 60 - static_cast<float>(t.Height()) / 2);
        out.Sprite("sprites/fx/gate_sign_real", c, kCentre, "after the meme date: neon sign");
    }
}

// Joins finger, palm, knuckles and thumb into one silhouette, so that DrawHand can outline the
// whole without lines between the parts.
Shape Hand(V2 tip, float k) {
    Pen p{tip, k};
    Shape finger = Line(p.P(0, 8), p.P(0, 60), p.L(22));
    Shape palm = RoundRect(p.P(8, 84), {p.L(30), p.L(28)}, p.L(14));
    Shape knuckles = Union(Line(p.P(20, 58), p.P(20, 70), p.L(20)), Line(p.P(36, 62), p.P(36, 74), p.L(18)));
    Shape thumb = Line(p.P(-22, 70), p.P(-8, 92), p.L(18));
    return Union(Union(finger, palm), Union(knuckles, thumb));
}

void DrawHand(Canvas& c, V2 tip, float k) {
    Pen p{tip, k};
    Shape hand = Hand(tip, k);
    c.FillOutlined(hand, Linear(p.P(-20, 0), p.P(40, 0), Hex(0xFFFFFF), Hex(0xDDE3EA)), kInk, p.L(4));
    // Painted after the hand to cover the lower end of the palm: at k = 1 the palm ends 112 below
    // the tip and the cuff starts at 109.
    c.FillOutlined(RoundRect(p.P(8, 118), {p.L(32), p.L(9)}, p.L(4)), Solid(Hex(0x3D7FD6)), kInk, p.L(4));
    c.Fill(Line(p.P(-4, 12), p.P(-4, 40), p.L(4)), Hex(0xFFFFFF, 0.8f));
}

void Tutorial(Catalog& out) {
    {
        Canvas c(128, 140);
        DrawHand(c, {48, 6}, 1);
        // The pivot is the fingertip, so placing the sprite points the finger. Canvas y runs from
        // the top and pivot y from the bottom, so 6 of 140 becomes about 0.96. The numbers repeat
        // the tip and canvas size above and must change with them.
        out.Sprite("sprites/fx/tutorial_hand", c, V2{48.0f / 128, 1 - 6.0f / 140}, "pointer of the tutorial overlay");
    }
    {
        Canvas c(128, 128);
        for (float r : {20.0f, 38.0f, 56.0f}) {
            c.Fill(Ring({64, 64}, r, 6), Hex(0xFFFFFF, 1.0f - r / 80));
        }
        out.Sprite("sprites/fx/tutorial_tap", c, kCentre, "rings under the fingertip");
    }
    {
        Canvas c(200, 120);
        std::vector<V2> arc;
        for (int i = 0; i <= 20; ++i) {
            float t = static_cast<float>(i) / 20;
            // A parabola: x runs from 14 to 174, while y goes from 100 up to about 55 halfway and
            // back down to 90.
            arc.push_back({14 + 160 * t, 100 - 160 * t * (1 - t) - 10 * t});
        }
        Shape body = Polyline(arc, 12);
        V2 end = arc.back();
        // The head is built on the last point of the curve, so it follows when the curve changes.
        Shape head = Polygon({end + V2{-4, -22}, end + V2{22, 4}, end + V2{-10, 16}});
        c.FillOutlined(Union(body, head), Solid(Hex(0xFFE14D)), kInk, 3);
        out.Sprite("sprites/fx/tutorial_arrow", c, kCentre, "curved arrow along the flight");
    }
    {
        Canvas c(640, 320);
        c.FillOutlined(RoundRect({320, 160}, {312, 152}, 28), Solid(Hex(0x10203A, 0.78f)), Hex(0xFFFFFF, 0.9f), 4);
        for (int i = 0; i < 14; ++i) {
            // The dots cover the first 62 percent of the flight and the bird sits at 0.66 on the
            // same curve, near (403, 143), so the trail stops just behind it.
            float t = static_cast<float>(i) / 13 * 0.62f;
            V2 at{60 + 520 * t, 260 - 520 * t * (1 - t)};
            c.Fill(Circle(at, 6), Hex(0xFFFFFF, 0.85f));
        }
        // 0.34 is 1 - 0.66, so both factors have to change together to keep the bird on the dotted
        // curve.
        V2 bird{60 + 520 * 0.66f, 260 - 520 * 0.66f * 0.34f};
        for (float r : {40.0f, 60.0f}) {
            c.Fill(Ring(bird, r, 5), Hex(0xFFE14D, 0.8f - r / 120));
        }
        DrawBird(c, Pen{bird, 0.55f}, BirdLook::Lada, true);
        DrawHand(c, bird + V2{10, 22}, 0.9f);
        Canvas tap = Text("TAP!", 40, Hex(0xFFE14D), kInk, 3);
        c.Draw(tap, 470, 210);
        out.Sprite("sprites/fx/tutorial_overlay", c, kCentre,
                   "pool TUTORIAL_UI: tap while the bird flies; about a quarter of the view");
    }
}

}  // namespace

// The painters don't depend on each other; their order only sets the order in which sprites reach
// the catalog.
void MakeFx(Catalog& out) {
    Hitmarker(out);
    Score(out);
    Explosion(out);
    Particles(out);
    Memes(out);
    DateGate(out);
    Tutorial(out);
}

}  // namespace krovnik::artgen
