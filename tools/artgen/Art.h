#pragma once

#include "Catalog.h"

namespace krovnik::artgen {

// Scales a design drawn in its own units onto a canvas: P(x, y) is the pixel of design point (x, y).
struct Pen {
    V2 Origin;
    float K;
    V2 P(float x, float y) const { return Origin + V2{x, y} * K; }
    float L(float v) const { return v * K; }
};

void MakeBirds(Catalog& out);
void MakePigs(Catalog& out);
void MakeBricks(Catalog& out);
void MakeWorld(Catalog& out);
void MakeFx(Catalog& out);
void MakeUi(Catalog& out);
void MakeSounds(Catalog& out);
void MakeMusic(Catalog& out);

// Shared by the birds, the icon and the tutorial picture.
enum class BirdLook { Boyar, Lada, Nuke, Soviet, Replica, Poland };
void DrawBird(Canvas& c, const Pen& pen, BirdLook look, bool eyesClosed);

}  // namespace krovnik::artgen
