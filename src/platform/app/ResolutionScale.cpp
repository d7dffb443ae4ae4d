/*
 * Frame intervals collect in a window whose median moves _steps, and Apply derives _scale from
 * _steps and the ceiling. Until SetCeiling raises the ceiling above its initial 1, there is no
 * room to step down.
 */
#include "platform/app/ResolutionScale.h"

#include <algorithm>
#include <cmath>

namespace krovnik::platform {

float ResolutionScale::Ceiling(float devicePixelRatio, float cssWidth, float cssHeight) {
    float ratio = std::isfinite(devicePixelRatio) && devicePixelRatio > 0.0f ? devicePixelRatio : 1.0f;
    float longSide = std::max(cssWidth, cssHeight);
    if (std::isfinite(longSide) && longSide > 0.0f) {
        // A ratio of 3 on a 1000 pixel long side becomes 2.56.
        ratio = std::min(ratio, kMaxLongSide / longSide);
    }
    return std::max(ratio, 1.0f);
}

void ResolutionScale::SetCeiling(float ceiling) {
    ceiling = std::max(ceiling, 1.0f);
    if (ceiling == _ceiling) {
        return;
    }
    _ceiling = ceiling;
    _steps = 0;
    _goodWindows = 0;
    _probeAfter = kProbeAfter;
    _probing = false;
    _count = 0;
    Apply();
}

void ResolutionScale::Apply() {
    // Ceiling 2 gives 2, 1.6, 1.28, 1.024, then 1.
    _scale = std::max(1.0f, _ceiling * std::pow(kStep, static_cast<float>(_steps)));
}

bool ResolutionScale::AddFrame(float intervalMs) {
    // The negated test also drops NaN.
    if (_full || !(intervalMs > 0.0f) || intervalMs > kGapMs) {
        return false;
    }
    _intervals[_count++] = intervalMs;
    if (_count < kWindow) {
        return false;
    }
    _count = 0;
    std::nth_element(_intervals.begin(), _intervals.begin() + kWindow / 2, _intervals.end());
    const bool slow = _intervals[kWindow / 2] > kSlowMs;
    const float before = _scale;
    if (slow) {
        _goodWindows = 0;
        if (_probing) {
            // The wait grows 3, 6, 12, 24, 48; only a changed ceiling resets it.
            _probeAfter = std::min(_probeAfter * 2, kMaxProbeAfter);
        }
        _probing = false;
        // Counting stops at the floor, so one step up is enough to leave it.
        if (_scale > 1.0f) {
            ++_steps;
        }
    } else {
        _probing = false;
        if (_steps > 0 && ++_goodWindows >= _probeAfter) {
            _goodWindows = 0;
            _probing = true;
            --_steps;
        }
    }
    Apply();
    if (_scale == before) {
        return false;
    }
    ++_changes;
    return true;
}

}  // namespace krovnik::platform
