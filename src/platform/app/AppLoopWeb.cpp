#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>

#include "platform/app/Application.h"

namespace krovnik::platform {

namespace {

// The game's own time per frame (its update and the drawing calls it makes), in ms, for the page's figures.
std::array<float, 1024> g_work{};
int g_workCount = 0;

double g_lastTime = 0.0;

}  // namespace

int Application::AnimationFrame(double time, void* user) {
    auto* app = static_cast<Application*>(user);
    // The first frame has no previous one; a tab back from the background gets the capped delta.
    float dt = g_lastTime > 0.0 ? static_cast<float>((time - g_lastTime) / 1000.0) : Application::kHeadlessFrameTime;
    g_lastTime = time;
    double start = emscripten_get_now();
    app->Frame(dt);
    g_work[static_cast<std::size_t>(g_workCount++ % static_cast<int>(g_work.size()))] =
        static_cast<float>(emscripten_get_now() - start);
    if (!app->LoopDone()) {
        return EM_TRUE;
    }
    app->Finish();
    return EM_FALSE;
}

int Application::Run() {
    if (!LoadFirstScene()) {
        return 2;
    }
    emscripten_request_animation_frame_loop(&AnimationFrame, this);
    return 0;
}

}  // namespace krovnik::platform

// The last frames' work times: the page reads `count` floats (the newest at (count - 1) % 1024).
extern "C" EMSCRIPTEN_KEEPALIVE const float* krovnik_frame_work(int* count) {
    *count = krovnik::platform::g_workCount;
    return krovnik::platform::g_work.data();
}
