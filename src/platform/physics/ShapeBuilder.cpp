/*
 * Turns circles, boxes, polygons and edge lines into fixtures on one body. The public calls scale
 * their input, check it and pass finished shapes to Add, which creates the fixture and appends it
 * to the caller's list. A polygon goes in whole when it is convex and has few enough corners,
 * otherwise as triangles. Input that yields no usable shape is logged and left out.
 */
#include "platform/physics/ShapeBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace krovnik::platform {

namespace {

constexpr float kMinLength = 2.0f * b2_linearSlop;  // Box2D welds closer points
constexpr float kMinArea = 1e-5f;

// Twice the signed area of the triangle o, a, b: positive for a counter-clockwise turn, zero when
// the points are in line.
float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) {
    return b2Cross(a - o, b - o);
}

// Shoelace formula: a unit square gives 1 counter-clockwise and -1 clockwise.
float SignedArea(const std::vector<b2Vec2>& p) {
    float a = 0.0f;
    for (std::size_t i = 0; i < p.size(); ++i) {
        a += b2Cross(p[i], p[(i + 1) % p.size()]);
    }
    return 0.5f * a;
}

// Drops points that Box2D would weld: repeats in a row and a last point equal to the first.
std::vector<b2Vec2> Deduplicate(std::vector<b2Vec2> p, bool closed) {
    std::vector<b2Vec2> out;
    for (b2Vec2 v : p) {
        if (out.empty() || b2Distance(out.back(), v) > kMinLength) {
            out.push_back(v);
        }
    }
    if (closed && out.size() > 1 && b2Distance(out.front(), out.back()) <= kMinLength) {
        out.pop_back();
    }
    return out;
}

// Andrew's monotone chain, collinear points dropped; counter-clockwise.
std::vector<b2Vec2> Hull(std::vector<b2Vec2> p) {
    // The chain needs points ordered by x, then y. At least one point is expected, as p.size() - 1
    // is used below.
    std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<b2Vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) {
            --k;
        }
        h[k++] = p[i];
    }
    // The limit t keeps this upper chain from removing points of the finished lower one.
    for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0.0f) {
            --k;
        }
        h[k++] = p[i - 1];
    }
    // The upper chain ends on the starting point again, so that repeat is cut off.
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// Expects counter-clockwise order; straight corners are allowed.
bool IsConvex(const std::vector<b2Vec2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (Cross(p[i], p[(i + 1) % p.size()], p[(i + 2) % p.size()]) < 0.0f) {
            return false;
        }
    }
    return true;
}

// Needs a counter-clockwise triangle; points on its border count as inside.
bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
    return Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f;
}

// Ear clipping of a counter-clockwise simple polygon.
std::vector<std::vector<b2Vec2>> Triangulate(std::vector<b2Vec2> p) {
    std::vector<std::vector<b2Vec2>> tris;
    // Each round clips one corner or stops, so this bound is ample: five corners take two rounds,
    // and the remaining three form the third triangle.
    std::size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            b2Vec2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            // A reflex or straight corner cannot be an ear.
            if (Cross(a, b, c) <= 0.0f) {
                continue;
            }
            bool empty = true;
            for (std::size_t j = 0; j < p.size() && empty; ++j) {
                b2Vec2 q = p[j];
                // Compared by position, not index, so a corner that appears twice in the outline
                // does not block its own ear.
                bool corner = (q.x == a.x && q.y == a.y) || (q.x == b.x && q.y == b.y) || (q.x == c.x && q.y == c.y);
                empty = corner || !InTriangle(q, a, b, c);
            }
            if (empty) {
                tris.push_back({a, b, c});
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                clipped = true;
                break;
            }
        }
        if (!clipped) {
            break;  // self-intersecting: keep what was clipped
        }
    }
    if (p.size() == 3) {
        tris.push_back(p);
    }
    return tris;
}

}  // namespace

void ShapeBuilder::Fail(const char* why) const {
    Log::Error(_owner + ": " + why + "; the shape is left out");
}

