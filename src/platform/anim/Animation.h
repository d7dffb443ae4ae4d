#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationState.h"
#include "platform/core/Behaviour.h"

namespace krovnik::platform {

template <class T>
class Fields;

// Plays clips on its object and the objects below it, one state per clip (named after the clip). Playing
// states advance by game time after every Update (so a behaviour's Update may step them by hand first:
// enable, set the time, Sample, disable). A state in WrapMode::Once ends at its length, holding the last
// pose, and is then disabled and rewound.
class Animation final : public Behaviour {
public:
    Animation() = default;

    std::shared_ptr<AnimationClip> Clip;                // the default clip
    std::vector<std::shared_ptr<AnimationClip>> Clips;  // every clip it can play (Clip is added if missing)
    bool PlayAutomatically = true;                      // play Clip whenever enabled

    static void Describe(Fields<Animation>& f);

    // The state of the clip of that name, or nullptr.
    AnimationState* GetState(std::string_view name);
    AnimationState* operator[](std::string_view name) { return GetState(name); }
    int GetClipCount();
    // Adds (or replaces) the state `name` for `clip`.
    void AddClip(std::shared_ptr<AnimationClip> clip, std::string name);

    // Plays the default clip / the named one and stops the others. A state that plays already goes on
    // without rewinding. False (nothing changes) when there is no such clip.
    bool Play();
    bool Play(std::string_view name);
    // Stops and rewinds every state / the named one.
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying();
    bool IsPlaying(std::string_view name);

    // Applies the pose of the enabled states at their current times, weighted: weights summing to 1 or
    // more are averaged; less than 1 blends with the current values.
    void Sample();

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void EnsureStates();

    struct Blend {
        const AnimationCurve* curve;  // path and property
        float sum;
        float weight;
    };
    std::vector<std::unique_ptr<AnimationState>> _states;
    std::vector<Blend> _blend;  // reused by Sample
    bool _statesBuilt = false;
};

}  // namespace krovnik::platform
