#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}

namespace krovnik {

// Switches its object off a fixed time after it was enabled.
class MlgEffect : public platform::Behaviour {
public:
    static void Describe(platform::Fields<MlgEffect>& f);
    float EffectTime = 0.0f;

    MlgEffect();
    void Deactivate();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace krovnik