// CreateFixture clones the shape, so callers can pass a local one; _def.shape is set anew for each
// call.
void ShapeBuilder::Add(const b2Shape& shape) {
    _def.shape = &shape;
    _out.push_back(_body->CreateFixture(&_def));
}

void ShapeBuilder::Circle(Vector2 center, float radius) {
    // A Box2D circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale
    // (2, -3) becomes 1.5.
    float r = radius * std::max(std::fabs(_scale.x), std::fabs(_scale.y));
    // Written as a negated test so that NaN fails it too.
    if (!(r > b2_linearSlop) || !std::isfinite(r)) {
        Fail("the radius is too small");
        return;
    }
    b2CircleShape s;
    s.m_p = Map(center, {});
    s.m_radius = r;
    Add(s);
}

void ShapeBuilder::Box(Vector2 center, Vector2 size) {
    float hx = std::fabs(size.x * _scale.x) * 0.5f;
    float hy = std::fabs(size.y * _scale.y) * 0.5f;
    // These are half-sizes, so a full side must exceed twice kMinLength. The product also catches
    // an area that overflows.
    if (!(hx > kMinLength) || !(hy > kMinLength) || !std::isfinite(hx * hy)) {
        Fail("the size is too small");
        return;
    }
    b2PolygonShape s;
    s.SetAsBox(hx, hy, Map(center, {}), 0.0f);
    Add(s);
}

// Returns false without logging, which lets Polygon try triangles first or judge them together.
bool ShapeBuilder::AddConvex(const std::vector<b2Vec2>& points) {
    std::vector<b2Vec2> hull = Hull(points);
    if (hull.size() < 3 || SignedArea(hull) < kMinArea || hull.size() > b2_maxPolygonVertices) {
        return false;
    }
    for (std::size_t i = 0; i < hull.size(); ++i) {
        if (b2Distance(hull[i], hull[(i + 1) % hull.size()]) <= kMinLength) {
            return false;
        }
    }
    b2PolygonShape s;
    s.Set(hull.data(), static_cast<int32>(hull.size()));
    Add(s);
    return true;
}

void ShapeBuilder::Polygon(const std::vector<Vector2>& points, Vector2 offset) {
    std::vector<b2Vec2> p;
    for (Vector2 v : points) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            Fail("a point is not a number");
            return;
        }
        p.push_back(Map(v, offset));
    }
    p = Deduplicate(std::move(p), true);
    float area = p.size() >= 3 ? SignedArea(p) : 0.0f;
    if (std::fabs(area) < kMinArea) {
        Fail("the polygon has fewer than three distinct corners or no area");
        return;
    }
    // IsConvex and Triangulate rely on counter-clockwise order. The corners (0,0), (1,0), (0,1)
    // under scale (-1, 1) have area -0.5 and are reversed.
    if (area < 0.0f) {
        std::reverse(p.begin(), p.end());  // mirrored scale or clockwise points
    }
    if (p.size() <= b2_maxPolygonVertices && IsConvex(p) && AddConvex(p)) {
        return;
    }
    bool any = false;
    for (const auto& tri : Triangulate(p)) {
        // AddConvex stands on the left so that it runs for every triangle; after the first
        // success, || would otherwise skip the rest.
        any = AddConvex(tri) || any;
    }
    if (!any) {
        Fail("the polygon could not be split into triangles");
    }
}

void ShapeBuilder::Edges(const std::vector<Vector2>& points, Vector2 offset) {
    std::vector<b2Vec2> p;
    for (Vector2 v : points) {
        // Bad points are skipped and their neighbours joined, whereas a single one rejects a whole
        // polygon.
        if (std::isfinite(v.x) && std::isfinite(v.y)) {
            p.push_back(Map(v, offset));
        }
    }
    // Treated as open, so a line that returns to its first point keeps its closing segment.
    p = Deduplicate(std::move(p), false);
    if (p.size() < 2) {
        Fail("the edge has fewer than two distinct points");
        return;
    }
    for (std::size_t i = 1; i < p.size(); ++i) {
        b2EdgeShape s;
        s.SetTwoSided(p[i - 1], p[i]);
        Add(s);
    }
}

}  // namespace krovnik::platform
