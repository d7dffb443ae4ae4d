/*
 * Keeps one current clip and its clock, and poses the object from them. Enabling, Play and a
 * controller swap each choose a clip, set the clock and pose at once; LateUpdate then advances the
 * clock and poses again.
 */
#include "platform/anim/Animator.h"

#include "platform/content/Fields.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

void Animator::Describe(Fields<Animator>& f) {
    f("Controller", &Animator::Controller);
    f("Speed", &Animator::Speed).Range(0, 100);
    f("UpdateMode", &Animator::UpdateMode);
}

void Animator::SetRuntimeAnimatorController(std::shared_ptr<RuntimeAnimatorController> controller) {
    Controller = std::move(controller);
    OnEnable();
}

bool Animator::Play(std::string_view clipName, float normalizedTime) {
    const AnimationClip* clip = Controller ? Controller->FindClip(clipName) : nullptr;
    if (clip == nullptr) {
        return false;
    }
    // _current is a raw pointer into the controller, so this share must change with it.
    _playing = Controller;
    _current = clip;
    // A fraction of the length: 0.5 of a 2 second clip starts at 1 second.
    _time = normalizedTime * clip->length();
    Apply();
    return true;
}

void Animator::OnEnable() {
    _playing = Controller;
    _current = Controller ? Controller->defaultClip() : nullptr;
    _time = 0.0f;
    // The start pose at once, so a re-used object never shows where its last run ended.
    Apply();
}

void Animator::LateUpdate() {
    if (Controller != _playing) {
        OnEnable();  // the controller was swapped through the field
    }
    if (_current == nullptr) {
        return;
    }
    float dt = UpdateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // The clock may run past the length; SampleAnimation wraps it.
    _time += dt * Speed;
    Apply();
}

void Animator::Apply() {
    if (_current != nullptr) {
        _current->SampleAnimation(gameObject(), _time);
    }
}

}  // namespace krovnik::platform
