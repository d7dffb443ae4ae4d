/*
 * Times an object's own switch-off. Enabling schedules the bound Destroy after GetEffectTime
 * seconds, and disabling cancels the pending call, so a re-enabled object gets a full new wait.
 */
#include "meme/MlgAnim.h"

#include "platform/anim/Animator.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace krovnik {

MlgAnim::MlgAnim() {
    // Invoke finds its target by this string, so it must match the one used in OnEnable.
    Bind("Destroy", &MlgAnim::Destroy);
}

void MlgAnim::Awake() {
    _animator = GetComponent<platform::Animator>();
    if (_animator == nullptr) {
        _animator = gameObject().GetComponentInChildren<platform::Animator>();
    }
}

float MlgAnim::GetEffectTime() const {
    if (!UseAnimationTime) {
        return EffectTime;
    }
    const platform::RuntimeAnimatorController* controller =
        _animator != nullptr ? _animator->runtimeAnimatorController() : nullptr;
    if (controller == nullptr || controller->animationClips().empty()) {
        platform::Log::Error("MlgAnim on " + name() + ": no animation clip to time the effect by");
        return EffectTime;
    }
    // Ends 0.1 s before the first clip does: a 1.5 s clip gives 1.4 s.
    return controller->animationClips().front()->length() - 0.1f;
}

void MlgAnim::OnEnable() {
    Invoke("Destroy", GetEffectTime());
}

void MlgAnim::OnDisable() {
    CancelInvoke();
}

void MlgAnim::Destroy() {
    gameObject().SetActive(false);
}

void MlgAnim::Describe(platform::Fields<MlgAnim>& f) {
    f("EffectTime", &MlgAnim::EffectTime).Range(platform::kSeconds);
    f("UseAnimationTime", &MlgAnim::UseAnimationTime);
}

}  // namespace krovnik
