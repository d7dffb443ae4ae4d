#pragma once

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace krovnik::platform {

class GameObject;

// Fitting objects to the main camera's view, and a visibility test; the game's helper collections forward
// to these.
class ScreenFit {
public:
    // Scale (1, 1, 1); then, for a non-zero fitToScreenWidth, x = view width / sprite width / that value and
    // z = 0; then likewise y for a non-zero fitToScreenHeight. The view's width is its height (2 x the main
    // camera's orthographic size) / screen height x screen width. Nothing happens without a sprite renderer;
    // without a sprite or a main camera only the scale is reset.
    static void FitSpriteToScreen(GameObject& go, float fitToScreenWidth, float fitToScreenHeight);
    // Scale (d + offset, d + offset, 1), d the diagonal of the main camera's view on its near plane: an object
    // of unit size so scaled covers the view at any rotation. Nothing happens without a main camera.
    static void FitRotationScaleToScreen(GameObject& go, float offset);
    // Whether the renderer's world bounds lie inside or cross the camera's view volume.
    static bool IsVisibleFrom(const Renderer& renderer, const Camera& camera);
};

}  // namespace krovnik::platform
