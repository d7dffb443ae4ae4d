/*
 * Gathers mouse, wheel and touch events between frames and turns them into one fixed picture per
 * frame, which the getters read. SDL events, the Queue calls and a playing script all end in the
 * same queue, with positions already in screen pixels. Sample then lets the hook edit that queue,
 * ages the previous frame's touches, clears its button edges and applies the events in order.
 * Everything lives in one shared State without locking, so sampling, queueing and reading belong
 * on one thread.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputScript.h"

namespace krovnik::platform {

namespace {

constexpr int kButtons = 3;
constexpr float kScrollPerNotch = 0.1f;

using Kind = InputEvent::Kind;
using RawEvent = InputEvent;

// `source` identifies the finger in raw events; `touch.fingerId` is the small number the game
// sees.
struct Finger {
    std::int64_t source;
    Touch touch;
    Vector2 frameStart;  // position at the start of the frame, for deltaPosition
};

struct State {
    std::vector<RawEvent> queue;
    // The batch Sample walks through. It is separate from `deferred` because ApplyFinger may
    // append to that one during the walk.
    std::vector<RawEvent> work;
    std::vector<RawEvent> deferred;
    bool held[kButtons] = {};
    bool down[kButtons] = {};
    bool up[kButtons] = {};
    Vector2 mouse;
    float scroll = 0.0f;
    std::vector<Finger> fingers;
    std::optional<std::int64_t> primaryFinger;  // the finger that drives button 0
    std::function<bool()> overUi;
    std::optional<InputScript> script;
    // The next script frame to emit, not the last one emitted.
    int scriptFrame = 0;
    std::function<void(std::vector<RawEvent>&)> sampleHook;
};

State& S() {
    static State s;
    return s;
}

// Ended and canceled fingers stay listed until the next Sample, so they are skipped here: the same
// source can then go down again as a new touch. The pointer goes into the vector and does not
// survive a push_back.
Finger* FindFinger(std::int64_t source) {
    for (Finger& f : S().fingers) {
        bool live = f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled;
        if (f.source == source && live) {
            return &f;
        }
    }
    return nullptr;
}

// Gives the lowest number not in the list. With 0 and 1 down, lifting 0 frees it once Sample
// removes that entry, and the next finger gets 0 again.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(S().fingers.begin(), S().fingers.end(),
                                [id](const Finger& f) { return f.touch.fingerId == id; });
        if (!used) {
            return id;
        }
    }
}

// Sets the down edge only on a real change, so a repeated press reports nothing new. A press and
// release in one batch leave both edges set and `held` false. The index is not checked here and
// must be below kButtons.
void Press(int button) {
    State& s = S();
    if (!s.held[button]) {
        s.held[button] = true;
        s.down[button] = true;
    }
}

void Lift(int button) {
    State& s = S();
    if (s.held[button]) {
        s.held[button] = false;
        s.up[button] = true;
    }
}

void ApplyFinger(const RawEvent& e) {
    State& s = S();
    Finger* f = FindFinger(e.id);
    if (e.phase == TouchPhase::Began) {
        if (f != nullptr) {
            return;  // already down
        }
        s.fingers.push_back({e.id, {FreeFingerId(), e.position, {}, TouchPhase::Began}, e.position});
        // Only a finger going down can take the pointer, and not while button 0 is already held.
        // When the primary finger lifts, others still touching do not inherit it.
        if (!s.primaryFinger && !s.held[0]) {
            s.primaryFinger = e.id;
            s.mouse = e.position;
            Press(0);
        }
        return;
    }
    // Reports for a finger that is not down are ignored, such as movement after ReleaseAll
    // canceled it.
    if (f == nullptr) {
        return;
    }
    bool ending = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
    // The held-back end opens the next batch. By then Sample has turned Began into Stationary, so
    // it passes this test. Until then a primary finger also keeps button 0 held.
    if (ending && f->touch.phase == TouchPhase::Began) {
        s.deferred.push_back(e);  // a touch shows Began for one frame before it ends
        return;
    }
    f->touch.position = e.position;
    // Measured from the start of the frame, not from the last event: moves from x 10 to 14 and
    // then 20 in one frame give 10, not 6.
    f->touch.deltaPosition = e.position - f->frameStart;
    // A finger that went down in this frame keeps Began even if it also moves.
    if (ending) {
        f->touch.phase = e.phase;
    } else if (f->touch.phase != TouchPhase::Began) {
        // A report without movement leaves the finger stationary.
        bool moved = e.position.x != f->frameStart.x || e.position.y != f->frameStart.y;
        f->touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    if (s.primaryFinger == e.id) {
        s.mouse = e.position;
        if (ending) {
            s.primaryFinger.reset();
            Lift(0);
        }
    }
}

void Apply(const RawEvent& e) {
    State& s = S();
    switch (e.kind) {
        case Kind::ButtonDown:
            Press(static_cast<int>(e.id));
            break;
        case Kind::ButtonUp:
            Lift(static_cast<int>(e.id));
            break;
        case Kind::Move:
            s.mouse = e.position;
            break;
        case Kind::Scroll:
            // Events add up within the frame: 1 notch and then 2 read as 0.3.
            s.scroll += e.amount * kScrollPerNotch;
            break;
        case Kind::Finger:
            ApplyFinger(e);
            break;
        case Kind::ReleaseAll:
            // Buttons go first, so the Lift(0) that canceling the primary finger makes finds
            // nothing held. A finger that began in this same batch gets its cancel one frame
            // later, through `deferred`.
            for (int b = 0; b < kButtons; ++b) {
                Lift(b);
            }
            for (std::size_t i = 0; i < s.fingers.size(); ++i) {
                Finger& f = s.fingers[i];
                if (f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled) {
                    ApplyFinger({Kind::Finger, f.source, TouchPhase::Canceled, f.touch.position, 0.0f});
                }
            }
            break;
    }
}

void Push(RawEvent e) {
    S().queue.push_back(e);
}

bool ValidButton(int button) {
    return button >= 0 && button < kButtons;
}

// SDL's window coordinates (points, y down) to screen pixels (y up), mapped once: the view is the window's
// drawable area, so points scale to its pixels (more than one on a high-density display). Where the renderer
// letter-boxes a view held at another size, SDL has already mapped the point into that view.
Vector2 FromWindow(std::uint32_t windowId, int x, int y) {
    float sx = 1.0f;
    float sy = 1.0f;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int lw = 0;
        int lh = 0;
        SDL_Renderer* r = SDL_GetRenderer(w);
        if (r != nullptr) {
            SDL_RenderGetLogicalSize(r, &lw, &lh);
        }
        int ww = 0;
        int wh = 0;
        int pw = 0;
        int ph = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        // Without a renderer, or when its size cannot be read, pixels count as equal to points and
        // the scale stays 1.
        if (r == nullptr || SDL_GetRendererOutputSize(r, &pw, &ph) != 0) {
            pw = ww;
            ph = wh;
        }
        // A logical size means SDL has already scaled the point, and scaling again would misplace
        // it. Otherwise an 800x600 window with 1600x1200 output gives 2, so with a screen height
        // of 1200 the point (100, 50) becomes (200, 1100).
        if (lw == 0 && ww > 0 && wh > 0 && pw > 0 && ph > 0) {
            sx = static_cast<float>(pw) / static_cast<float>(ww);
            sy = static_cast<float>(ph) / static_cast<float>(wh);
        }
    }
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height()) - static_cast<float>(y) * sy};
}

// SDL numbers the middle button before the right one, so the values cannot just be shifted. Other
// buttons give -1, which the caller drops.
int FromSdlButton(std::uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && S().down[button];
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && S().held[button];
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && S().up[button];
}
Vector3 Input::mousePosition() {
    return {S().mouse.x, S().mouse.y, 0.0f};
}

// Includes touches that ended in this frame; they leave the list at the next Sample.
int Input::touchCount() {
    return static_cast<int>(S().fingers.size());
}

Touch Input::GetTouch(int index) {
    const auto& fingers = S().fingers;
    if (index < 0 || index >= static_cast<int>(fingers.size())) {
        return {};
    }
    return fingers[static_cast<std::size_t>(index)].touch;
}

float Input::GetAxis(std::string_view axisName) {
    if (axisName == "Mouse ScrollWheel") {
        return S().scroll;
    }
    Log::Error("Input axis '" + std::string(axisName) + "' is not set up");
    return 0.0f;
}

// With no query installed the pointer counts as not over the UI.
bool Input::IsPointerOverUi() {
    const auto& q = S().overUi;
    return q ? q() : false;
}

void Input::SetPointerOverUiQuery(std::function<bool()> query) {
    S().overUi = std::move(query);
}

void Input::QueueMouseButton(int button, bool down) {
    if (ValidButton(button)) {
        Push({down ? Kind::ButtonDown : Kind::ButtonUp, button, TouchPhase::Began, {}, 0.0f});
    }
}

void Input::QueueMouseMove(Vector2 position) {
    Push({Kind::Move, 0, TouchPhase::Began, position, 0.0f});
}

void Input::QueueScroll(float notches) {
    Push({Kind::Scroll, 0, TouchPhase::Began, {}, notches});
}

void Input::QueueTouch(std::int64_t finger, TouchPhase phase, Vector2 position) {
    // Stationary is not an event: Sample gives it to each finger still down at the start of a
    // frame.
    if (phase != TouchPhase::Stationary) {
        Push({Kind::Finger, finger, phase, position, 0.0f});
    }
}

void Input::QueueReleaseAll() {
    Push({Kind::ReleaseAll, 0, TouchPhase::Began, {}, 0.0f});
}

void Input::Queue(const InputEvent& event) {
    bool button = event.kind == Kind::ButtonDown || event.kind == Kind::ButtonUp;
    // The range applies to buttons only, since `id` is a source number for fingers and may be far
    // larger.
    if (!button || (event.id >= 0 && event.id < kButtons)) {
        Push(event);
    }
}

void Input::SetSampleHook(std::function<void(std::vector<InputEvent>& queued)> hook) {
    S().sampleHook = std::move(hook);
}

void Input::HandleSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = FromSdlButton(e.button.button);
            if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) {
                break;  // fingers arrive as finger events
            }
            // The click brings its own position, so the pointer is right even if no motion event
            // came before it.
            QueueMouseMove(FromWindow(e.button.windowID, e.button.x, e.button.y));
            QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) {
                QueueMouseMove(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                float notches = e.wheel.preciseY;
                // Flipped devices report the opposite sign; negating it keeps positive as away
                // from the player.
                QueueScroll(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are 0..1 over the window, y down.
            Vector2 p{e.tfinger.x * static_cast<float>(Screen::width()),
                      (1.0f - e.tfinger.y) * static_cast<float>(Screen::height())};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // Keeps equal finger ids on different touch devices apart: finger 1 is 1 on device 0
            // and 1000004 on device 1.
            QueueTouch(static_cast<std::int64_t>(e.tfinger.touchId) * 1000003 + e.tfinger.fingerId, phase, p);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                QueueReleaseAll();  // a pull must not stay stuck while another window has the mouse
            }
            break;
        default:
            break;
    }
}

void Input::PlayScript(InputScript script) {
    S().script = std::move(script);
    S().scriptFrame = 0;
}

// With a last frame of 3 this turns false after the fourth Sample, when `scriptFrame` is 4. An
// empty script has last frame -1 and never counts as playing.
bool Input::isScriptPlaying() {
    const State& s = S();
    return s.script && s.scriptFrame <= s.script->lastFrame();
}

// The order matters: script events must be queued before the hook sees them, and old touches and
// edges must be cleared before new events apply, or this frame's changes would be wiped.
void Input::Sample() {
    State& s = S();
    if (s.script) {
        s.script->Emit(s.scriptFrame++);
    }
    if (s.sampleHook) {
        s.sampleHook(s.queue);
    }
    // Each ended touch has been visible for its one frame by now; removing it here also frees its
    // finger number for this batch.
    std::erase_if(s.fingers, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (Finger& f : s.fingers) {
        f.touch.phase = TouchPhase::Stationary;
        f.touch.deltaPosition = {};
        f.frameStart = f.touch.position;
    }
    // Edges last one frame, while `held` carries over until a release.
    std::fill(std::begin(s.down), std::end(s.down), false);
    std::fill(std::begin(s.up), std::end(s.up), false);
    s.scroll = 0.0f;
    // Events held back from the last frame come first.
    s.work.clear();
    // The swap also leaves `deferred` empty for ends held back in this batch.
    s.work.swap(s.deferred);
    s.work.insert(s.work.end(), s.queue.begin(), s.queue.end());
    s.queue.clear();
    for (const RawEvent& e : s.work) {
        Apply(e);
    }
}

// Held buttons and touches vanish without an up edge or a Canceled phase, and the script, the
// sample hook and waiting events are dropped too.
void Input::Reset() {
    // The UI query goes too: it belongs to the application being ended.
    S() = State{};
}

}  // namespace krovnik::platform
