#pragma once

#include <SDL.h>

#include <vector>

namespace krovnik::platform {

// A piece of a frame's picture, in target pixels (y down): an upright rectangle of one colour from `x0, y0`
// to `x1, y1` (texture coordinates `u0, v0` at the first corner and `u1, v1` at the second), or a polygon of
// `count` vertices kept elsewhere from `first` on, with `x0..y1` its bounds.
struct DrawPiece {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // drawn without blending: it hides whatever it covers
    bool rectangle = false;
    bool hidden = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    SDL_Color color{255, 255, 255, 255};
    int first = 0;
    int count = 0;

    // A rectangle cut down to the part from `nx0, ny0` to `nx1, ny1`, its texture where it was: coordinates come
    // from the old mapping, and an edge that does not move keeps its own to the last bit.
    void Cut(float nx0, float ny0, float nx1, float ny1);
};

// Leaves out of a frame what later opaque rectangles hide (the sky behind the hills, the hills behind the
// ground): pieces they cover whole, and of an upright rectangle the bands along its edges that they cover
// together from side to side. A rectangle keeps its mapping to the texture, and its new edges are the covers'
// own, so every pixel the frame showed shows the same.
class Overdraw {
public:
    void HideCovered(std::vector<DrawPiece>& pieces);

private:
    struct Box {
        float lo[2];  // x, y
        float hi[2];
    };
    struct Reach {
        float inner;  // the cover's edge inside the piece
        float lo;     // its span across the edge
        float hi;
    };
    // Moves one edge of `box` (on `axis`, its high or low end) inward past the band that the covers hide
    // along it; false when nothing is left of the box.
    bool Trim(Box& box, int axis, bool high);
    // Whether the first `n` reaches together span the box across the edge.
    bool Spans(const Box& box, int across, std::size_t n);

    std::vector<Box> _covers;
    std::vector<Box> _near;  // the covers over the piece at hand
    std::vector<Reach> _reaches;
    std::vector<Reach> _spans;
};

}  // namespace krovnik::platform
