#pragma once

#include <memory>
#include <string_view>

#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/EnumNames.h"

namespace krovnik::platform {

template <class T>
class Fields;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
template <>
struct EnumNames<AnimatorUpdateMode> {
    static constexpr EnumName<AnimatorUpdateMode> table[] = {{"Normal", AnimatorUpdateMode::Normal},
                                                             {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}};
};

// Plays the clips of its controller on its object and the objects below it: the default clip from the start
// whenever it is enabled, then whatever Play names. A clip that does not loop holds its last pose.
class Animator final : public Behaviour {
public:
    Animator() = default;

    std::shared_ptr<RuntimeAnimatorController> Controller;
    float Speed = 1.0f;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;  // game time, or real time

    static void Describe(Fields<Animator>& f);

    RuntimeAnimatorController* runtimeAnimatorController() const { return Controller.get(); }
    // Replaces the controller and starts its default clip.
    void SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller);

    // Plays the controller's clip of that name from `normalizedTime` (0: its start). False if there is none.
    bool Play(std::string_view clipName, float normalizedTime = 0.0f);
    // nullptr when the controller has no clips.
    const AnimationClip* currentClip() const { return _current; }
    // Seconds since the current clip started.
    float currentTime() const { return _time; }

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Apply();

    const AnimationClip* _current = nullptr;
    std::shared_ptr<RuntimeAnimatorController> _playing;  // keeps _current alive
    float _time = 0.0f;
};

}  // namespace krovnik::platform
