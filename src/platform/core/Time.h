#pragma once

#include <cstdint>

namespace krovnik::platform {

// The engine's clocks. Game time runs at timeScale; unscaled time is real frame time.
// Clocks are doubles so that long sessions keep exact sums of 1/60 s frames.
class Time {
public:
    static double time() { return s_time; }
    static double unscaledTime() { return s_unscaledTime; }
    static float deltaTime() { return s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float timeScale() { return s_timeScale; }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static float maximumDeltaTime() { return s_maximumDeltaTime; }
    static std::int64_t frameCount() { return s_frameCount; }
    // Game time of the physics step being run (or last run).
    static double fixedTime() { return s_fixedTime; }

    static void SetTimeScale(float scale) { s_timeScale = scale < 0.0f ? 0.0f : scale; }
    static void SetFixedDeltaTime(float dt) { s_fixedDeltaTime = dt; }
    static void SetMaximumDeltaTime(float dt) { s_maximumDeltaTime = dt; }

private:
    friend class Engine;
    static void Reset();
    // Advances the clocks by one frame of `dt` real seconds.
    static void Advance(float dt);

    static inline double s_time = 0.0;
    static inline double s_unscaledTime = 0.0;
    static inline double s_fixedTime = 0.0;
    static inline float s_deltaTime = 0.0f;
    static inline float s_unscaledDeltaTime = 0.0f;
    static inline float s_timeScale = 1.0f;
    static inline float s_fixedDeltaTime = 0.02f;
    static inline float s_maximumDeltaTime = 1.0f / 3.0f;
    static inline std::int64_t s_frameCount = 0;
};

}  // namespace krovnik::platform
