/*
 * Plays short sounds on pooled players and fades or sequences music on longer-lived sources. A
 * sound request takes a player from the pool, sets its clip and, unless it loops, schedules its
 * return through AppRuntime. Music changes run as routines on this service, moving the volume a
 * little each frame. Random choices go through one picker, with separate memories for sounds, for
 * music changes and for each playlist. Sources and objects can be destroyed during a wait, so
 * delayed code holds them by Ref and tests them again before use.
 */
#include "runtime/AudioUtility.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/schedule/Waits.h"
#include "runtime/AppRuntime.h"
#include "runtime/ExtensionMethods.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using platform::AudioClip;
using platform::AudioSource;
using platform::GameObject;
using platform::Ref;
using platform::Routine;

// An audio source already on the object is kept with its settings; one is added only if there is
// none.
void AudioUtility::RequireComponents(GameObject& obj) {
    if (obj.GetComponent<AudioSource>() == nullptr) {
        obj.AddComponent<AudioSource>();
    }
}

void AudioUtility::Awake() {
    _music = GetComponent<AudioSource>();
    if (_music) {
        _music->Loop = true;
        _music->Group = platform::AudioGroup::Music;
    }
}

AudioSource* AudioUtility::TakePlayer() {
    // Without a main camera the player is placed at the default position.
    platform::Vector3 position{};
    if (platform::Camera* camera = platform::Camera::main()) {
        position = camera->transform().position();
    }
    ObjectPooler* pool = ObjectPooler::Instance.get();
    if (pool == nullptr) {
        platform::Log::Error("Object '" + std::string(AudioObjectName) + "' is not assigned in ObjectPooler");
        return nullptr;
    }
    GameObject* player = nullptr;
    pool->Instantiate(AudioObjectName, position, player);
    if (player == nullptr) {
        return nullptr;
    }
    auto* source = player->GetComponent<AudioSource>();
    if (source == nullptr) {
        platform::Log::Error("The template of '" + std::string(AudioObjectName) + "' has no audio source");
        // A player without a source can't play, and nothing later would give it back, so it is
        // returned to the pool here.
        player->SetActive(false);
    }
    return source;
}

void AudioUtility::Play(AudioSource& player, const std::shared_ptr<AudioClip>& clip, bool loop, float duration) {
    player.Clip = clip;
    player.Loop = loop;
    player.Play();
    // A looping player gets no scheduled return and stays active until something else deactivates
    // it.
    if (loop) {
        return;
    }
    // A Ref, not a plain pointer, because the object may be destroyed before the delay is over.
    Ref<GameObject> object = &player.gameObject();
    AppRuntime::Invoke(
        [object] {
            if (object) {
                // No clip left on a free player: playing on enable must not replay it when it is taken again.
                if (auto* source = object->GetComponent<AudioSource>()) {
                    source->Clip = nullptr;
                }
                object->SetActive(false);
            }
        },
        duration);
}

void AudioUtility::PlayClip(const std::shared_ptr<AudioClip>& clip, bool loop) {
    // The clip's own length becomes the time until return; with loop set, that time is not used.
    if (clip) {
        PlayClip(clip, clip->length(), loop);
    }
}

void AudioUtility::PlayClip(const std::shared_ptr<AudioClip>& clip, float duration, bool loop) {
    if (!clip) {
        return;
    }
    if (AudioSource* player = TakePlayer()) {
        Play(*player, clip, loop, duration);
    }
}

void AudioUtility::PlayClipDelayed(std::shared_ptr<AudioClip> clip, float delay) {
    // The capture shares ownership of the clip through the delay, but only watches the service,
    // whose end silently drops the sound.
    Ref<AudioUtility> self = this;
    AppRuntime::Invoke(
        [self, clip = std::move(clip)] {
            if (self) {
                self->PlayClip(clip, false);
            }
        },
        delay);
}

// With clips A and B and last A, it draws until B comes up. With only A in the list and last A, it
// returns A at once. When last is null, null entries count as the repeat and are drawn again, so a
// first pick is a real clip if the list has one.
std::shared_ptr<AudioClip> AudioUtility::PickOther(const AudioClips& clips, const std::shared_ptr<AudioClip>& last) {
    // Drawing until the pick differs would never end on a list with nothing else in it.
    bool other = std::any_of(clips.begin(), clips.end(), [&](const auto& c) { return c != last; });
    if (!other) {
        return clips.empty() ? nullptr : last;
    }
    std::shared_ptr<AudioClip> pick;
    do {
        pick = ExtensionMethods::RandomObject(clips);
    } while (pick == last);
    return pick;
}

