#pragma once

namespace krovnik::platform {

// The global volume of all sound, from 0 (silent) to 1. It starts at 1 with every new engine.
class AudioListener {
public:
    static float volume();
    // Clamped to [0, 1].
    static void SetVolume(float volume);
};

}  // namespace krovnik::platform
