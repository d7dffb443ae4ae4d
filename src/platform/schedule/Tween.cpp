/*
 * Moves objects over game time from a shared list of moves. MoveTo appends a move, Advance sets
 * positions and marks arrivals, and FireEndCallbacks sends the messages and erases finished moves.
 * Stop only flags a move, so it can be called from a callback while the list is being walked.
 */
#include "platform/schedule/Tween.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

void Tween::MoveTo(GameObject& target, Vector3 to, float seconds, Ease ease, GameObject* callbackObject,
                   std::string callback) {
    // The replaced tween ends where it is, without its callback, and the new one starts from that
    // position.
    Stop(target);
    s_moves.push_back({Ref<GameObject>(&target), target.transform().position(), to, Time::time(), seconds, ease,
                       Ref<GameObject>(callbackObject), std::move(callback), false, false});
}

bool Tween::IsMoving(const GameObject& target) {
    return std::any_of(s_moves.begin(), s_moves.end(),
                       [&](const Move& m) { return !m.done && !m.arrived && m.target.get() == &target; });
}

void Tween::Stop(const GameObject& target) {
    for (auto& m : s_moves) {
        if (m.target.get() == &target) {
            m.done = true;
        }
    }
}

void Tween::Advance() {
    for (Move& m : s_moves) {
        if (m.done || m.arrived) {
            continue;
        }
        GameObject* target = m.target.get();
        if (target == nullptr) {
            m.done = true;
            continue;
        }
        double elapsed = Time::time() - m.start;
        // Started at 10 with a duration of 2, a move has t = 0.25 at time 10.5. A duration of zero
        // or less arrives at the first Advance.
        float t = m.duration > 0.0f ? static_cast<float>(elapsed / m.duration) : 1.0f;
        if (t < 1.0f) {
            target->transform().SetPosition(Vector3::LerpUnclamped(m.from, m.to, Evaluate(m.ease, t)));
            continue;
        }
        target->transform().SetPosition(m.to);
        m.arrived = true;
    }
}

void Tween::FireEndCallbacks() {
    // A callback may start tweens (on the same object too): those are appended and wait for the next frame.
    std::size_t n = s_moves.size();
    for (std::size_t i = 0; i < n; ++i) {
        Move& m = s_moves[i];
        if (m.done || !m.arrived) {
            continue;
        }
        // The move is finished and its callback taken out before the message goes, because a tween
        // started there may reallocate s_moves and leave m dangling.
        m.done = true;
        GameObject* cbObject = m.callbackObject.get();
        std::string callback = std::move(m.callback);
        if (cbObject != nullptr && !callback.empty()) {
            cbObject->SendMessage(callback);
        }
    }
    std::erase_if(s_moves, [](const Move& m) { return m.done; });
}

void Tween::Reset() {
    s_moves.clear();
}

}  // namespace krovnik::platform
