#pragma once

namespace krovnik::platform {

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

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

    // Whether the display may dim and sleep while the game runs (the window applies it).
    static int sleepTimeout() { return s_sleepTimeout; }
    static void SetSleepTimeout(int timeout) { s_sleepTimeout = timeout; }

private:
    static inline int s_sleepTimeout = SleepTimeout::SystemSetting;
    static inline int s_width = 1280;
    static inline int s_height = 720;
};

}  // namespace krovnik::platform
