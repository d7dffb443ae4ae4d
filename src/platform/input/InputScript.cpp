/*
 * Builds a list of input events and plays it into Input's queue one frame at a time. The builder
 * methods break gestures into single events, pass them to Add and return the script for chaining.
 * Calls may come in any frame order because Add keeps the list sorted, which the searches in Emit
 * and lastFrame rely on.
 */
#include "platform/input/InputScript.h"

#include <algorithm>

namespace krovnik::platform {

namespace {

// Zero steps give t = 1, so a drag within one frame lands on its target instead of dividing by
// zero.
Vector2 Lerp(Vector2 a, Vector2 b, int step, int steps) {
    float t = steps > 0 ? static_cast<float>(step) / static_cast<float>(steps) : 1.0f;
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

}  // namespace

InputScript& InputScript::Add(Event e) {
    // Kept in frame order; events of one frame stay in the order they were added.
    auto at = std::upper_bound(_events.begin(), _events.end(), e.frame,
                               [](int frame, const Event& other) { return frame < other.frame; });
    _events.insert(at, e);
    return *this;
}

// The move goes first so the pointer is in place when the button goes down; Emit passes no
// position with a button event.
InputScript& InputScript::Press(int frame, Vector2 at, int button) {
    Add({frame, Kind::Move, 0, false, TouchPhase::Began, at, 0.0f});
    return Add({frame, Kind::Button, button, true, TouchPhase::Began, at, 0.0f});
}

InputScript& InputScript::Move(int frame, Vector2 to) {
    return Add({frame, Kind::Move, 0, false, {}, to, 0.0f});
}

InputScript& InputScript::Release(int frame, Vector2 at, int button) {
    Add({frame, Kind::Move, 0, false, TouchPhase::Began, at, 0.0f});
    return Add({frame, Kind::Button, button, false, TouchPhase::Began, at, 0.0f});
}

// Spans two frames so that the button reads as held for one frame before it comes up.
InputScript& InputScript::Tap(int frame, Vector2 at) {
    return Press(frame, at).Release(frame + 1, at);
}

// Adds moves only; Press and Release are separate calls. Both ends are included: x from 0 to 100
// over frames 2 to 6 gives 0, 25, 50, 75, 100.
InputScript& InputScript::Drag(int fromFrame, int toFrame, Vector2 from, Vector2 to) {
    for (int f = fromFrame; f <= toFrame; ++f) {
        Move(f, Lerp(from, to, f - fromFrame, toFrame - fromFrame));
    }
    return *this;
}

InputScript& InputScript::Scroll(int frame, float notches) {
    return Add({frame, Kind::Scroll, 0, false, {}, {}, notches});
}

InputScript& InputScript::TouchDown(int frame, int finger, Vector2 at) {
    return Add({frame, Kind::Touch, finger, true, TouchPhase::Began, at, 0.0f});
}

InputScript& InputScript::TouchMove(int frame, int finger, Vector2 to) {
    return Add({frame, Kind::Touch, finger, true, TouchPhase::Moved, to, 0.0f});
}

InputScript& InputScript::TouchDrag(int fromFrame, int toFrame, int finger, Vector2 from, Vector2 to) {
    for (int f = fromFrame; f <= toFrame; ++f) {
        TouchMove(f, finger, Lerp(from, to, f - fromFrame, toFrame - fromFrame));
    }
    return *this;
}

InputScript& InputScript::TouchUp(int frame, int finger, Vector2 at) {
    return Add({frame, Kind::Touch, finger, false, TouchPhase::Ended, at, 0.0f});
}

InputScript& InputScript::TouchCancel(int frame, int finger, Vector2 at) {
    return Add({frame, Kind::Touch, finger, false, TouchPhase::Canceled, at, 0.0f});
}

// With center x 300, distance 100 to 200 and frames 0 to 2, the fingers stand at 250 and 350, then
// 225 and 375, then 200 and 400, and lift in frame 3. Equal frames skip the loop, and with it the
// division by zero.
InputScript& InputScript::Pinch(int fromFrame, int toFrame, Vector2 center, float fromDistance, float toDistance) {
    auto at = [&](int finger, float distance) {
        float half = distance * 0.5f;
        return Vector2{finger == 0 ? center.x - half : center.x + half, center.y};
    };
    TouchDown(fromFrame, 0, at(0, fromDistance));
    TouchDown(fromFrame, 1, at(1, fromDistance));
    for (int f = fromFrame + 1; f <= toFrame; ++f) {
        float t = static_cast<float>(f - fromFrame) / static_cast<float>(toFrame - fromFrame);
        float d = fromDistance + (toDistance - fromDistance) * t;
        TouchMove(f, 0, at(0, d));
        TouchMove(f, 1, at(1, d));
    }
    TouchUp(toFrame + 1, 0, at(0, toDistance));
    return TouchUp(toFrame + 1, 1, at(1, toDistance));
}

int InputScript::lastFrame() const {
    return _events.empty() ? -1 : _events.back().frame;
}

// Finds the first event of the frame by binary search; a frame without events queues nothing. The
// script itself is unchanged, so a frame can be emitted again.
void InputScript::Emit(int frame) const {
    auto it =
        std::lower_bound(_events.begin(), _events.end(), frame, [](const Event& e, int f) { return e.frame < f; });
    for (; it != _events.end() && it->frame == frame; ++it) {
        switch (it->kind) {
            case Kind::Button:
                Input::QueueMouseButton(it->id, it->down);
                break;
            case Kind::Move:
                Input::QueueMouseMove(it->at);
                break;
            case Kind::Scroll:
                Input::QueueScroll(it->amount);
                break;
            case Kind::Touch:
                Input::QueueTouch(it->id, it->phase, it->at);
                break;
        }
    }
}

}  // namespace krovnik::platform
