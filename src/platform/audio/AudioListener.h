#pragma once

namespace krovnik::platform {

// What a source plays, for the player's separate music and sound volumes.
enum class AudioGroup { Sound, Music };

// The global volume of all sound, from 0 (silent) to 1, and under it one volume per group. A source is heard
// at its own volume x its group's x the global one. All start at 1 with every new engine.
class AudioListener {
public:
    static float volume();
    // Clamped to [0, 1].
    static void SetVolume(float volume);
    static float groupVolume(AudioGroup group);
    // Clamped to [0, 1].
    static void SetGroupVolume(AudioGroup group, float volume);
};

}  // namespace krovnik::platform
