#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class Animator;
}  // namespace krovnik::platform

namespace krovnik {

// Switches its object off after a fixed time, or after its animation has run.
class MlgAnim : public platform::Behaviour {
public:
    static void Describe(platform::Fields<MlgAnim>& f);
    float EffectTime = 0.0f;
    bool UseAnimationTime = false;

    MlgAnim();
    float GetEffectTime() const;
    void Destroy();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Animator* _animator = nullptr;
};

}  // namespace krovnik
