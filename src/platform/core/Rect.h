/*
 * An axis-aligned rectangle kept as a corner and a size, from which edges and centre are computed.
 */
#pragma once

#include "platform/core/Vector.h"

namespace krovnik::platform {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: with x 0 and width 10, 0 is inside but 10 is not.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

}  // namespace krovnik::platform
