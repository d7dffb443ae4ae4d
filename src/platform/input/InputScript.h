#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Vector.h"
#include "platform/input/Input.h"

namespace krovnik::platform {

// Scripted input for tests and headless runs: presses, drags, pinches and releases at given frames (0 = the
// first frame after Input::PlayScript) and screen points (pixels, origin bottom-left). Press, Move and
// Release drive the mouse (button 0); the Touch calls drive fingers by the script's own finger numbers.
class InputScript {
public:
    InputScript& Press(int frame, Vector2 at, int button = 0);
    InputScript& Move(int frame, Vector2 to);
    InputScript& Release(int frame, Vector2 at, int button = 0);
    // Press at `frame`, release at the next frame.
    InputScript& Tap(int frame, Vector2 at);
    // Moves the mouse in equal steps, one per frame, reaching `to` at `toFrame`.
    InputScript& Drag(int fromFrame, int toFrame, Vector2 from, Vector2 to);
    InputScript& Scroll(int frame, float notches);

    InputScript& TouchDown(int frame, int finger, Vector2 at);
    InputScript& TouchMove(int frame, int finger, Vector2 to);
    InputScript& TouchDrag(int fromFrame, int toFrame, int finger, Vector2 from, Vector2 to);
    InputScript& TouchUp(int frame, int finger, Vector2 at);
    InputScript& TouchCancel(int frame, int finger, Vector2 at);
    // Two fingers (numbers 0 and 1, horizontally about `center`) go down at `fromFrame`, move each frame from
    // `fromDistance` apart to `toDistance` apart at `toFrame`, and lift at the frame after.
    InputScript& Pinch(int fromFrame, int toFrame, Vector2 center, float fromDistance, float toDistance);

    // The last frame with an event, or -1 for an empty script.
    int lastFrame() const;
    // Queues the events of `frame` into Input.
    void Emit(int frame) const;

private:
    enum class Kind { Button, Move, Scroll, Touch };
    struct Event {
        int frame;
        Kind kind;
        int id;
        bool down;
        TouchPhase phase;
        Vector2 at;
        float amount;
    };
    InputScript& Add(Event e);
    std::vector<Event> _events;
};

}  // namespace krovnik::platform
