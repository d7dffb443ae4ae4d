/*
 * Draws the birds by stacking filled shapes and hands each picture to the catalog. Every look is
 * laid out in design units around a body centred on (0, 0), with negative y upwards and the beak
 * towards positive x, and the Pen turns those units into pixels, so one drawing can serve several
 * sizes. Later fills cover earlier ones: tails and the fuse go in before the body, hats after it,
 * and the beak last. MakeBirds renders each look twice, with eyes open and shut.
 */
#include <cmath>

#include "Art.h"

namespace krovnik::artgen {

namespace {

const Rgba kBeak = Hex(0xF4A21C);
const Rgba kInk = Hex(0x1B1B22);
const Rgba kWhite = Hex(0xFFFFFF);

void Eyes(Canvas& c, const Pen& p, V2 left, V2 right, bool closed, bool angry, float scale = 1) {
    for (V2 e : {left, right}) {
        // Shut eyes skip the white, pupil and glint, but the brows below are still drawn.
        if (closed) {
            c.Fill(Arc(p.P(e.x, e.y + 4), p.L(9 * scale), p.L(4.5f), 200, 340), kInk);
            continue;
        }
        c.FillOutlined(Ellipse(p.P(e.x, e.y), p.L(12 * scale), p.L(14 * scale)), Solid(kWhite), kInk, p.L(2.5f));
        c.Fill(Circle(p.P(e.x + 5 * scale, e.y + 2), p.L(6 * scale)), kInk);
        c.Fill(Circle(p.P(e.x + 3 * scale, e.y - 1), p.L(2 * scale)), kWhite);
    }
    if (angry) {
        // The inner ends are the low ones, which makes the frown. These offsets ignore scale, so
        // eye spacing matters: eyes at x = 8 and 30 bring the inner ends to 18 and 22.
        c.Fill(Line(p.P(left.x - 14, left.y - 22), p.P(left.x + 10, left.y - 12), p.L(8)), kInk);
        c.Fill(Line(p.P(right.x - 8, right.y - 12), p.P(right.x + 14, right.y - 22), p.L(8)), kInk);
    }
}

void Beak(Canvas& c, const Pen& p, V2 at, float size = 1) {
    // Only some offsets follow size: the two halves meet at y + 4 and y + 6, so they overlap by 2
    // units at the root whatever the size, and drawing the upper half last hides the seam.
    Shape upper = Polygon({p.P(at.x, at.y - 10 * size), p.P(at.x + 28 * size, at.y + 2 * size), p.P(at.x, at.y + 6)});
    Shape lower =
        Polygon({p.P(at.x, at.y + 4), p.P(at.x + 22 * size, at.y + 6 * size), p.P(at.x + 2, at.y + 16 * size)});
    c.FillOutlined(lower, Solid(Shade(kBeak, -0.2f)), kInk, p.L(2.5f));
    c.FillOutlined(upper, Solid(kBeak), kInk, p.L(2.5f));
}

void Tail(Canvas& c, const Pen& p, V2 root, Rgba colour) {
    for (float a : {-28.0f, -8.0f, 12.0f}) {
        // Each feather reaches 26 units from a shared root. With the root at x = -44 the tips end
        // near -70, and a body of radius 50 painted afterwards covers the roots.
        V2 tip = root + Rotated({-26, 0}, a);
        Shape f = Polygon({p.P(root.x, root.y - 7), p.P(tip.x, tip.y), p.P(root.x, root.y + 7)});
        c.FillOutlined(f, Solid(colour), kInk, p.L(2.5f));
    }
}

// Body with outline, soft top-left light, a lighter belly and a gloss spot.
void Body(Canvas& c, const Pen& p, const Shape& body, Rgba colour, Rgba belly) {
    c.FillOutlined(body, Radial(p.P(-20, -25), p.L(110), Shade(colour, 0.15f), Shade(colour, -0.25f)), kInk, p.L(4));
    c.Fill(Intersect(body, Ellipse(p.P(6, 30), p.L(36), p.L(24))), Solid(belly));
    c.Fill(Intersect(body, Ellipse(p.P(-18, -26), p.L(15), p.L(9))), WithAlpha(kWhite, 0.4f));
}

}  // namespace

void DrawBird(Canvas& c, const Pen& p, BirdLook look, bool closed) {
    switch (look) {
        case BirdLook::Boyar: {
            Rgba red = Hex(0xD8342C);
            Tail(c, p, {-44, -2}, Shade(red, -0.3f));
            Body(c, p, Circle(p.P(0, 0), p.L(50)), red, Hex(0xF2C9A0));
            // The sizes are halves, not full ones: the hat runs from y = -94 to -40, so at the 0.5
            // scale used by MakeBirds its top lies at pixel 3 of the canvas.
            Shape hat = RoundRect(p.P(0, -67), {p.L(29), p.L(27)}, p.L(16));
            c.FillOutlined(hat, Linear(p.P(-30, 0), p.P(30, 0), Hex(0x7A4B2A), Hex(0x4E2E18)), kInk, p.L(4));
            // Dividing by pen lengths ties the noise grain to the design, so it scales with the
            // bird. It runs before the band is drawn, which keeps the band smooth.
            c.Modulate([&](V2 q) { return 0.8f + 0.4f * Noise(q.x / p.L(5), q.y / p.L(3), 11); }, &hat);
            c.FillOutlined(RoundRect(p.P(0, -42), {p.L(38), p.L(9)}, p.L(8)), Solid(Hex(0xE2B33C)), kInk, p.L(3));
            c.FillOutlined(Circle(p.P(0, -42), p.L(6)), Solid(Hex(0x2E9C5A)), kInk, p.L(2));
            Eyes(c, p, {8, -12}, {30, -10}, closed, true);
            Shape beard = Polygon({p.P(16, 14), p.P(58, 14), p.P(46, 62), p.P(34, 50), p.P(22, 58)});
            c.FillOutlined(beard, Solid(Hex(0x8A5A33)), kInk, p.L(3));
            Beak(c, p, {42, 0});
            break;
        }
        case BirdLook::Lada: {
            Rgba yellow = Hex(0xF5C518);
            Tail(c, p, {-44, 4}, Shade(yellow, -0.35f));
            Shape wedge = Grow(Polygon({p.P(-44, -34), p.P(52, 6), p.P(-44, 42)}), p.L(10));
            Body(c, p, wedge, yellow, Hex(0xFFF1B0));
            for (float y : {20.0f, 30.0f}) {
                c.Fill(Intersect(wedge, Line(p.P(-60, y), p.P(70, y - 14), p.L(4))), kInk);
            }
            Eyes(c, p, {4, -6}, {22, -2}, closed, true, 0.85f);
            Beak(c, p, {46, 4}, 0.8f);
            break;
        }
        case BirdLook::Nuke: {
            Rgba dark = Hex(0x30343B);
            // The fuse starts at y = -50, inside the body's radius of 54, so the body hides its
            // foot and the collar drawn later covers the join.
            c.Fill(Polyline({p.P(0, -50), p.P(6, -66), p.P(18, -76), p.P(28, -78)}, p.L(6)), Hex(0x9A7B4F));
            c.Fill(Star(p.P(30, -80), p.L(15), p.L(6), 7), Hex(0xFFD23A));
            c.Fill(Star(p.P(30, -80), p.L(8), p.L(3), 7), Hex(0xFF6A1A));
            Shape body = Circle(p.P(0, 0), p.L(54));
            Body(c, p, body, dark, Hex(0x4A5058));
            c.Fill(Intersect(body, Circle(p.P(4, 28), p.L(20))),
                   Radial(p.P(4, 28), p.L(22), Hex(0xC8FF7A), Hex(0x5EC43A)));
            c.Fill(Intersect(body, Ring(p.P(4, 28), p.L(25), p.L(3))), Hex(0x5EC43A, 0.8f));
            c.FillOutlined(RoundRect(p.P(0, -50), {p.L(12), p.L(6)}, p.L(2)), Solid(Hex(0x80868F)), kInk, p.L(2.5f));
            Eyes(c, p, {8, -14}, {30, -12}, closed, true);
            Beak(c, p, {46, 0});
            break;
        }
        case BirdLook::Soviet: {
            Rgba blue = Hex(0x3D7FD6);
            Tail(c, p, {-44, 2}, Shade(blue, -0.3f));
            Body(c, p, Circle(p.P(0, 0), p.L(50)), blue, Hex(0xCFE3FA));
            Rgba fur = Hex(0x8C7A66);
            for (float s : {-1.0f, 1.0f}) {
                // The sign s mirrors both position and tilt, giving a matching pair; crown and
                // fold are painted afterwards and lie on top where they overlap.
                Shape flap = Rotate(Ellipse(p.P(s * 50, -22), p.L(12), p.L(24)), p.P(s * 50, -22), s * -30);
                c.FillOutlined(flap, Solid(Shade(fur, 0.2f)), kInk, p.L(3));
            }
            Shape crown = RoundRect(p.P(0, -56), {p.L(40), p.L(18)}, p.L(14));
            c.FillOutlined(crown, Linear(p.P(0, -74), p.P(0, -38), Shade(fur, 0.1f), Shade(fur, -0.2f)), kInk, p.L(4));
            Shape fold = RoundRect(p.P(0, -40), {p.L(46), p.L(10)}, p.L(9));
            c.FillOutlined(fold, Solid(Hex(0xBFB29F)), kInk, p.L(3));
            c.Modulate([&](V2 q) { return 0.85f + 0.3f * Noise(q.x / p.L(4), q.y / p.L(4), 7); }, &fold);
            c.FillOutlined(Circle(p.P(0, -58), p.L(7)), Solid(Hex(0xE2B33C)), kInk, p.L(2));
            Eyes(c, p, {8, -10}, {30, -8}, closed, true);
            Beak(c, p, {42, 2});
            break;
        }
        case BirdLook::Replica: {
            Rgba blue = Hex(0x5B9AE8);
            c.Fill(Polyline({p.P(-6, -46), p.P(-12, -62)}, p.L(7)), kInk);
            c.Fill(Polyline({p.P(4, -46), p.P(6, -64)}, p.L(7)), kInk);
            Body(c, p, Circle(p.P(0, 0), p.L(50)), blue, Hex(0xD8E9FC));
            Eyes(c, p, {6, -10}, {30, -8}, closed, false, 1.2f);
            Beak(c, p, {44, 4});
            break;
        }
        case BirdLook::Poland: {
            Tail(c, p, {-44, 6}, Hex(0xA81C2F));
            Shape body = Circle(p.P(0, 0), p.L(50));
            V2 mid = p.P(0, 0);
            float edge = p.L(1);
            Paint split = [=](V2 q) {
                // One design unit of blending softens the colour line: t is 0 half a unit above
                // the centre, 0.5 on it and 1 half a unit below, white turning to red.
                float t = std::clamp((q.y - mid.y) / edge + 0.5f, 0.0f, 1.0f);
                return Mix(Hex(0xF6F6F6), Hex(0xD7263D), t);
            };
            c.FillOutlined(body, split, kInk, p.L(4));
            c.Fill(Intersect(body, Ellipse(p.P(-18, -26), p.L(15), p.L(9))), WithAlpha(kWhite, 0.6f));
            // Body() takes one colour, so the two-coloured bird gets its shading here: full
            // brightness at the light point, falling to 0.78 at 100 units and staying there.
            c.Modulate(
                [&](V2 q) { return 1.0f - 0.22f * std::clamp(Length(q - p.P(-20, -25)) / p.L(100), 0.0f, 1.0f); },
                &body);
            Eyes(c, p, {4, -14}, {28, -14}, closed, false, 1.25f);
            Beak(c, p, {44, 6}, 0.8f);
            break;
        }
    }
}

void MakeBirds(Catalog& out) {
    struct Kind {
        const char* Name;
        BirdLook Look;
        const char* Note;
    };
    const Kind kinds[] = {
        {"boyar", BirdLook::Boyar, "pool Boyar (Default); body circle 0.5 across at the centre"},
        {"lada", BirdLook::Lada, "pool Lada (SpeedUp); wedge body about 0.5 across"},
        {"nuke", BirdLook::Nuke, "pool Nuke (Bomb); body circle 0.54 across"},
        {"soviet", BirdLook::Soviet, "pool Soviet (Cluster); body circle 0.5 across"},
        {"poland", BirdLook::Poland, "pool Poland (Poland); body circle 0.5 across"},
    };
    for (const Kind& k : kinds) {
        for (bool closed : {false, true}) {
            Canvas c(100, 100);
            // The origin is the canvas centre, so the body centre matches the centre pivot; at 0.5
            // a radius of 50 units becomes 25 pixels. The sizes in the notes are plain text and
            // have to be changed by hand along with the drawing.
            DrawBird(c, Pen{{50, 50}, 0.5f}, k.Look, closed);
            out.Sprite(std::string("sprites/birds/") + k.Name + (closed ? "_flying" : ""), c, kCentre,
                       closed ? "in flight (eyes shut)" : k.Note);
        }
    }
    for (bool closed : {false, true}) {
        Canvas c(40, 40);
        // The small look has its own canvas and scale, so it stays out of the table: 50 units at
        // 0.3 make a radius of 15 pixels.
        DrawBird(c, Pen{{20, 20}, 0.3f}, BirdLook::Replica, closed);
        out.Sprite(std::string("sprites/birds/cluster") + (closed ? "_flying" : ""), c, kCentre,
                   closed ? "in flight" : "pool Cluster (ClusterReplica); body 0.3 across");
    }
}

}  // namespace krovnik::artgen
