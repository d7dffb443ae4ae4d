#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"

namespace krovnik::platform {

namespace {

struct ListenerState {
    float volume = 1.0f;
    std::uint64_t generation = 0;
};

ListenerState& S() {
    static ListenerState s;
    // A new engine starts at full volume: a muted test or session does not leak into the next.
    if (s.generation != Engine::generation()) {
        s = {1.0f, Engine::generation()};
    }
    return s;
}

}  // namespace

float AudioListener::volume() {
    return S().volume;
}

void AudioListener::SetVolume(float volume) {
    S().volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

}  // namespace krovnik::platform
