#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Vector.h"

union SDL_Event;

namespace krovnik::platform {

class InputScript;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen in this frame. Positions in screen pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Canceled;
};

// One raw input event as queued for the next frame; recordings store these. `id` is the button (0 left, 1 right,
// 2 middle) or the finger's source number; `amount` the scroll notches.
struct InputEvent {
    enum class Kind { ButtonDown, ButtonUp, Move, Scroll, Finger, ReleaseAll };
    Kind kind = Kind::Move;
    std::int64_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    float amount = 0.0f;
};

// What the player does with pointer, fingers and wheel, as seen in this frame.
//
// Input is sampled once, at the start of each frame, from the events that arrived since (SDL events from the
// window, or a script in tests and headless runs); it does not change during the frame. Mouse button 0 is the
// primary pointer: the left button, or a finger that touches while no finger drives the pointer. A finger's
// Began and its Ended fall in different frames. Buttons: 0 left, 1 right, 2 middle.
class Input {
public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Screen pixels, origin bottom-left, z = 0; follows the primary finger while it touches.
    static Vector3 mousePosition();

    static int touchCount();
    // Touches in the order they began; an index out of range gives a Canceled touch.
    static Touch GetTouch(int index);

    // "Mouse ScrollWheel": wheel movement of this frame, 0.1 per notch, positive away from the player.
    // Unknown axis names are logged and read 0.
    static float GetAxis(std::string_view axisName);

    // Whether the pointer is over a UI element, as answered by the function the UI layer installs.
    static bool IsPointerOverUi();
    static void SetPointerOverUiQuery(std::function<bool()> query);

    // The window's events: mouse, wheel, SDL finger events, focus loss (which releases everything).
    static void HandleSdlEvent(const SDL_Event& event);

    // Raw input, applied at the start of the next frame. Positions in screen pixels, origin bottom-left.
    static void QueueMouseButton(int button, bool down);
    static void QueueMouseMove(Vector2 position);
    static void QueueScroll(float notches);
    static void QueueTouch(std::int64_t finger, TouchPhase phase, Vector2 position);
    // Lets go of every button and cancels every touch (the window lost focus).
    static void QueueReleaseAll();
    // Any raw event; buttons out of range are dropped.
    static void Queue(const InputEvent& event);

    // Runs at every sampling, once the script's and the window's events of the frame are queued and before any
    // applies: a recorder reads them, a replay replaces them. An empty function (or Reset) removes it.
    static void SetSampleHook(std::function<void(std::vector<InputEvent>& queued)> hook);

    // Plays `script` from the next frame on (its frame 0), replacing one that plays.
    static void PlayScript(InputScript script);
    static bool isScriptPlaying();

    // Engine internals: called by the input system.
    static void Sample();
    static void Reset();
};

}  // namespace krovnik::platform
