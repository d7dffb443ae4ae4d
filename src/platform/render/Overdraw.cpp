#include "platform/render/Overdraw.h"

#include <algorithm>

namespace krovnik::platform {

namespace {

// Pieces smaller than this cost little to draw and hide little: they are neither tested nor covers.
constexpr float kMinArea = 32.0f * 32.0f;
constexpr std::size_t kMaxCovers = 128;

}  // namespace

void DrawPiece::Cut(float nx0, float ny0, float nx1, float ny1) {
    const float du = (u1 - u0) / (x1 - x0);
    const float dv = (v1 - v0) / (y1 - y0);
    const float cu0 = nx0 != x0 ? u0 + (nx0 - x0) * du : u0;
    const float cu1 = nx1 != x1 ? u0 + (nx1 - x0) * du : u1;
    const float cv0 = ny0 != y0 ? v0 + (ny0 - y0) * dv : v0;
    const float cv1 = ny1 != y1 ? v0 + (ny1 - y0) * dv : v1;
    u0 = cu0;
    u1 = cu1;
    v0 = cv0;
    v1 = cv1;
    x0 = nx0;
    y0 = ny0;
    x1 = nx1;
    y1 = ny1;
}

void Overdraw::HideCovered(std::vector<DrawPiece>& pieces) {
    // Walked from the last piece: each is hidden by the opaque ones drawn after it.
    _covers.clear();
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p) {
        if (p->hidden || p->x1 <= p->x0 || p->y1 <= p->y0) {
            p->hidden = true;
            continue;
        }
        Box box{{p->x0, p->y0}, {p->x1, p->y1}};
        const float area = (p->x1 - p->x0) * (p->y1 - p->y0);
        if (area < kMinArea) {
            continue;  // cheap to draw, and seldom hidden whole
        }
        _near.clear();
        for (const Box& c : _covers) {
            if (c.lo[0] < box.hi[0] && c.hi[0] > box.lo[0] && c.lo[1] < box.hi[1] && c.hi[1] > box.lo[1]) {
                _near.push_back(c);
            }
        }
        // Bottom and top first: the layers of a landscape lie across the view.
        const bool left =
            _near.empty() || (Trim(box, 1, true) && Trim(box, 1, false) && Trim(box, 0, true) && Trim(box, 0, false));
        if (!left) {
            p->hidden = true;
            continue;
        }
        if (p->rectangle) {
            p->Cut(box.lo[0], box.lo[1], box.hi[0], box.hi[1]);
            if (p->opaque && _covers.size() < kMaxCovers) {
                _covers.push_back(box);
            }
        }
    }
}

bool Overdraw::Trim(Box& box, int axis, bool high) {
    const int across = 1 - axis;
    for (;;) {
        const float edge = high ? box.hi[axis] : box.lo[axis];
        _reaches.clear();
        for (const Box& c : _near) {
            if (c.lo[across] >= box.hi[across] || c.hi[across] <= box.lo[across]) {
                continue;
            }
            if (high ? (c.hi[axis] >= edge && c.lo[axis] < edge) : (c.lo[axis] <= edge && c.hi[axis] > edge)) {
                _reaches.push_back({high ? c.lo[axis] : c.hi[axis], c.lo[across], c.hi[across]});
            }
        }
        if (_reaches.empty()) {
            return true;
        }
        // The deepest band that the covers hide together: the fewest of the deepest that still span the edge.
        std::sort(_reaches.begin(), _reaches.end(),
                  [high](const Reach& a, const Reach& b) { return high ? a.inner < b.inner : a.inner > b.inner; });
        if (!Spans(box, across, _reaches.size())) {
            return true;
        }
        std::size_t lo = 1;
        std::size_t hi = _reaches.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (Spans(box, across, mid)) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        // The band's inner edge is a cover's own edge: every pixel falls to one side of it.
        const float inner = _reaches[lo - 1].inner;
        if (high) {
            if (inner <= box.lo[axis]) {
                return false;
            }
            box.hi[axis] = inner;
        } else {
            if (inner >= box.hi[axis]) {
                return false;
            }
            box.lo[axis] = inner;
        }
    }
}

bool Overdraw::Spans(const Box& box, int across, std::size_t n) {
    _spans.assign(_reaches.begin(), _reaches.begin() + static_cast<std::ptrdiff_t>(n));
    std::sort(_spans.begin(), _spans.end(), [](const Reach& a, const Reach& b) { return a.lo < b.lo; });
    float reached = box.lo[across];
    for (const Reach& r : _spans) {
        if (r.lo > reached) {
            return false;  // a gap
        }
        reached = std::max(reached, r.hi);
        if (reached >= box.hi[across]) {
            return true;
        }
    }
    return false;
}

}  // namespace krovnik::platform
