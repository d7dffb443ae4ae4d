#pragma once

#include <array>
#include <cstddef>

namespace krovnik::platform {

// How many drawn pixels a page gives each CSS pixel: the device's own density where the frames keep up,
// fewer in steps where they do not.
//
// The ceiling is the device pixel ratio, held to kMaxLongSide pixels on the view's long side; the floor is
// one pixel per CSS pixel. Every kWindow frames the median frame interval decides: slower than kSlowMs drops
// one step; kProbeAfter good windows in a row at a lowered scale try one step up. A step up that turns out
// slow again doubles the good windows the next try waits for, so a device at its limit does not flicker
// between two sizes. Intervals over kGapMs (a tab in the background, a stall while loading) are left out.
class ResolutionScale {
public:
    static constexpr float kMaxLongSide = 2560.0f;
    static constexpr float kStep = 0.8f;  // each step keeps 64 % of the pixels
    static constexpr std::size_t kWindow = 30;
    static constexpr float kSlowMs = 20.0f;  // under 50 frames a second
    static constexpr float kGapMs = 250.0f;
    static constexpr int kProbeAfter = 3;
    static constexpr int kMaxProbeAfter = 48;

    // The highest scale for a device pixel ratio and a view of cssWidth x cssHeight CSS pixels.
    static float Ceiling(float devicePixelRatio, float cssWidth, float cssHeight);

    // `full` holds the ceiling whatever the frames do.
    explicit ResolutionScale(bool full = false) : _full(full) {}

    // The device or the view changed: the scale starts again at the new ceiling (a new view is worth a new
    // try), unless it stays the same.
    void SetCeiling(float ceiling);
    // One frame's interval in ms; true when scale() changed.
    bool AddFrame(float intervalMs);

    float scale() const { return _scale; }
    float ceiling() const { return _ceiling; }
    bool full() const { return _full; }
    int stepsDown() const { return _steps; }
    // Steps taken by the frames (down or up), for the page's figures.
    int changes() const { return _changes; }

private:
    void Apply();

    bool _full = false;
    float _ceiling = 1.0f;
    float _scale = 1.0f;
    int _steps = 0;
    int _changes = 0;
    int _goodWindows = 0;
    int _probeAfter = kProbeAfter;
    bool _probing = false;  // the last change was a step up, not yet confirmed by a good window
    std::array<float, kWindow> _intervals{};
    std::size_t _count = 0;
};

}  // namespace krovnik::platform
