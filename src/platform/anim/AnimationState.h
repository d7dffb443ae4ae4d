#pragma once

#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"

namespace krovnik::platform {

// One clip of an Animation component with its own clock. Only enabled states with a positive weight take
// part in Animation::Sample; the component advances enabled states itself each frame (game time × speed).
class AnimationState {
public:
    AnimationState(std::shared_ptr<AnimationClip> clip, std::string name)
        : _clip(std::move(clip)), _name(std::move(name)), _wrapMode(_clip->wrapMode()) {}

    const std::string& name() const { return _name; }
    const AnimationClip& clip() const { return *_clip; }
    const std::shared_ptr<AnimationClip>& clipAsset() const { return _clip; }

    // Seconds since the clip started; it may pass the length (the wrap mode decides what shows).
    float time() const { return _time; }
    void SetTime(float time) { _time = time; }
    float length() const { return _clip->length(); }
    float normalizedTime() const { return length() > 0.0f ? _time / length() : 1.0f; }
    float speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }
    float weight() const { return _weight; }
    void SetWeight(float weight) { _weight = weight; }
    WrapMode wrapMode() const { return _wrapMode; }
    void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

private:
    std::shared_ptr<AnimationClip> _clip;
    std::string _name;
    WrapMode _wrapMode;
    float _time = 0.0f;
    float _speed = 1.0f;
    float _weight = 1.0f;
    bool _enabled = false;
};

}  // namespace krovnik::platform
