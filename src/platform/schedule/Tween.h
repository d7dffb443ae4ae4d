#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector.h"
#include "platform/schedule/Ease.h"

namespace krovnik::platform {

class GameObject;

// Moves objects along ease curves on game time. One move tween per object: a new one replaces the running one.
class Tween {
public:
    // Moves `target` to the world point `to` in `seconds`; at the end sends `callback` by name to
    // `callbackObject` (if it still exists; an empty name sends nothing).
    static void MoveTo(GameObject& target, Vector3 to, float seconds, Ease ease, GameObject* callbackObject = nullptr,
                       std::string callback = {});
    static bool IsMoving(const GameObject& target);
    static void Stop(const GameObject& target);

    // Engine internals. Advance moves every tween to the current game time (after Update, so that LateUpdate
    // sees the frame's final positions); FireEndCallbacks then sends the callbacks of those that arrived
    // (after the routines). A tween that arrived is no longer moving; stopping it drops its callback.
    static void Advance();
    static void FireEndCallbacks();
    static void Reset();

private:
    struct Move {
        Ref<GameObject> target;
        Vector3 from;
        Vector3 to;
        double start;
        float duration;
        Ease ease;
        Ref<GameObject> callbackObject;
        std::string callback;
        bool done;
        bool arrived;  // at its target, its callback not yet sent
    };
    static inline std::vector<Move> s_moves;
};

}  // namespace krovnik::platform
