#pragma once

namespace krovnik::platform {

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

struct ScreenInsets {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    bool operator==(const ScreenInsets&) const = default;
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

    // How far the device covers or rounds each edge of the view (a notch, rounded corners), in pixels: UI
    // elements pinned to an edge keep clear of it (RectTransform). None unless the platform tells.
    using Insets = ScreenInsets;
    static const Insets& safeAreaInsets() { return s_safeArea; }
    static void SetSafeAreaInsets(const Insets& insets) { s_safeArea = insets; }

    // Whether the display may dim and sleep while the game runs (the window applies it).
    static int sleepTimeout() { return s_sleepTimeout; }
    static void SetSleepTimeout(int timeout) { s_sleepTimeout = timeout; }

private:
    static inline Insets s_safeArea{};
    static inline int s_sleepTimeout = SleepTimeout::SystemSetting;
    static inline int s_width = 1280;
    static inline int s_height = 720;
};

}  // namespace krovnik::platform
