#pragma once

#include <functional>

namespace krovnik::platform {

// What a routine can co_await. Each wait resumes the routine in a later frame, never the one it was issued in.

// Seconds of game time: slowed and stopped by the time scale.
struct WaitForSeconds {
    float seconds;
};

// Seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds;
};

// Resumes on the next frame.
struct NextFrame {};

// Resumes on the first later frame in which the predicate holds; checked once per frame.
struct WaitUntil {
    std::function<bool()> predicate;
};

}  // namespace krovnik::platform
