#pragma once

#include <cstdint>

#include "platform/core/Engine.h"

namespace krovnik {

// Static state that belongs to one run of the engine: it starts afresh when a new engine is made (tests
// make one per case), so nothing points into a torn-down scene. `State` must be a distinct type per owner.
template <class State>
State& RunState() {
    static State state;
    static std::uint64_t run = 0;
    if (run != platform::Engine::generation()) {
        state = State{};
        run = platform::Engine::generation();
    }
    return state;
}

}  // namespace krovnik
