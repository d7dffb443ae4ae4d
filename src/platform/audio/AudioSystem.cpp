/*
 * Keeps the list of playing sources in step with a sound backend. Started gives a source a voice
 * and lists it, Stopped takes both away, and Sync drops sources that have ended and sends on
 * changed volumes; it runs at the end of a frame and before the list is handed out. Whether a
 * source has ended is asked of the source, not of the backend, so a silent backend changes nothing
 * in the timing.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace krovnik::platform {

float AudioSystem::AudibleVolume(const AudioSource& source) {
    // NaN and infinity count as 0, since std::clamp would let a NaN through. A Volume of 1.5
    // counts as 1.
    float volume = std::isfinite(source.Volume) ? std::clamp(source.Volume, 0.0f, 1.0f) : 0.0f;
    return volume * AudioListener::groupVolume(source.Group) * AudioListener::volume();
}

AudioSystem::AudioSystem(bool silent) {
    if (!silent) {
        std::string error;
        _backend = AudioBackend::OpenMixer(error);
        if (!_backend) {
            Log::Warning("No sound: the sound device cannot be opened (" + error + ")");
        }
    }
    if (!_backend) {
        _backend = AudioBackend::Silent();
    }
    s_current = this;
}

AudioSystem::~AudioSystem() {
    // Sources outlive the device (scenes are torn down later): they keep time, silently.
    for (AudioSource* source : _playing) {
        _backend->Stop(source->_voice);
        source->_voice = 0;
    }
    _playing.clear();
    // A newer system may have taken over since; its pointer must stay.
    if (s_current == this) {
        s_current = nullptr;
    }
}

const std::vector<AudioSource*>& AudioSystem::playingSources() {
    Sync();
    return _playing;
}

void AudioSystem::DetachFromDevice() {
    if (!_backend->silent()) {
        (void)_backend.release();  // left as it is: closing it would talk to the parent's device
        _backend = AudioBackend::Silent();
    }
}

void AudioSystem::EndFrame() {
    _backend->Update();
    Sync();
}

void AudioSystem::Started(AudioSource& source) {
    // A source started again while still listed keeps its place and only gets a new voice.
    if (std::find(_playing.begin(), _playing.end(), &source) == _playing.end()) {
        _playing.push_back(&source);
    }
    source._sentVolume = AudibleVolume(source);
    source._voice = _backend->Start(*source._playing, source.Loop, source._sentVolume);
}

void AudioSystem::Stopped(AudioSource& source) {
    _backend->Stop(source._voice);
    std::erase(_playing, &source);
}

void AudioSystem::Sync() {
    std::erase_if(_playing, [this](AudioSource* source) {
        if (!source->isPlaying()) {
            _backend->Stop(source->_voice);
            source->_voice = 0;
            source->_isPlaying = false;
            source->_playing = nullptr;
            return true;
        }
        // A looping source counts from the start of its current pass, so that turning Loop off lets the
        // pass finish.
        double length = source->_playing->length();
        double elapsed = source->Elapsed();
        if (source->Loop && length > 0.0 && elapsed >= length) {
            // With a length of 2 and 5 elapsed, the start moves on by floor(5 / 2) * 2 = 4, which
            // leaves 1 into the third pass.
            source->_startTime += std::floor(elapsed / length) * length;
        }
        float volume = AudibleVolume(*source);
        if (volume != source->_sentVolume) {
            source->_sentVolume = volume;
            _backend->SetVolume(source->_voice, volume);
        }
        return false;
    });
}

}  // namespace krovnik::platform
