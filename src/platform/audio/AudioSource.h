#pragma once

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Behaviour.h"

namespace krovnik::platform {

class AudioClip;
template <class T>
class Fields;

// Plays one clip at a time. Its clock is real time (the time scale does not slow sound): a clip that is not
// looping stops playing once its length has passed. Changing Clip while playing stops the old sound, so
// isPlaying is false until Play. Disabling or deactivating the source stops it.
class AudioSource final : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    std::shared_ptr<AudioClip> Clip;
    bool Loop = false;
    float Volume = 1.0f;  // 0 to 1, times the listener's group and global volumes
    AudioGroup Group = AudioGroup::Sound;
    bool PlayOnAwake = true;  // play Clip whenever the source is enabled

    static void Describe(Fields<AudioSource>& f);

    // Plays Clip from its start (restarting it if it plays). Does nothing without a clip; refused with a
    // warning while the source is not active and enabled.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip (within the current pass when looping); 0 when not playing.
    float time() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    double Elapsed() const;

    std::shared_ptr<AudioClip> _playing;  // the clip that Play started
    double _startTime = 0.0;              // unscaled time of the current pass
    AudioBackend::Voice _voice = 0;
    float _sentVolume = -1.0f;
    bool _isPlaying = false;
};

}  // namespace krovnik::platform
