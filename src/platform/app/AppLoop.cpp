/*
 * Runs frames on the calling thread until LoopDone, then returns the status from Finish. Headless
 * runs use a fixed time step and don't wait; others measure the real time between frame starts.
 */
#include <chrono>
#include <thread>

#include "platform/app/Application.h"

namespace krovnik::platform {

int Application::Run() {
    if (!LoadFirstScene()) {
        return 2;
    }
    auto last = std::chrono::steady_clock::now();
    while (!LoopDone()) {
        float dt = kHeadlessFrameTime;
        if (!_options.headless) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        Frame(dt);
        if (!_options.headless && _frameHook != nullptr && _frameHook->replaying()) {
            // A replay in a window runs at the pace it was recorded at.
            std::this_thread::sleep_until(last + std::chrono::duration<double>(_frameTime));
        } else if (!_options.headless && s_targetFrameRate > 0) {
            // Counted from the frame's start: at 50 frames per second, 5 ms of work leaves 15 ms
            // of sleep.
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / s_targetFrameRate));
        }
    }
    return Finish();
}

}  // namespace krovnik::platform
