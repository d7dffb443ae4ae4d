#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace krovnik::platform {

class AudioSource;

// The sound device for the engine's sources. Silent in headless mode and whenever the device cannot be opened
// (a warning says why); the timing of sources is the same either way. At the end of each frame it stops the
// voices of sources that ended and passes on volume changes.
class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(bool silent);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of the running application, or nullptr (sources then only keep time).
    static AudioSystem* current() { return s_current; }
    bool silent() const { return _backend->silent(); }

    // What the source is heard at: its volume x its group's x the global one.
    static float AudibleVolume(const AudioSource& source);

    // The sources playing now, in the order they started.
    const std::vector<AudioSource*>& playingSources();

    void EndFrame() override;
    // For a forked copy of the program: goes silent without closing the sound device, which is the parent's
    // (its mixer thread did not come along, and its locks may be held for ever).
    void DetachFromDevice();

private:
    friend class AudioSource;
    void Started(AudioSource& source);
    void Stopped(AudioSource& source);
    void Sync();

    static inline AudioSystem* s_current = nullptr;
    std::unique_ptr<AudioBackend> _backend;
    std::vector<AudioSource*> _playing;
};

}  // namespace krovnik::platform
