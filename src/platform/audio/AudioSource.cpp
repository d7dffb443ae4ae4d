/*
 * Keeps a source's playing state by the clock: Play notes the clip and the start time and tells
 * the audio system, if there is one, and position and end are worked out from the elapsed time
 * when asked. `_isPlaying` therefore only says that a clip was started and may stay true past its
 * end; isPlaying() gives the real answer.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

template <>
struct EnumNames<AudioGroup> {
    static constexpr EnumName<AudioGroup> table[] = {{"Sound", AudioGroup::Sound}, {"Music", AudioGroup::Music}};
};

AudioSource::~AudioSource() {
    if (_isPlaying) {
        Stop();
    }
}

void AudioSource::Describe(Fields<AudioSource>& f) {
    f("Clip", &AudioSource::Clip);
    f("Loop", &AudioSource::Loop);
    f("Volume", &AudioSource::Volume).Range(kFractions);
    f("Group", &AudioSource::Group);
    f("PlayOnAwake", &AudioSource::PlayOnAwake);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source on '" + name() + "'");
        return;
    }
    if (_isPlaying) {
        Stop();
    }
    if (!Clip) {
        return;
    }
    _playing = Clip;
    _startTime = Time::unscaledTime();
    _isPlaying = true;
    if (AudioSystem* system = AudioSystem::current()) {
        system->Started(*this);
    }
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::current()) {
        // Told before the fields are reset, so the system still sees the voice and clip being
        // stopped.
        system->Stopped(*this);
    }
    _voice = 0;
    _isPlaying = false;
    _playing = nullptr;
}

double AudioSource::Elapsed() const {
    return Time::unscaledTime() - _startTime;
}

bool AudioSource::isPlaying() const {
    // Play keeps its own pointer to the clip, so a changed Clip shows up here as a mismatch.
    if (!_isPlaying || _playing != Clip) {
        return false;
    }
    return Loop || Elapsed() < static_cast<double>(_playing->length());
}

float AudioSource::time() const {
    if (!isPlaying()) {
        return 0.0f;
    }
    double elapsed = Elapsed();
    double length = _playing->length();
    if (Loop && length > 0.0) {
        // A 2 s loop after 5.5 s is 1.5 s into its pass. A clip of zero length skips this division
        // and ends up at 0 through the min below.
        elapsed = std::fmod(elapsed, length);
    }
    return static_cast<float>(std::min(elapsed, length));
}

void AudioSource::OnEnable() {
    if (PlayOnAwake && Clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    if (_isPlaying) {
        Stop();
    }
}

}  // namespace krovnik::platform
