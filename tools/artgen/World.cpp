/*
 * Paints the scenery: the slingshot, three episodes' worth of sky, city, hills, trees and ground,
 * and two clouds. MakeWorld gives Backgrounds one Episode at a time, and its palette and Season
 * steer a single drawing path for all of them. Layers meant to repeat sideways join at the seam in
 * two ways: outlines come from Waves, which has the same height at both ends, and most separate
 * objects go through FillWrapped. Random choices come from fixed seeds or from seeds built on the
 * episode number, so adding or removing a draw from an Rng shifts whatever that generator places
 * afterwards.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Art.h"

namespace krovnik::artgen {

namespace {

constexpr float kTau = 6.2831853f;
const Rgba kInk = Hex(0x2A1A0E);

Paint WoodPaint(Rgba base, std::uint32_t seed) {
    return [=](V2 p) {
        // The sine across x repeats about every 7 pixels (kTau / 0.9) and makes the grain. Fbm
        // bends it, sampled four times more slowly along y, so the streaks run lengthwise. g stays
        // between 0 and 1, so the paint can darken base by up to 0.22 but not lighten it.
        float g = 0.5f + 0.5f * std::sin((p.x + 4 * Fbm(p.x / 10, p.y / 40, seed, 3)) * 0.9f);
        return Shade(base, -0.22f * g);
    };
}

void Slingshot(Catalog& out) {
    const Rgba wood = Hex(0x9A5B2E);
    const Rgba wrap = Hex(0x4A2A16);
    // Both halves use the same canvas size and the same pivot, so they line up when placed at one
    // position with the bird between them. The band origins and the band colour in the notes below
    // are plain text and must be edited by hand when an arm or wrap changes.
    Canvas back(80, 180);
    Canvas front(80, 180);
    Shape trunk = Polygon({{32, 180}, {48, 180}, {46, 96}, {34, 96}});
    Shape rear = Line({38, 104}, {16, 22}, 14);
    Shape fore = Line({42, 104}, {62, 22}, 14);
    back.FillOutlined(Union(trunk, rear), WoodPaint(Shade(wood, -0.25f), 3), kInk, 3);
    back.Fill(RoundRect({17, 30}, {9, 5}, 2), wrap);
    front.FillOutlined(fore, WoodPaint(wood, 4), kInk, 3);
    front.Fill(RoundRect({61, 30}, {9, 5}, 2), wrap);
    front.Fill(Line({38, 100}, {56, 30}, 3), Hex(0xFFFFFF, 0.18f));
    out.Sprite("sprites/world/slingshot_back", back, kBottomCentre,
               "rear arm and trunk, behind the bird; band origin at pixel (16, 26)");
    out.Sprite("sprites/world/slingshot_front", front, kBottomCentre,
               "front arm, over the bird; same frame as the back; band origin at pixel (62, 26); band colour #4A2A16");
    Canvas pouch(36, 24);
    pouch.FillOutlined(RoundRect({18, 12}, {15, 9}, 7), Linear({0, 3}, {0, 21}, Hex(0x7A4A26), Hex(0x4A2A16)), kInk, 2);
    pouch.Fill(Line({8, 8}, {28, 8}, 1.5f), Hex(0xFFFFFF, 0.2f));
    out.Sprite("sprites/world/slingshot_pouch", pouch, kCentre, "leather seat between the bands");
}

enum class Season { Summer, Winter, Autumn };

// MakeWorld fills this by position, and nine neighbouring fields share the type Rgba, so two
// swapped colours would still compile. Number also ends up in the sprite names and in the seeds
// for the city and the trees.
struct Episode {
    int Number;
    Rgba SkyTop, SkyMid, SkyBottom;
    Rgba City, Window, Hill, HillLight, Tree, TreeDark;
    Season When;
};

Paint ThreeStops(float height, Rgba top, Rgba mid, Rgba bottom) {
    return [=](V2 p) {
        float t = p.y / height;
        return t < 0.55f ? Mix(top, mid, t / 0.55f) : Mix(mid, bottom, (t - 0.55f) / 0.45f);
    };
}

// A silhouette whose top is y = surface(x): cheap, and it wraps when surface does.
Shape Skyline(std::function<float(float)> surface, float width, float height) {
    // The value is negative below the surface, which is the filled side. It measures the vertical
    // gap and not the nearest distance to the curve. The function is moved into the closure, but
    // whatever it captured by reference must outlive the Shape.
    return {[surface = std::move(surface)](V2 p) { return surface(p.x) - p.y; }, {0, 0, width, height}};
}

float Waves(float x, float width, std::initializer_list<std::pair<int, float>> parts, std::uint32_t seed) {
    float y = 0;
    for (auto [cycles, amp] : parts) {
        // Whole cycle counts bring every sine back to its starting value at x = width, which
        // closes the seam. The phase depends on the cycle count and the seed alone, in steps of a
        // thousandth of a turn, so a seed gives the same outline each time. The result stays
        // within the sum of the amplitudes: hillTop, at 350 with 40 + 22 + 8, lies between 280 and
        // 420.
        float phase = static_cast<float>(Hash(static_cast<std::uint32_t>(cycles), seed) % 1000) / 1000.0f * kTau;
        y += amp * std::sin(kTau * static_cast<float>(cycles) * x / width + phase);
    }
    return y;
}

// An onion dome on a drum, its foot at (x, base): the capital's skyline.
Shape OnionTower(float x, float base, float width, float drum) {
    float r = width * 0.5f;
    Shape body = RoundRect({x, base - drum / 2}, {r * 0.62f, drum / 2}, 0);
    // The bulb's centre sits 0.7 * r above the drum, so its lower edge dips 0.3 * r into it and no
    // gap shows. With base 402, width 70 and drum 210, r is 35, the drum's top is 192, cy is
    // 167.5, the point reaches 94 and the mast ends at 73.
    float cy = base - drum - r * 0.7f;
    Shape bulb = Union(Circle({x, cy}, r),
                       Polygon({{x - r * 0.72f, cy - r * 0.7f}, {x + r * 0.72f, cy - r * 0.7f}, {x, cy - r * 2.1f}}));
    return Union(Union(body, bulb), Line({x, cy - r * 2}, {x, cy - r * 2.7f}, 2));
}

void Backgrounds(Catalog& out, const Episode& e) {
    const bool winter = e.When == Season::Winter;
    const bool autumn = e.When == Season::Autumn;
    const std::string tag = "_ep" + std::to_string(e.Number);
    constexpr int W = 2048;
    constexpr int H = 512;
    constexpr float w = W;
    constexpr float h = H;

    Canvas sky(64, 512);
    sky.Fill(RoundRect({32, 256}, {40, 300}, 0), ThreeStops(512, e.SkyTop, e.SkyMid, e.SkyBottom));
    out.Sprite("sprites/world/sky" + tag, sky, kCentre, "stretch over the whole view");

    // far: panel blocks, a tower and cranes
    Canvas far(W, H);
    Rng rng(100 + static_cast<std::uint32_t>(e.Number));
    for (float x = 0; x < w;) {
        float bw = rng.Range(70, 160);
        float bh = rng.Range(200, 400);
        Shape block = RoundRect({x + bw / 2, h - bh / 2}, {bw / 2, bh / 2}, 0);
        far.FillWrapped(block, Solid(Shade(e.City, rng.Range(-0.08f, 0.08f))));
        for (float wy = h - bh + 14; wy < h - 16; wy += 18) {
            for (float wx = x + 10; wx < x + bw - 12; wx += 16) {
                // Lighting is hashed from the window's position and not drawn from rng, so
                // changing the windows leaves the buildings where they are. The remainder is below
                // 100, so every summer window passes, against roughly 35 in 100 otherwise.
                bool lit = Hash(static_cast<std::uint32_t>(wx), static_cast<std::uint32_t>(wy), 5) % 100 <
                           (e.When == Season::Summer ? 100u : 35u);
                if (lit) {
                    far.Fill(RoundRect({wx + 4, wy + 5}, {4, 5}, 1), e.Window);
                }
            }
        }
        x += bw + rng.Range(8, 40);
    }
    if (autumn) {
        // a walled citadel of domed towers under the moon and the stars
        Rng stars(400);
        for (int i = 0; i < 90; ++i) {
            V2 c{stars.Range(0, w), stars.Range(8, 200)};
            far.FillWrapped(Circle(c, stars.Range(0.8f, 2.2f)), Solid(Hex(0xFFF6D8, stars.Range(0.5f, 1))));
        }
        far.FillWrapped(Circle({w * 0.3f, 90}, 54), Solid(Hex(0xFFF1C4, 0.12f)));
        far.FillWrapped(Circle({w * 0.3f, 90}, 38), Solid(Hex(0xFFF1C4)));
        far.FillWrapped(Circle({w * 0.3f + 14, 80}, 9), Solid(Hex(0xE8D9A8)));
        far.FillWrapped(Circle({w * 0.3f - 12, 102}, 6), Solid(Hex(0xE8D9A8)));
        const Rgba wall = Shade(e.City, -0.12f);
        far.FillWrapped(RoundRect({w * 0.5f, h - 60}, {w * 0.24f, 60}, 0), Solid(wall));
        for (float cx = w * 0.26f; cx < w * 0.74f; cx += 24) {
            far.FillWrapped(RoundRect({cx, h - 126}, {7, 8}, 0), Solid(wall));
        }
        const float base = h - 110;
        struct Dome {
            float X, Width, Drum;
        };
        for (Dome d : {Dome{0.34f, 46, 150}, Dome{0.41f, 70, 210}, Dome{0.455f, 40, 170}, Dome{0.5f, 96, 250},
                       Dome{0.545f, 40, 170}, Dome{0.59f, 70, 210}, Dome{0.66f, 46, 150}}) {
            float x = w * d.X;
            far.FillWrapped(OnionTower(x, base, d.Width, d.Drum), Solid(e.City));
            far.FillWrapped(Star({x, base - d.Drum - d.Width * 1.45f}, 7, 3, 5), Solid(Hex(0xE8443A)));
            for (float wy = base - d.Drum + 20; wy < base - 14; wy += 34) {
                far.Fill(RoundRect({x, wy}, {3, 7}, 2), e.Window);
            }
        }
    }
    // The autumn citadel fills 0.26 to 0.74 of the width, so the tower moves from 0.62 to 0.9. The
    // single autumn crane at 0.12 ends its arm near x 406, short of the wall's start near 532.
    float tower = w * (autumn ? 0.9f : 0.62f);
    far.FillWrapped(Polygon({{tower - 18, h}, {tower + 18, h}, {tower + 4, h - 440}, {tower - 4, h - 440}}),
                    Solid(e.City));
    far.FillWrapped(Ellipse({tower, h - 360}, 26, 14), Solid(Shade(e.City, -0.1f)));
    far.FillWrapped(Line({tower, h - 440}, {tower, h - 500}, 3), Solid(e.City));
    const std::vector<float> cranes = autumn ? std::vector<float>{w * 0.12f} : std::vector<float>{w * 0.2f, w * 0.85f};
    for (float cx : cranes) {
        far.FillWrapped(Line({cx, h}, {cx, h - 330}, 8), Solid(Shade(e.City, -0.15f)));
        far.FillWrapped(Line({cx - 60, h - 320}, {cx + 160, h - 320}, 6), Solid(Shade(e.City, -0.15f)));
        far.FillWrapped(Line({cx + 140, h - 320}, {cx + 140, h - 250}, 2), Solid(Shade(e.City, -0.15f)));
    }
    out.Sprite("sprites/world/layer_far" + tag, far, kBottomCentre, "city line; tiles horizontally; slowest layer");

    // mid: rolling hills
    Canvas mid(W, H);
    auto hillTop = [w](float x) { return 350 + Waves(x, w, {{2, 40}, {5, 22}, {11, 8}}, 21); };
    auto hillBack = [w](float x) { return 300 + Waves(x, w, {{3, 45}, {7, 16}}, 37); };
    mid.Fill(Skyline(hillBack, w, h), Solid(Mix(e.Hill, e.SkyMid, 0.35f)));
    Paint hills = [&](V2 p) {
        // The last argument equals the number of 64-pixel cells across the layer, 2048 / 64 = 32,
        // so the noise repeats where the tiles meet. The colour goes from HillLight at the crest
        // to Hill 80 pixels below it; 40 pixels down it is an even mix.
        float n = Fbm(p.x / 64, p.y / 64, 8, 3, W / 64);
        return Shade(Mix(e.HillLight, e.Hill, std::clamp((p.y - hillTop(p.x)) / 80, 0.0f, 1.0f)), (n - 0.5f) * 0.2f);
    };
    mid.Fill(Skyline(hillTop, w, h), hills);
    out.Sprite("sprites/world/layer_mid" + tag, mid, kBottomCentre, "hills; tiles horizontally");

    // near: birches and firs on a hedge
    Canvas near(W, H);
    Rng trees(300 + static_cast<std::uint32_t>(e.Number));
    for (int i = 0; i < 26; ++i) {
        // Each tree gets its own slot of about 79 pixels and keeps a tenth of it free on either
        // side, so neighbouring trunks stand at least 15 pixels apart.
        float x = (static_cast<float>(i) + trees.Range(0.1f, 0.9f)) * w / 26;
        float th = trees.Range(180, 330);
        if (trees.Next() < 0.5f) {
            near.FillWrapped(Line({x, h}, {x, h - th}, 7), Solid(Shade(e.TreeDark, -0.2f)));
            for (int t = 0; t < 4; ++t) {
                // Tiers go from the top down, each 0.18 * th lower and 14 wider to each side. A
                // tier ends 0.2 * th below its y and the next starts 20 above its own, so they
                // overlap. In winter the snow is painted before the next tier, which may cover
                // part of it.
                float y = h - th + static_cast<float>(t) * th * 0.18f;
                float r = 24 + static_cast<float>(t) * 14;
                Shape tier = Polygon({{x, y - 20}, {x + r, y + th * 0.2f}, {x - r, y + th * 0.2f}});
                // autumn keeps its firs green among the gold birches
                Rgba needles =
                    autumn ? (t % 2 == 0 ? Hex(0x1F3326) : Hex(0x2C4733)) : (t % 2 == 0 ? e.TreeDark : e.Tree);
                near.FillWrapped(tier, Solid(needles));
                if (winter) {
                    near.FillWrapped(
                        Polygon({{x, y - 20}, {x + r * 0.5f, y + th * 0.06f}, {x - r * 0.5f, y + th * 0.06f}}),
                        Solid(Hex(0xF2F6FF)));
                }
            }
        } else {
            near.FillWrapped(Line({x, h}, {x + 6, h - th}, 9), Solid(Hex(0xEDEDE6)));
            for (int m = 0; m < 6; ++m) {
                float y = h - th * trees.Range(0.1f, 0.8f);
                near.FillWrapped(Line({x - 3, y}, {x + 4, y - 2}, 3), Solid(Hex(0x2B2B2B)));
            }
            if (autumn) {
                // birches in autumn: sparse gold crowns and a few falling leaves
                for (int b = 0; b < 5; ++b) {
                    V2 c{x + trees.Range(-40, 40), h - th + trees.Range(-10, 60)};
                    near.FillWrapped(Circle(c, trees.Range(20, 34)), Solid(b % 2 == 0 ? e.Tree : e.TreeDark));
                }
                for (int l = 0; l < 4; ++l) {
                    V2 c{x + trees.Range(-60, 60), h - th * trees.Range(0, 0.7f)};
                    near.FillWrapped(Ellipse(c, 4, 2.5f), Solid(e.Tree));
                }
            } else if (!winter) {
                for (int b = 0; b < 5; ++b) {
                    V2 c{x + trees.Range(-40, 40), h - th + trees.Range(-10, 60)};
                    near.FillWrapped(Circle(c, trees.Range(26, 42)), Solid(b % 2 == 0 ? e.Tree : e.TreeDark));
                }
            } else {
                near.FillWrapped(Line({x + 5, h - th * 0.7f}, {x + 40, h - th * 0.9f}, 3), Solid(Hex(0x6A5A50)));
                near.FillWrapped(Line({x + 5, h - th * 0.6f}, {x - 34, h - th * 0.8f}, 3), Solid(Hex(0x6A5A50)));
            }
        }
    }
    // The hedge comes last to hide the feet of the trunks. It is at most 19 pixels above or below
    // 455.
    auto hedge = [w](float x) { return 455 + Waves(x, w, {{9, 10}, {23, 6}, {61, 3}}, 51); };
    near.Fill(Skyline(hedge, w, h), Solid(winter ? Hex(0xDDE6F5) : autumn ? Shade(e.TreeDark, -0.45f) : e.TreeDark));
    out.Sprite("sprites/world/layer_near" + tag, near, kBottomCentre, "trees; tiles horizontally; fastest layer");

    // ground strip
    Canvas ground(512, 128);
    auto top = [](float x) { return 22 + Waves(x, 512, {{4, 3}, {16, 2}}, 61); };
    const Rgba soil = autumn ? Hex(0x6A3F2C) : Hex(0x7A5232);
    Paint dirt = [soil](V2 p) {
        float n = Fbm(p.x / 16, p.y / 16, 17, 4, 32);
        return Shade(soil, (n - 0.5f) * 0.5f);
    };
    ground.Fill(Skyline([&](float x) { return top(x); }, 512, 128), dirt);
    Rng pebbles(7);
    for (int i = 0; i < 40; ++i) {
        V2 c{pebbles.Range(0, 512), pebbles.Range(40, 124)};
        ground.FillWrapped(Ellipse(c, pebbles.Range(3, 8), pebbles.Range(2, 5)), Solid(Hex(0x9C8874)));
    }
    Rgba grass = winter ? Hex(0xF2F6FF) : autumn ? Hex(0xB08A3A) : Hex(0x5FAE3A);
    Shape turf = Subtract(Skyline([&](float x) { return top(x) - 8; }, 512, 128),
                          Skyline([&](float x) { return top(x) + 14; }, 512, 128));
    // This dark band starts 2 pixels above the turf's lower edge. The turf is painted over it
    // next, leaving 8 pixels visible as a shadow on the soil.
    ground.Fill(Subtract(Skyline([&](float x) { return top(x) + 12; }, 512, 128),
                         Skyline([&](float x) { return top(x) + 22; }, 512, 128)),
                Hex(0x000000, 0.18f));
    ground.Fill(turf, Linear({0, 10}, {0, 40}, grass, Shade(grass, -0.25f)));
    for (float x = 2; x < 512; x += 6) {
        float y = top(x) - 8;
        ground.FillWrapped(Polygon({{x - 3, y + 2}, {x, y - 5 - 3 * Noise(x, 0, 3)}, {x + 3, y + 2}}), Solid(grass));
    }
    if (autumn) {
        Rng leaves(9);
        for (int i = 0; i < 60; ++i) {
            float x = leaves.Range(0, 512);
            V2 c{x, top(x) + leaves.Range(-6, 10)};
            Rgba leaf = i % 3 == 0 ? Hex(0xC8501E) : i % 3 == 1 ? Hex(0xE0A028) : Hex(0x9A3A18);
            ground.FillWrapped(Rotate(Ellipse(c, 5, 2.5f), c, leaves.Range(0, 180)), Solid(leaf));
        }
    }
    out.Sprite("sprites/world/ground" + tag, ground, kTopCentre,
               "tiles horizontally; walkable surface 0.22 below the top edge");
}

void Clouds(Catalog& out) {
    for (int i = 0; i < 2; ++i) {
        Canvas c(256, 128);
        Rng rng(40 + static_cast<std::uint32_t>(i));
        Shape cloud = RoundRect({128, 92}, {100, 22}, 22);
        for (int b = 0; b < 5; ++b) {
            // The puffs are merged into one Shape before filling, so the shadow and the gradient
            // treat the cloud as a whole with no inner edges. The lowest puff can reach y 80 + 40
            // = 120, and the shadow 126, inside the 128-pixel canvas.
            cloud = Union(cloud, Circle({rng.Range(60, 196), rng.Range(58, 80)}, rng.Range(26, 40)));
        }
        c.Fill(Move(cloud, {0, 6}), Hex(0xB8CBE0, 0.6f));
        c.Fill(cloud, Linear({0, 30}, {0, 114}, Hex(0xFFFFFF), Hex(0xE4EEF8)));
        out.Sprite("sprites/world/cloud_" + std::to_string(i + 1), c, kCentre, "drifting cloud");
    }
}

}  // namespace

void MakeWorld(Catalog& out) {
    Slingshot(out);
    Backgrounds(out, {1, Hex(0x4FA8E8), Hex(0x9ED4F5), Hex(0xE3F4FF), Hex(0xA9C4DC), Hex(0xC4DAEC), Hex(0x5E9F45),
                      Hex(0x8CC65B), Hex(0x4C8F3A), Hex(0x2F6B2C), Season::Summer});
    Backgrounds(out, {2, Hex(0x1C1A4A), Hex(0x6A4C8E), Hex(0xF2A06E), Hex(0x3A2E5C), Hex(0xFFD36B), Hex(0xB9C3E0),
                      Hex(0xE9EEFA), Hex(0x2E4A52), Hex(0x1D353C), Season::Winter});
    Backgrounds(out, {3, Hex(0x1E2C62), Hex(0x4E6A9E), Hex(0x9AAFCB), Hex(0x141A33), Hex(0xFFC65A), Hex(0x3A3424),
                      Hex(0x6B5A32), Hex(0xE0962A), Hex(0xB8541C), Season::Autumn});
    Clouds(out);
}

}  // namespace krovnik::artgen
