/*
 * Paints the pig sprites, normal and boss, each healthy and damaged, and hands them to the
 * catalogue. MakePigs picks a canvas size and a pen for each variant, and DrawPig layers shapes on
 * it from back to front, so the order of the calls decides what covers what. Coordinates go
 * through the pen, which lets one drawing serve both sizes.
 */
#include "Art.h"

namespace krovnik::artgen {

namespace {

const Rgba kInk = Hex(0x1B2A12);
const Rgba kGreen = Hex(0x7BC043);

// Ears come first so that the head hides their inner ends; cap and damage come last because they
// must lie over the finished face.
void DrawPig(Canvas& c, const Pen& p, bool damaged, bool boss) {
    Shape head = Ellipse(p.P(0, 4), p.L(50), p.L(46));
    for (float s : {-1.0f, 1.0f}) {
        Shape ear = Grow(Polygon({p.P(s * 20, -30), p.P(s * 35, -41), p.P(s * 40, -22)}), p.L(5));
        c.FillOutlined(ear, Solid(Shade(kGreen, -0.1f)), kInk, p.L(4));
        c.Fill(Grow(Polygon({p.P(s * 26, -30), p.P(s * 34, -36), p.P(s * 37, -26)}), p.L(1)), Hex(0x5E9A30));
    }
    c.FillOutlined(head, Radial(p.P(-16, -18), p.L(100), Shade(kGreen, 0.2f), Shade(kGreen, -0.3f)), kInk, p.L(4));
    c.Fill(Intersect(head, Ellipse(p.P(-18, -22), p.L(14), p.L(8))), Hex(0xFFFFFF, 0.35f));
    // snout
    c.FillOutlined(Ellipse(p.P(0, 10), p.L(18), p.L(13)), Solid(Hex(0xA6DB6E)), kInk, p.L(3));
    c.Fill(Ellipse(p.P(-7, 10), p.L(4), p.L(6)), Hex(0x2E4A1C));
    c.Fill(Ellipse(p.P(7, 10), p.L(4), p.L(6)), Hex(0x2E4A1C));
    // eyes
    for (float s : {-1.0f, 1.0f}) {
        V2 e{s * 24, -10};
        c.FillOutlined(Circle(p.P(e.x, e.y), p.L(9)), Solid(Hex(0xFFFFFF)), kInk, p.L(2.5f));
        // The offset s * -2 moves each pupil towards the nose: the eye at -24 gets its pupil at
        // -22, the one at 24 gets it at 22.
        c.Fill(Circle(p.P(e.x + s * -2, e.y + 1), p.L(4.5f)), kInk);
    }
    c.Fill(Arc(p.P(0, 26), p.L(12), p.L(3), 20, 160), kInk);
    if (boss) {
        // flat cap and a moustache: the yard boss
        Shape cap = Union(Ellipse(p.P(-4, -40), p.L(44), p.L(16)), RoundRect(p.P(26, -34), {p.L(26), p.L(6)}, p.L(6)));
        c.FillOutlined(cap, Linear(p.P(0, -56), p.P(0, -28), Hex(0x6E6E72), Hex(0x3E3E44)), kInk, p.L(3));
        // Noise lies in 0..1, so the factor runs from 0.85 to 1.15. The cap has to be painted
        // already, since Modulate only alters existing pixels.
        c.Modulate([&](V2 q) { return 0.85f + 0.3f * Noise(q.x / p.L(3), q.y / p.L(3), 5); }, &cap);
        for (float s : {-1.0f, 1.0f}) {
            c.FillOutlined(Ellipse(p.P(s * 14, 24), p.L(14), p.L(5)), Solid(Hex(0x4A3320)), kInk, p.L(2));
        }
        c.FillOutlined(RoundRect(p.P(6, 34), {p.L(4), p.L(4)}, p.L(1)), Solid(Hex(0xF2C94C)), kInk, p.L(1.5f));
    }
    if (damaged) {
        // Clipping to the head keeps the bruise from spilling past the outline.
        c.Fill(Intersect(head, Ellipse(p.P(24, -8), p.L(14), p.L(13))), Hex(0x5B3B7A, 0.55f));
        c.Fill(Line(p.P(16, -16), p.P(32, -2), p.L(4)), kInk);
        c.Fill(Line(p.P(32, -16), p.P(16, -2), p.L(4)), kInk);
        Shape plaster = Rotate(RoundRect(p.P(-30, 24), {p.L(12), p.L(5)}, p.L(3)), p.P(-30, 24), -30);
        c.FillOutlined(plaster, Solid(Hex(0xF0D2A8)), Shade(Hex(0xF0D2A8), -0.5f), p.L(1.5f));
        c.Fill(Intersect(head, Polyline({p.P(-34, -30), p.P(-26, -22), p.P(-30, -14), p.P(-22, -6)}, p.L(2.5f))),
               Hex(0x2E4A1C));
    }
}

}  // namespace

void MakePigs(Catalog& out) {
    for (bool damaged : {false, true}) {
        // A fresh canvas per variant, otherwise the damaged pig would be painted over the healthy
        // one.
        Canvas c(64, 64);
        DrawPig(c, Pen{{32, 34}, 0.6f}, damaged, false);
        out.Sprite(damaged ? "sprites/pigs/pig_damaged" : "sprites/pigs/pig", c, kCentre,
                   "head about 0.6 across (collider circle r 0.3)");
    }
    for (bool damaged : {false, true}) {
        Canvas c(100, 100);
        DrawPig(c, Pen{{50, 54}, 0.9f}, damaged, true);
        out.Sprite(damaged ? "sprites/pigs/pig_boss_damaged" : "sprites/pigs/pig_boss", c, kCentre,
                   "boss head about 0.9 across (collider circle r 0.45)");
    }
}

}  // namespace krovnik::artgen
