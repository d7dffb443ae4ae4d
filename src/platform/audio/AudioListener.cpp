#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Engine.h"

namespace krovnik::platform {

namespace {

struct ListenerState {
    float volume = 1.0f;
    float groups[2] = {1.0f, 1.0f};
    std::uint64_t generation = 0;
};

float Clamped(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

ListenerState& S() {
    static ListenerState s;
    // A new engine starts at full volume: a muted test or session does not leak into the next.
    if (s.generation != Engine::generation()) {
        s = ListenerState{};
        s.generation = Engine::generation();
    }
    return s;
}

}  // namespace

float AudioListener::volume() {
    return S().volume;
}

void AudioListener::SetVolume(float volume) {
    S().volume = Clamped(volume);
}

float AudioListener::groupVolume(AudioGroup group) {
    return S().groups[group == AudioGroup::Music ? 1 : 0];
}

void AudioListener::SetGroupVolume(AudioGroup group, float volume) {
    S().groups[group == AudioGroup::Music ? 1 : 0] = Clamped(volume);
}

}  // namespace krovnik::platform
