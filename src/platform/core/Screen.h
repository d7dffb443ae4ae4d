#pragma once

namespace krovnik::platform {

// Size of the game's view in pixels: the window's drawable area, or the headless surface.
// Screen points have their origin at the bottom-left corner, y up.
class Screen {
public:
    static int width() { return s_width; }
    static int height() { return s_height; }
    static void SetSize(int width, int height) {
        s_width = width > 0 ? width : 1;
        s_height = height > 0 ? height : 1;
    }

private:
    static inline int s_width = 1280;
    static inline int s_height = 720;
};

}  // namespace krovnik::platform
