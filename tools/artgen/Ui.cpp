/*
 * Draws the interface pictures: buttons, level and episode cards, panels, marks, sliders and the
 * application icon. Glyph functions return shapes, not pixels; RoundButton gets one through a Pen
 * and fills it twice, as shadow and as symbol. Pictures are painted back to front, usually from
 * drop shadow through outlined body to gloss, and parts that would stick out are intersected with
 * the body. y grows downwards, so a negative y in a glyph is up. Each finished canvas goes to the
 * catalog, which writes it.
 */
#include <cmath>
#include <string>

#include "Art.h"

namespace krovnik::artgen {

namespace {

const Rgba kInk = Hex(0x1B1B22);
const Rgba kWhite = Hex(0xFFFFFF);
const Rgba kGreen = Hex(0x4CB944);
const Rgba kOrange = Hex(0xF28C28);
const Rgba kBlue = Hex(0x3D7FD6);
const Rgba kPurple = Hex(0x8E5BD6);
const Rgba kRed = Hex(0xE04040);

// Glyphs are drawn in a 128-unit box centred at (0, 0).
using Glyph = std::function<Shape(const Pen&)>;

// Points right. The corners lie 0.8 sizes left of x and one size right of it, so the centre of
// mass is 0.2 sizes left of x. Callers shift x to balance this: x = 4 with size 30 puts it at -2,
// close to the middle.
Shape Triangle(const Pen& p, float x, float size) {
    return Grow(Polygon({p.P(x - size * 0.8f, -size), p.P(x + size, 0), p.P(x - size * 0.8f, size)}), p.L(3));
}

Shape Arrow(const Pen& p, bool left) {
    // Mirrors the arrow by flipping every x: the tip is at 28 for right and at -28 for left.
    float s = left ? -1.0f : 1.0f;
    Shape shaft = Line(p.P(-22 * s, 0), p.P(10 * s, 0), p.L(14));
    Shape head = Grow(Polygon({p.P(4 * s, -24), p.P(28 * s, 0), p.P(4 * s, 24)}), p.L(2));
    return Union(shaft, head);
}

Shape Retry(const Pen& p) {
    // The arc covers 270 of 360 degrees, leaving a quarter of the ring open.
    Shape arc = Arc(p.P(0, 0), p.L(24), p.L(12), -30, 240);
    V2 end = p.P(0, 0) + Rotated({p.L(24), 0}, -30);
    Shape head = Polygon({end + V2{p.L(-14), p.L(-4)}, end + V2{p.L(14), p.L(-4)}, end + V2{0, p.L(16)}});
    return Union(arc, Rotate(head, end, -30));
}

Shape House(const Pen& p) {
    Shape roof = Grow(Polygon({p.P(-30, -2), p.P(0, -30), p.P(30, -2)}), p.L(3));
    // The door reaches y = 33, one unit below the wall's bottom at 32, so the cut opens the bottom
    // edge instead of leaving a thin sill.
    Shape body = Subtract(RoundRect(p.P(0, 14), {p.L(20), p.L(18)}, p.L(2)), RoundRect(p.P(0, 22), {p.L(7), p.L(11)}));
    return Union(roof, body);
}

Shape MapGlyph(const Pen& p) {
    Shape sheet = Polygon({p.P(-30, -20), p.P(-10, -28), p.P(10, -20), p.P(30, -28), p.P(30, 22), p.P(10, 30),
                           p.P(-10, 22), p.P(-30, 30)});
    Shape folds = Union(Line(p.P(-10, -28), p.P(-10, 22), p.L(3)), Line(p.P(10, -20), p.P(10, 30), p.L(3)));
    // A glyph is filled in a single colour, so inner detail has to be cut out: the folds are gaps
    // through which the button shows.
    return Subtract(sheet, folds);
}

Shape Share(const Pen& p) {
    Shape links = Union(Line(p.P(-16, 0), p.P(16, -18), p.L(6)), Line(p.P(-16, 0), p.P(16, 18), p.L(6)));
    return Union(
        links, Union(Circle(p.P(-16, 0), p.L(10)), Union(Circle(p.P(16, -18), p.L(10)), Circle(p.P(16, 18), p.L(10)))));
}

Shape Speaker(const Pen& p, bool on) {
    Shape box = Grow(Polygon({p.P(-28, -8), p.P(-16, -8), p.P(0, -24), p.P(0, 24), p.P(-16, 8), p.P(-28, 8)}), p.L(2));
    if (on) {
        // Two sound waves, arcs of 90 degrees around the same point; the muted version puts a
        // small cross in their place.
        return Union(box, Union(Arc(p.P(2, 0), p.L(14), p.L(5), -45, 45), Arc(p.P(2, 0), p.L(26), p.L(5), -45, 45)));
    }
    return Union(box, Union(Line(p.P(8, -12), p.P(30, 12), p.L(7)), Line(p.P(30, -12), p.P(8, 12), p.L(7))));
}

// The tail's upper corners lie inside the ellipse, so the union shows no seam. The three dots are
// cut out last, after body and tail are joined.
Shape Bubble(const Pen& p) {
    Shape body = Ellipse(p.P(0, -4), p.L(30), p.L(22));
    return Subtract(
        Union(body, Polygon({p.P(-16, 10), p.P(-24, 30), p.P(2, 14)})),
        Union(Circle(p.P(-12, -4), p.L(4)), Union(Circle(p.P(0, -4), p.L(4)), Circle(p.P(12, -4), p.L(4)))));
}

Shape Video(const Pen& p) {
    return Subtract(RoundRect(p.P(0, 0), {p.L(30), p.L(22)}, p.L(8)), Polygon({p.P(-8, -11), p.P(12, 0), p.P(-8, 11)}));
}

Shape Camera(const Pen& p) {
    Shape body =
        Union(RoundRect(p.P(0, 4), {p.L(30), p.L(20)}, p.L(6)), RoundRect(p.P(-10, -18), {p.L(10), p.L(5)}, p.L(2)));
    // Cutting a ring rather than a disc leaves a filled lens in the middle, of radius 8.5, with a
    // gap around it up to 13.5.
    return Subtract(body, Ring(p.P(0, 4), p.L(11), p.L(5)));
}

Shape Globe(const Pen& p) {
    Shape rim = Ring(p.P(0, 0), p.L(26), p.L(5));
    Shape lines = Union(Line(p.P(-26, 0), p.P(26, 0), p.L(4)), Ellipse(p.P(0, 0), p.L(12), p.L(26)));
    Shape meridian = Subtract(lines, Ellipse(p.P(0, 0), p.L(8), p.L(22)));
    // The lines run to 30 on both sides, past the rim, and are clipped to its circle; at 13 above
    // or below the centre that leaves about 22.5 on each side.
    Shape lats = Union(Intersect(Line(p.P(-30, -13), p.P(30, -13), p.L(4)), Circle(p.P(0, 0), p.L(26))),
                       Intersect(Line(p.P(-30, 13), p.P(30, 13), p.L(4)), Circle(p.P(0, 0), p.L(26))));
    return Union(rim, Union(meridian, lats));
}

Shape Gear(const Pen& p) {
    Shape teeth = Circle(p.P(0, 0), p.L(20));
    for (int i = 0; i < 8; ++i) {
        // One tooth drawn at the top is turned in steps of 45 degrees. It spans 16 to 32 from the
        // centre, so its root sinks into the body of radius 20 and no gap appears between them.
        teeth = Union(teeth, Rotate(RoundRect(p.P(0, -24), {p.L(6), p.L(8)}, p.L(2)), p.P(0, 0), 45.0f * i));
    }
    return Subtract(teeth, Circle(p.P(0, 0), p.L(9)));
}

Shape Cross(const Pen& p) {
    return Union(Line(p.P(-18, -18), p.P(18, 18), p.L(12)), Line(p.P(18, -18), p.P(-18, 18), p.L(12)));
}

Shape Tick(const Pen& p, float w = 14) {
    return Polyline({p.P(-22, 2), p.P(-6, 18), p.P(24, -18)}, p.L(w));
}

Shape Padlock(const Pen& p) {
    Shape body = RoundRect(p.P(0, 10), {p.L(22), p.L(18)}, p.L(5));
    // Angles 180 to 360 give the upper half of the ring, since y grows downwards. The legs
    // continue it from y = -8 to 0, past the body's top edge at -8, so that the shackle and body
    // join.
    Shape shackle = Arc(p.P(0, -8), p.L(14), p.L(7), 180, 360);
    Shape legs = Union(Line(p.P(-14, -8), p.P(-14, 0), p.L(7)), Line(p.P(14, -8), p.P(14, 0), p.L(7)));
    return Subtract(Union(body, Union(shackle, legs)),
                    Union(Circle(p.P(0, 6), p.L(5)), Line(p.P(0, 6), p.P(0, 18), p.L(4))));
}

void RoundButton(Catalog& out, const std::string& name, Rgba colour, const Glyph& glyph, int size = 128) {
    Canvas c(size, size);
    float h = static_cast<float>(size) / 2;
    // All sizes below are for a 128 pixel button and grow with k, so the 192 pixel play button
    // gets 1.5 times everything, outline included.
    float k = static_cast<float>(size) / 128;
    c.Fill(Circle({h, h + 5 * k}, h - 4 * k), Hex(0x000000, 0.3f));
    // Radius 58 plus the outline of 4 gives 62 of the 64 available, which keeps the rim clear of
    // the canvas edge.
    Shape disc = Circle({h, h}, h - 6 * k);
    c.FillOutlined(disc, Linear({0, 0}, {0, static_cast<float>(size)}, Shade(colour, 0.25f), Shade(colour, -0.3f)),
                   kInk, 4 * k);
    // The gloss is clipped to the disc and comes before the glyph, so it never lightens the
    // symbol.
    c.Fill(Intersect(disc, Ellipse({h, h - 30 * k}, 44 * k, 24 * k)), Hex(0xFFFFFF, 0.22f));
    Pen pen{{h, h}, k};
    // The shape is built once and filled twice. The shadow must come first, or it would darken the
    // white symbol.
    Shape g = glyph(pen);
    c.Fill(Move(g, {0, 3 * k}), Hex(0x000000, 0.35f));
    c.Fill(g, kWhite);
    out.Sprite("sprites/ui/" + name, c, kCentre, "button");
}

void Buttons(Catalog& out) {
    RoundButton(
        out, "button_play", kGreen, [](const Pen& p) { return Triangle(p, 4, 30); }, 192);
    RoundButton(out, "button_resume", kGreen, [](const Pen& p) { return Triangle(p, 4, 26); });
    RoundButton(out, "button_pause", kBlue, [](const Pen& p) {
        return Union(RoundRect(p.P(-12, 0), {p.L(7), p.L(24)}, p.L(3)),
                     RoundRect(p.P(12, 0), {p.L(7), p.L(24)}, p.L(3)));
    });
    RoundButton(out, "button_retry", kOrange, [](const Pen& p) { return Retry(p); });
    // The first triangle ends at x = 10 and the second starts at 2, so they overlap and merge into
    // one double arrow.
    RoundButton(out, "button_next", kGreen,
                [](const Pen& p) { return Union(Triangle(p, -10, 20), Triangle(p, 18, 20)); });
    RoundButton(out, "button_home", kBlue, [](const Pen& p) { return House(p); });
    RoundButton(out, "button_map", kBlue, [](const Pen& p) { return MapGlyph(p); });
    RoundButton(out, "button_back", kBlue, [](const Pen& p) { return Arrow(p, true); });
    RoundButton(out, "button_close", kRed, [](const Pen& p) { return Cross(p); });
    RoundButton(out, "button_share", kPurple, [](const Pen& p) { return Share(p); });
    RoundButton(out, "button_rate", Hex(0xF5B82E), [](const Pen& p) { return Star(p.P(0, 2), p.L(32), p.L(14), 5); });
    RoundButton(out, "button_sound_on", kBlue, [](const Pen& p) { return Speaker(p, true); });
    RoundButton(out, "button_sound_off", Hex(0x8A8F98), [](const Pen& p) { return Speaker(p, false); });
    RoundButton(out, "button_settings", Hex(0x8A8F98), [](const Pen& p) { return Gear(p); });
    RoundButton(out, "button_social_chat", Hex(0x2FA3D8), [](const Pen& p) { return Bubble(p); });
    RoundButton(out, "button_social_video", Hex(0xD8443A), [](const Pen& p) { return Video(p); });
    RoundButton(out, "button_social_photo", Hex(0xC2508C), [](const Pen& p) { return Camera(p); });
    RoundButton(out, "button_social_web", Hex(0x3AA17E), [](const Pen& p) { return Globe(p); });

    // The three wide buttons differ only in colour, so their outlines match and one can replace
    // another without a shift.
    for (auto [name, colour] : {std::pair{"button_wide_green", kGreen}, std::pair{"button_wide_grey", Hex(0x8A8F98)},
                                std::pair{"button_wide_orange", kOrange}}) {
        Canvas c(320, 96);
        c.Fill(RoundRect({160, 52}, {154, 40}, 30), Hex(0x000000, 0.3f));
        Shape body = RoundRect({160, 46}, {152, 40}, 30);
        // The gradient runs from 6 to 86, exactly the body's top and bottom (46 - 40 and 46 + 40).
        // If the body is moved, these ends must move with it.
        c.FillOutlined(body, Linear({0, 6}, {0, 86}, Shade(colour, 0.25f), Shade(colour, -0.3f)), kInk, 4);
        c.Fill(Intersect(body, RoundRect({160, 26}, {140, 14}, 14)), Hex(0xFFFFFF, 0.22f));
        out.Sprite(std::string("sprites/ui/") + name, c, kCentre, "text button; the label is a UI text");
    }
}

void LevelButtons(Catalog& out) {
    struct State {
        const char* Name;
        Rgba Colour;
        int Mark;  // 0 none, 1 padlock, 2 a tray for the stars earned
    };
    // All three states share tile, gloss and size; only the colour and the mark differ, so a level
    // can change state without its button jumping.
    for (const State& s : {State{"level_unlocked", kOrange, 0}, State{"level_won", Hex(0xF5C518), 2},
                           State{"level_locked", Hex(0x8A8F98), 1}}) {
        Canvas c(120, 120);
        c.Fill(RoundRect({60, 64}, {54, 54}, 20), Hex(0x000000, 0.3f));
        Shape tile = RoundRect({60, 58}, {54, 54}, 20);
        c.FillOutlined(tile, Linear({0, 4}, {0, 112}, Shade(s.Colour, 0.25f), Shade(s.Colour, -0.3f)), kInk, 4);
        c.Fill(Intersect(tile, RoundRect({60, 26}, {46, 16}, 14)), Hex(0xFFFFFF, 0.22f));
        // Scale 1 makes glyph units equal to pixels, with the origin in the middle of the tile.
        Pen p{{60, 58}, 1};
        if (s.Mark == 1) {
            c.Fill(Padlock(p), Hex(0xE8E8EE));
        } else if (s.Mark == 2) {
            // The tray spans y 79 to 109, near the tile's bottom at 112. No stars are painted
            // here, only the darker strip.
            c.Fill(Intersect(tile, RoundRect({60, 94}, {44, 15}, 12)), Hex(0x000000, 0.2f));
        }
        out.Sprite(std::string("sprites/ui/") + s.Name, c, kCentre, "level button; the number is a UI text");
    }
}

void EpisodeButtons(Catalog& out) {
    struct Look {
        const char* Name;
        Rgba Sky, Hill, Ground;
        bool Locked;
        // The default lets the day scenes leave this out; only episode_3 sets it.
        bool Night = false;
    };
    for (const Look& e : {Look{"episode_1", Hex(0x6CC0F0), Hex(0x6FB04A), Hex(0x4C8F3A), false},
                          Look{"episode_2", Hex(0x4A3B7A), Hex(0xDDE6F5), Hex(0xB9C3E0), false},
                          Look{"episode_3", Hex(0x16244E), Hex(0xB8641E), Hex(0x6B4A22), false, true},
                          Look{"episode_locked", Hex(0x6A6F78), Hex(0x8A8F98), Hex(0x7A7F88), true}}) {
        Canvas c(360, 240);
        c.Fill(RoundRect({180, 126}, {172, 110}, 26), Hex(0x000000, 0.3f));
        Shape card = RoundRect({180, 118}, {172, 110}, 26);
        // The outline is painted by hand: a copy grown by 4 in ink, then the card on top. The
        // order matters, as the ink would otherwise cover the card.
        c.Fill(Grow(card, 4), kInk);
        c.Fill(card, Linear({0, 8}, {0, 228}, Shade(e.Sky, 0.2f), e.Sky));
        if (e.Night) {
            // A crescent: the cutting circle is smaller, 22 against 26, but its centre is about 14
            // away, so it reaches over the moon's upper left edge and opens it.
            c.Fill(Intersect(card, Subtract(Circle({300, 62}, 26), Circle({288, 54}, 22))), Hex(0xFFF1C4));
            for (V2 star : {V2{60, 50}, V2{150, 36}, V2{220, 70}, V2{40, 110}, V2{330, 120}}) {
                // The stars are not clipped to the card, so a new position has to lie inside it,
                // at least 5 pixels from the edge.
                c.Fill(Star(star, 5, 2, 5), Hex(0xFFF6D8));
            }
        }
        // The hills are ellipses much wider than the part shown; clipping them to the card keeps
        // its rounded corners.
        c.Fill(Intersect(card, Ellipse({100, 230}, 180, 90)), e.Hill);
        c.Fill(Intersect(card, Ellipse({290, 240}, 170, 80)), Shade(e.Hill, -0.1f));
        c.Fill(Intersect(card, RoundRect({180, 216}, {180, 16}, 0)), e.Ground);
        if (e.Locked) {
            c.Fill(Padlock(Pen{{180, 110}, 1.6f}), Hex(0xE8E8EE));
        } else {
            // The figures come after hills and ground, so they stand in front of them. A locked
            // card shows only the padlock.
            DrawBird(c, Pen{{120, 150}, 0.8f}, BirdLook::Boyar, false);
            c.FillOutlined(Ellipse({260, 168}, 30, 28), Solid(Hex(0x7BC043)), Hex(0x1B2A12), 3);
            c.Fill(Ellipse({260, 172}, 11, 8), Hex(0xA6DB6E));
        }
        c.Fill(Intersect(card, RoundRect({180, 30}, {160, 16}, 14)), Hex(0xFFFFFF, 0.18f));
        out.Sprite(std::string("sprites/ui/") + e.Name, c, kCentre, "episode button; title is a UI text");
    }
}

void Panels(Catalog& out) {
    struct Kind {
        const char* Name;
        int W, H;
        Rgba Header;
    };
    for (const Kind& k : {Kind{"panel_pause", 800, 560, kBlue}, Kind{"panel_confirm", 640, 400, Hex(0x9A5B2E)},
                          Kind{"panel_win", 800, 560, kGreen}, Kind{"panel_lose", 800, 560, kRed},
                          Kind{"panel_game_over", 800, 560, kPurple}, Kind{"panel_consent", 800, 560, Hex(0x2F6B8A)}}) {
        auto w = static_cast<float>(k.W);
        auto h = static_cast<float>(k.H);
        Canvas c(k.W, k.H);
        // The shadow is moved down by 8 and ends at h - 6, so it still fits in the canvas, as does
        // the body's outline, which ends at h - 8.
        c.Fill(RoundRect({w / 2, h / 2 + 8}, {w / 2 - 10, h / 2 - 14}, 36), Hex(0x000000, 0.35f));
        Shape body = RoundRect({w / 2, h / 2}, {w / 2 - 12, h / 2 - 14}, 36);
        c.FillOutlined(body, Linear({0, 0}, {0, h}, Hex(0xFFF6E0), Hex(0xF0DDB4)), kInk, 6);
        // The rectangle runs from y = -56 to 84 and is wider than the panel; the intersection
        // gives the header the panel's rounded top corners and a straight lower edge. The
        // gradient's end and the ink line below share that 84.
        Shape header = Intersect(body, RoundRect({w / 2, 14}, {w, 70}, 0));
        c.Fill(header, Linear({0, 14}, {0, 84}, Shade(k.Header, 0.2f), Shade(k.Header, -0.15f)));
        c.Fill(Intersect(body, Line({0, 84}, {w, 84}, 5)), kInk);
        c.Fill(Intersect(body, RoundRect({w / 2, 36}, {w / 2 - 40, 10}, 10)), Hex(0xFFFFFF, 0.2f));
        // Gives the surface a faint paper grain in cells of 6 pixels. Passing the body as clip
        // keeps outline and shadow untouched; it comes last so that header and gloss get the grain
        // too.
        c.Modulate([](V2 q) { return 0.97f + 0.05f * Noise(q.x / 6, q.y / 6, 13); }, &body);
        out.Sprite(std::string("sprites/ui/") + k.Name, c, kCentre, "panel; title and texts are UI texts");
    }
    Canvas banner(640, 160);
    Shape outer = RoundRect({320, 80}, {312, 72}, 24);
    // The middle is cut out and stays transparent. The cut is 580 by 104, but the outline also
    // runs 4 pixels into it, leaving 572 by 96 clear.
    banner.FillOutlined(Subtract(outer, RoundRect({320, 80}, {290, 52}, 14)),
                        Linear({0, 8}, {0, 152}, Hex(0xFFD86B), Hex(0xD08A1C)), kInk, 4);
    for (float x : {26.0f, 614.0f}) {
        banner.Fill(Circle({x, 80}, 6), Hex(0x8A5A12));
    }
    out.Sprite("sprites/ui/banner_frame", banner, kCentre,
               "frame around the cross-promotion banner (icon and name inside)");
}

void Marks(Catalog& out) {
    Canvas full(96, 96);
    // The empty star below uses the same centre, radii and growth, so the two can be swapped in
    // place. Change them together.
    full.FillOutlined(Grow(Star({48, 52}, 40, 18, 5), 3), Linear({0, 8}, {0, 92}, Hex(0xFFE680), Hex(0xF2A20C)), kInk,
                      4);
    full.Fill(Intersect(Star({48, 52}, 40, 18, 5), Ellipse({40, 36}, 18, 10)), Hex(0xFFFFFF, 0.5f));
    out.Sprite("sprites/ui/star_full", full, kCentre, "earned star");
    Canvas empty(96, 96);
    empty.FillOutlined(Grow(Star({48, 52}, 40, 18, 5), 3), Solid(Hex(0x6A5A48, 0.6f)), kInk, 4);
    out.Sprite("sprites/ui/star_empty", empty, kCentre, "missing star");
    Canvas tick(96, 96);
    Pen p{{48, 48}, 1.4f};
    // The rim is the same shape grown by 4 and painted first. Grow counts in pixels and is not
    // scaled by the pen, so the stroke is 14 * 1.4 = 19.6 wide and 27.6 with its rim.
    tick.Fill(Grow(Tick(p, 14), 4), kInk);
    tick.Fill(Tick(p, 14), kGreen);
    out.Sprite("sprites/ui/check", tick, kCentre, "tick mark");
    Canvas cross(96, 96);
    Pen q{{48, 48}, 1.4f};
    cross.Fill(Grow(Cross(q), 4), kInk);
    cross.Fill(Cross(q), kRed);
    out.Sprite("sprites/ui/cross", cross, kCentre, "cross mark");
}

void Sliders(Catalog& out) {
    Canvas track(520, 48);
    track.Fill(RoundRect({260, 27}, {250, 16}, 16), Hex(0x000000, 0.3f));
    // The corner radius equals the half height, 14, which makes the ends full half circles. The
    // groove runs from x = 12 to 508 of the 520.
    track.FillOutlined(RoundRect({260, 24}, {248, 14}, 14), Linear({0, 10}, {0, 38}, Hex(0x6A4A2A), Hex(0x8C6A44)),
                       kInk, 4);
    out.Sprite("sprites/ui/slider_track", track, kCentre, "volume slider's groove (520 across)");
    Canvas knob(80, 80);
    knob.Fill(Circle({40, 44}, 34), Hex(0x000000, 0.3f));
    // With its outline the knob is 72 across, against 28 for the groove, so it stands out well
    // above and below it.
    knob.FillOutlined(Circle({40, 40}, 32), Linear({0, 8}, {0, 72}, Shade(kGreen, 0.25f), Shade(kGreen, -0.3f)), kInk,
                      4);
    knob.Fill(Ellipse({40, 28}, 18, 9), Hex(0xFFFFFF, 0.3f));
    out.Sprite("sprites/ui/slider_knob", knob, kCentre, "volume slider's handle");
}

// The picture of the application, drawn at each size rather than scaled, so small icons stay sharp.
Canvas IconAt(int size) {
    Canvas c(size, size);
    // The design is laid out on 256 units and every coordinate and radius is multiplied by k. At
    // 16 pixels k is 0.0625, so the corner radius of 52 becomes 3.25. A new number without k would
    // be right only at 256.
    const float k = static_cast<float>(size) / 256;
    Shape tile = RoundRect({128 * k, 128 * k}, {124 * k, 124 * k}, 52 * k);
    c.Fill(tile, Linear({0, 0}, {0, 256 * k}, Hex(0x4FA8E8), Hex(0xBFE6FF)));
    c.Fill(Intersect(tile, Ellipse({60 * k, 260 * k}, 180 * k, 70 * k)), Hex(0x5E9F45));
    c.Fill(Intersect(tile, Ellipse({230 * k, 270 * k}, 150 * k, 70 * k)), Hex(0x4C8F3A));
    // The bird is painted last and is not clipped to the tile, so its scale and position alone
    // keep it inside.
    DrawBird(c, Pen{{124 * k, 140 * k}, 1.5f * k}, BirdLook::Boyar, false);
    return c;
}

void Icon(Catalog& out) {
    out.Sprite("sprites/ui/app_icon", IconAt(256), kCentre, "application icon");
    // The desktop's icon theme sizes, installed as share/icons/hicolor/NxN/apps/krovnik.png.
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        // Width and height are the same number in the folder name, and the file name stays the
        // same for each size.
        const std::string n = std::to_string(size);
        out.Sprite("icons/hicolor/" + n + "x" + n + "/krovnik", IconAt(size), kCentre, "desktop icon");
    }
}

}  // namespace

// None of these steps uses what another one drew; their order only decides the order in which the
// catalog receives the sprites.
void MakeUi(Catalog& out) {
    Buttons(out);
    LevelButtons(out);
    EpisodeButtons(out);
    Panels(out);
    Marks(out);
    Sliders(out);
    Icon(out);
}

}  // namespace krovnik::artgen
