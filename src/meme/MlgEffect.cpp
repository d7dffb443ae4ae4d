#include "meme/MlgEffect.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

MlgEffect::MlgEffect() {
    Bind("Deactivate", &MlgEffect::Deactivate);
}

void MlgEffect::OnEnable() {
    Invoke("Deactivate", EffectTime);
}

// Cancelled, so that an effect switched off early and on again gets a fresh lifetime.
void MlgEffect::OnDisable() {
    CancelInvoke();
}

void MlgEffect::Deactivate() {
    gameObject().SetActive(false);
}

void MlgEffect::Describe(platform::Fields<MlgEffect>& f) {
    f("EffectTime", &MlgEffect::EffectTime).Range(platform::kSeconds);
}

}  // namespace krovnik
