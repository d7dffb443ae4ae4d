#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/render/Overdraw.h"

using namespace krovnik::platform;

namespace {

DrawPiece Rect(float x0, float y0, float x1, float y1, bool opaque) {
    DrawPiece p;
    p.rectangle = true;
    p.opaque = opaque;
    p.x0 = x0;
    p.y0 = y0;
    p.x1 = x1;
    p.y1 = y1;
    // Texture coordinates that differ along both axes and run backwards along x (a flipped picture).
    p.u0 = 0.9f;
    p.u1 = 0.1f;
    p.v0 = 0.2f;
    p.v1 = 0.7f;
    return p;
}

DrawPiece Turned(float x0, float y0, float x1, float y1) {
    DrawPiece p = Rect(x0, y0, x1, y1, true);
    p.rectangle = false;
    return p;
}

bool Covers(const DrawPiece& p, float x, float y) {
    return !p.hidden && x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1;
}

struct Seen {
    std::size_t piece;
    float u;
    float v;
};

// What each pixel centre shows: the pieces over it from the topmost opaque one up, with where they sample.
std::vector<Seen> Shown(const std::vector<DrawPiece>& pieces, float x, float y) {
    std::vector<Seen> seen;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        const DrawPiece& p = pieces[i];
        if (!Covers(p, x, y)) {
            continue;
        }
        float u = p.u0 + (x - p.x0) * (p.u1 - p.u0) / (p.x1 - p.x0);
        float v = p.v0 + (y - p.y0) * (p.v1 - p.v0) / (p.y1 - p.y0);
        seen.push_back({i, u, v});
        if (p.opaque) {
            break;
        }
    }
    return seen;
}

void ExpectSameFrame(const std::vector<DrawPiece>& before, const std::vector<DrawPiece>& after, int w, int h) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float cx = static_cast<float>(x) + 0.5f;
            const float cy = static_cast<float>(y) + 0.5f;
            std::vector<Seen> a = Shown(before, cx, cy);
            std::vector<Seen> b = Shown(after, cx, cy);
            ASSERT_EQ(a.size(), b.size()) << "pixel " << x << "," << y;
            for (std::size_t k = 0; k < a.size(); ++k) {
                ASSERT_EQ(a[k].piece, b[k].piece) << "pixel " << x << "," << y;
                if (before[a[k].piece].rectangle) {
                    ASSERT_NEAR(a[k].u, b[k].u, 1e-5f) << "pixel " << x << "," << y;
                    ASSERT_NEAR(a[k].v, b[k].v, 1e-5f) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

float Area(const std::vector<DrawPiece>& pieces) {
    float sum = 0.0f;
    for (const DrawPiece& p : pieces) {
        if (!p.hidden) {
            sum += (p.x1 - p.x0) * (p.y1 - p.y0);
        }
    }
    return sum;
}

}  // namespace

// A landscape drawn back to front: the sky loses what the hills hide, the hills what the ground hides, in
// steps; what shows through a gap or a translucent piece stays.
TEST(OverdrawTest, LaterOpaqueRectanglesHideWhatLiesUnderThem) {
    std::vector<DrawPiece> pieces = {
        Rect(0, 0, 200, 120, true),     // 0 sky
        Rect(0, 80, 100, 120, true),    // 1 hill
        Rect(100, 60, 200, 120, true),  // 2 hill
        Turned(20, 112, 80, 138),       // 3 a turned piece that the ground covers
        Rect(0, 110, 200, 140, true),   // 4 ground
        Rect(10, 10, 60, 50, true),     // 5 a sign, under a translucent cloud only
        Rect(0, 5, 200, 55, false),     // 6 a translucent cloud
        Rect(0, 120, 50, 140, true),    // 7 two stones, a gap between them
        Rect(50.5f, 120, 200, 140, true),
    };
    std::vector<DrawPiece> after = pieces;
    Overdraw().HideCovered(after);
    // The hills hide the sky below the higher of their tops; the ground the hills' feet.
    EXPECT_FLOAT_EQ(after[0].y1, 80.0f);
    EXPECT_FLOAT_EQ(after[1].y1, 110.0f);
    EXPECT_FLOAT_EQ(after[2].y1, 110.0f);
    EXPECT_TRUE(after[3].hidden);
    // Under the stones' gap the ground still shows.
    EXPECT_FLOAT_EQ(after[4].y0, 110.0f);
    EXPECT_FLOAT_EQ(after[4].y1, 140.0f);
    EXPECT_FALSE(after[5].hidden);
    EXPECT_FLOAT_EQ(after[0].y0, 0.0f);
    ExpectSameFrame(pieces, after, 200, 140);
}

// Whatever the pieces, every pixel shows the same pieces sampled at the same texels, and never more is drawn.
TEST(OverdrawTest, RandomFramesShowTheSamePixels) {
    std::mt19937 random(7);
    auto coordinate = [&](int most) { return static_cast<float>(random() % (most * 4)) * 0.25f; };
    for (int frame = 0; frame < 200; ++frame) {
        std::vector<DrawPiece> pieces;
        const int count = 2 + static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) {
            float x0 = coordinate(64);
            float y0 = coordinate(48);
            float y1 = y0 + 1.0f + coordinate(40);
            // Some pieces line up with the last one's edges, as a picture's regions and tiled ground do.
            if (!pieces.empty() && random() % 3 == 0) {
                const DrawPiece& last = pieces.back();
                y0 = last.y0;
                y1 = last.y1;
                x0 = last.x1;
            }
            float x1 = x0 + 1.0f + coordinate(60);
            DrawPiece p = random() % 5 == 0 ? Turned(x0, y0, x1, y1) : Rect(x0, y0, x1, y1, random() % 4 != 0);
            pieces.push_back(p);
        }
        std::vector<DrawPiece> after = pieces;
        Overdraw().HideCovered(after);
        SCOPED_TRACE("frame " + std::to_string(frame));
        ExpectSameFrame(pieces, after, 130, 90);
        EXPECT_LE(Area(after), Area(pieces));
    }
}