void AudioUtility::PlayRandomClip(const AudioClips& clips) {
    PlayRandom(clips, nullptr);
}

void AudioUtility::PlayRandomClip(const AudioClips& clips, float duration) {
    // The pointer to the parameter is valid only during this call, which is enough because
    // PlayRandom reads it before returning.
    PlayRandom(clips, &duration);
}

void AudioUtility::PlayRandom(const AudioClips& clips, const float* duration) {
    AudioSource* player = TakePlayer();
    if (player == nullptr) {
        return;
    }
    // The player is already taken here, so the path without a clip must deactivate it. The last
    // clip is remembered only once there is both a player and a clip, so a failed request leaves
    // the no-repeat rule as it was.
    std::shared_ptr<AudioClip> clip = PickOther(clips, _lastPlayedClip);
    if (!clip) {
        player->gameObject().SetActive(false);
        return;
    }
    _lastPlayedClip = clip;
    Play(*player, clip, false, duration != nullptr ? *duration : clip->length());
}

void AudioUtility::ChangeMusic(std::shared_ptr<AudioClip> clip, AudioSource* source) {
    StartRoutine(CrossFade(std::move(clip), source));
}

void AudioUtility::ChangeMusicRandom(const AudioClips& clips, AudioSource* source) {
    if (clips.empty()) {
        return;
    }
    // The pick is remembered when requested, before the fade has brought it in.
    _lastPlayedMusicClip = PickOther(clips, _lastPlayedMusicClip);
    ChangeMusic(_lastPlayedMusicClip, source);
}

void AudioUtility::PlayMusicSequential(AudioClips clips, AudioSource* source) {
    if (source == nullptr) {
        platform::Log::Error("PlayMusicSequential needs an audio source");
        return;
    }
    StartRoutine(Playlist(std::move(clips), source));
}

void AudioUtility::Mute() {
    platform::AudioListener::SetVolume(0.0f);
}

// Sets full volume whatever the level was before muting.
void AudioUtility::UnMute() {
    platform::AudioListener::SetVolume(1.0f);
}

// Levels follow real frame time, so a fade takes about a second whatever the time scale.
Routine AudioUtility::CrossFade(std::shared_ptr<AudioClip> to, Ref<AudioSource> on) {
    Ref<AudioSource> source = on ? on : _music;
    if (!source) {
        co_return;
    }
    // Whatever source plays music follows the player's music volume.
    source->Group = platform::AudioGroup::Music;
    float level = MusicVolume;
    // With frames of 0.25 s the fade out sets 1, 0.75, 0.5 and 0.25, then ends. A source without a
    // clip skips this and starts the new track's fade in directly.
    if (source->Clip) {
        while (level > 0.0f) {
            source->Volume = level;
            level -= platform::Time::unscaledDeltaTime();
            co_await platform::NextFrame{};
            // The source may have been destroyed while the routine was suspended, so it is tested
            // after each wait and before the next access.
            if (!source) {
                co_return;
            }
        }
    }
    source->Clip = to;
    // The old clip is already faded and removed, so a null target only has to stop the source.
    if (!to) {
        source->Stop();
        co_return;
    }
    level = 0.0f;
    if (!source->isPlaying()) {
        source->Play();
    }
    while (level < 1.0f) {
        source->Volume = level;
        level += platform::Time::unscaledDeltaTime();
        co_await platform::NextFrame{};
        if (!source) {
            co_return;
        }
    }
    // The loop leaves before writing its last level (0.75 with frames of 0.25 s), so the final
    // volume is set here.
    source->Volume = MusicVolume;
}

// The routine owns its copy of the list, so the caller may change or drop the original. The last
// pick is local, so playlists on different sources don't affect each other.
Routine AudioUtility::Playlist(AudioClips clips, Ref<AudioSource> source) {
    std::shared_ptr<AudioClip> last;
    if (source) {
        source->Group = platform::AudioGroup::Music;
    }
    // Ends with its source; a list without clips has nothing to play.
    while (source && !clips.empty()) {
        if (!source->isPlaying()) {
            last = PickOther(clips, last);
            source->Clip = last;
            source->Play();
        }
        // The source is polled ten times per second of game time, so the next clip starts up to
        // about 0.1 s after the previous one ends.
        co_await platform::WaitForSeconds{0.1f};
    }
}

}  // namespace krovnik
