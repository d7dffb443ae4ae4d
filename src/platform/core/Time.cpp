#include "platform/core/Time.h"

#include <algorithm>

namespace krovnik::platform {

void Time::Reset() {
    s_time = 0.0;
    s_unscaledTime = 0.0;
    s_fixedTime = 0.0;
    s_deltaTime = 0.0f;
    s_unscaledDeltaTime = 0.0f;
    s_timeScale = 1.0f;
    s_fixedDeltaTime = 0.02f;
    s_maximumDeltaTime = 1.0f / 3.0f;
    s_frameCount = 0;
}

void Time::Advance(float dt) {
    dt = std::max(dt, 0.0f);
    s_unscaledDeltaTime = dt;
    s_unscaledTime += dt;
    // A long stall (a breakpoint, a dragged window) must not make the game jump.
    s_deltaTime = std::min(dt, s_maximumDeltaTime) * s_timeScale;
    s_time += s_deltaTime;
    ++s_frameCount;
}

}  // namespace krovnik::platform
