#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace krovnik::platform {

class AudioClip;

// Where the sound goes. The audio system keeps the time of every source itself, so what plays and when it ends
// is the same whether a device plays it or not.
class AudioBackend {
public:
    using Voice = std::uint64_t;  // 0: none

    virtual ~AudioBackend() = default;
    virtual bool silent() const = 0;
    // Starts `clip` at `volume` (0 to 1); a voice that is no longer wanted is stopped with Stop.
    virtual Voice Start(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(Voice voice) = 0;
    virtual void SetVolume(Voice voice, float volume) = 0;
    // Once a frame: voices whose sound was still being decoded start when it is ready.
    virtual void Update() {}

    // No device: every voice is silent.
    static std::unique_ptr<AudioBackend> Silent();
    // The SDL_mixer device, or nullptr with `error` set when it cannot be opened.
    static std::unique_ptr<AudioBackend> OpenMixer(std::string& error);
};

}  // namespace krovnik::platform
