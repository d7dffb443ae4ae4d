#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/schedule/Routine.h"
#include "runtime/AutoService.h"

namespace krovnik {

namespace platform {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace platform

using AudioClips = std::vector<std::shared_ptr<platform::AudioClip>>;

// The game's sound service. Short sounds play on players taken from the "AudioPool" pool (at the main
// camera's position), each given back (deactivated) once its clip or the given duration is over, in game time.
// Music plays on the service's own looping source, changing tracks with a fade out and a fade in that run in
// real time, so they finish while the game is slowed or stopped.
//
// Random picks never repeat the pick before; a list with nothing else to pick plays that clip again, and an
// empty list plays nothing. A missing clip takes no player (it could never be given back).
class AudioUtility final : public AutoService<AudioUtility> {
public:
    static constexpr float MusicVolume = 1.0f;
    static constexpr std::string_view AudioObjectName = "AudioPool";

    // The service's object carries the music source.
    static void RequireComponents(platform::GameObject& obj);

    void PlayClip(const std::shared_ptr<platform::AudioClip>& clip, bool loop);
    // The player is given back after `duration` instead of the clip's length (unless looping).
    void PlayClip(const std::shared_ptr<platform::AudioClip>& clip, float duration, bool loop);
    // Takes the player only after `delay` seconds of game time.
    void PlayClipDelayed(std::shared_ptr<platform::AudioClip> clip, float delay);
    void PlayRandomClip(const AudioClips& clips);
    void PlayRandomClip(const AudioClips& clips, float duration);

    // Cross-fades `source` (none: the service's own) to `clip`; to none fades out and stops.
    void ChangeMusic(std::shared_ptr<platform::AudioClip> clip, platform::AudioSource* source);
    void ChangeMusicRandom(const AudioClips& clips, platform::AudioSource* source);
    // Plays random clips of the list on `source` one after another, for as long as the source exists.
    void PlayMusicSequential(AudioClips clips, platform::AudioSource* source);

    // The global volume of all sound: 0 / 1.
    static void Mute();
    static void UnMute();

protected:
    void Awake() override;

private:
    // A player of the pool, active at the camera's position, or none (the pool has logged why).
    platform::AudioSource* TakePlayer();
    void Play(platform::AudioSource& player, const std::shared_ptr<platform::AudioClip>& clip, bool loop,
              float duration);
    // Plays a random clip on a pooled player, given back after `duration` (none: the clip's length).
    void PlayRandom(const AudioClips& clips, const float* duration);
    static std::shared_ptr<platform::AudioClip> PickOther(const AudioClips& clips,
                                                          const std::shared_ptr<platform::AudioClip>& last);

    platform::Routine CrossFade(std::shared_ptr<platform::AudioClip> to, platform::Ref<platform::AudioSource> on);
    static platform::Routine Playlist(AudioClips clips, platform::Ref<platform::AudioSource> source);

    platform::Ref<platform::AudioSource> _music;
    std::shared_ptr<platform::AudioClip> _lastPlayedClip;
    std::shared_ptr<platform::AudioClip> _lastPlayedMusicClip;
};

}  // namespace krovnik
