#include <SDL.h>
#include <SDL_mixer.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/app/ResolutionScale.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"

// clang-format off
// The page's side (web/page/index.html): whether it has put the game on hold (a phone held upright) and the
// insets of the screen's covered edges in CSS pixels (left, right, top, bottom).
EM_JS(int, krovnik_page_state, (float* insets), {
    const page = window.krovnikPage || {};
    const inset = page.insets || [0, 0, 0, 0];
    for (let i = 0; i < 4; i++) {
        HEAPF32[(insets >> 2) + i] = inset[i] || 0;
    }
    return page.held ? 1 : 0;
});
EM_JS(double, krovnik_device_pixel_ratio, (), {
    return (typeof devicePixelRatio == "number" && devicePixelRatio) || 1;
});
// SDL sizes the canvas's backing store by what it takes for the device pixel ratio (web/pixel-ratio.js
// answers with this scale) whenever the window resizes; a resize event makes it apply a new one.
EM_JS(void, krovnik_set_canvas_scale, (double scale, double ceiling, int changes, int full), {
    Module["krovnikResolution"] = { scale: scale, ceiling: ceiling, changes: changes, full: !!full };
    if (Module["krovnikCanvasScale"] !== scale) {
        Module["krovnikCanvasScale"] = scale;
        window.dispatchEvent(new Event("resize"));
    }
});
// clang-format on

namespace krovnik::platform {

namespace {

// The game's own time per frame (its update and the drawing calls it makes), in ms, for the page's figures.
std::array<float, 1024> g_work{};
int g_workCount = 0;

double g_lastTime = 0.0;
bool g_held = false;
ResolutionScale g_resolution;
float g_appliedScale = 0.0f;
Screen::Insets g_insetsCss{};

float CanvasCeiling() {
    double w = 0.0;
    double h = 0.0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    return ResolutionScale::Ceiling(static_cast<float>(krovnik_device_pixel_ratio()), static_cast<float>(w),
                                    static_cast<float>(h));
}

void ApplyScale() {
    g_appliedScale = g_resolution.scale();
    krovnik_set_canvas_scale(g_resolution.scale(), g_resolution.ceiling(), g_resolution.changes(),
                             g_resolution.full() ? 1 : 0);
}

// The covered edges in the view's pixels: the canvas's own pixels per CSS pixel, less any bar between the
// canvas's edge and the view's.
void ApplyInsets(const Screen::Insets& css) {
    double cssW = 0.0;
    double cssH = 0.0;
    int pxW = 0;
    int pxH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    emscripten_get_canvas_element_size("#canvas", &pxW, &pxH);
    if (cssW <= 0.0 || cssH <= 0.0) {
        return;
    }
    const float sx = static_cast<float>(pxW / cssW);
    const float sy = static_cast<float>(pxH / cssH);
    const float barX = std::max(0.0f, static_cast<float>(pxW - Screen::width()) * 0.5f);
    const float barY = std::max(0.0f, static_cast<float>(pxH - Screen::height()) * 0.5f);
    auto in = [](float inset, float scale, float bar) { return std::max(0.0f, std::round(inset * scale - bar)); };
    Screen::SetSafeAreaInsets(
        {in(css.left, sx, barX), in(css.right, sx, barX), in(css.top, sy, barY), in(css.bottom, sy, barY)});
}

// A phone held upright pauses everything, the sound too; turned back, it goes on from the same moment.
void Hold(bool held) {
    if (held == g_held) {
        return;
    }
    g_held = held;
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
        if (held) {
            Mix_Pause(-1);
            Mix_PauseMusic();
        } else {
            Mix_Resume(-1);
            Mix_ResumeMusic();
        }
    }
}

}  // namespace

void Application::SetCanvasResolution(bool full) {
    g_resolution = ResolutionScale(full);
    g_resolution.SetCeiling(CanvasCeiling());
    ApplyScale();
}

int Application::AnimationFrame(double time, void* user) {
    auto* app = static_cast<Application*>(user);
    float insets[4] = {};
    Hold(krovnik_page_state(insets) != 0);
    if (g_held) {
        g_lastTime = 0.0;  // the frame after the hold runs one normal step, not the time held
        return EM_TRUE;
    }
    // The first frame has no previous one; a tab back from the background gets the capped delta.
    float dt = g_lastTime > 0.0 ? static_cast<float>((time - g_lastTime) / 1000.0) : Application::kHeadlessFrameTime;
    const float intervalMs = g_lastTime > 0.0 ? static_cast<float>(time - g_lastTime) : 0.0f;
    g_lastTime = time;

    const float ceiling = CanvasCeiling();
    if (ceiling != g_resolution.ceiling()) {
        g_resolution.SetCeiling(ceiling);
        ApplyScale();
    } else {
        g_resolution.AddFrame(intervalMs);
        // A pointer's positions are the view's pixels when they arrive: a finger or button that is down, or
        // events still waiting, keep the view's size until they are done, so a tap lands where it was aimed.
        const bool quiet = Input::touchCount() == 0 && !Input::GetMouseButton(0) &&
                           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEWHEEL) == 0 &&
                           SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION) == 0;
        if (quiet && g_appliedScale != g_resolution.scale()) {
            ApplyScale();
        }
    }
    Screen::Insets css{insets[0], insets[1], insets[2], insets[3]};
    if (css != g_insetsCss || css != Screen::Insets{}) {
        g_insetsCss = css;
        ApplyInsets(css);
    }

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
