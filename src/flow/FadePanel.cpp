#include "flow/FadePanel.h"

#include <algorithm>

#include "platform/anim/Animation.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace krovnik {

using namespace platform;

void FadePanel::Awake() {
    _animation = GetComponent<Animation>();
}

void FadePanel::SetActive(bool active) {
    const bool hiding = !_currentClip.empty() && _currentClip == HideAnimName;
    // Showing while the hide clip runs turns the panel round; otherwise a request for the state it is in
    // changes nothing.
    if (gameObject().activeSelf() == active && !(active && hiding)) {
        return;
    }
    _currentClip.clear();
    if (active) {
        gameObject().SetActive(true);
        _currentClip = ShowAnimName;
    } else {
        if (HideAnimName.empty()) {
            gameObject().SetActive(false);
            return;
        }
        _currentClip = HideAnimName;
    }
    if (_currentClip.empty()) {
        return;
    }
    AnimationState* state = nullptr;
    if (_animation != nullptr && _animation->Play(_currentClip)) {
        state = _animation->GetState(_currentClip);
    }
    if (state == nullptr) {
        // Without its clip the panel would never finish hiding: it switches at once instead.
        Log::Error("FadePanel on " + name() + ": no clip named " + _currentClip);
        _currentClip.clear();
        if (!active) {
            gameObject().SetActive(false);
        }
        return;
    }
    state->SetTime(0.0f);
    // Only this panel's real-time clock moves the clip, never the game clock.
    state->SetEnabled(false);
}

bool FadePanel::IsShown() const {
    return gameObject().activeInHierarchy() && !(!_currentClip.empty() && _currentClip == HideAnimName);
}

void FadePanel::Update() {
    if (_currentClip.empty()) {
        return;
    }
    AnimationState* state = _animation != nullptr ? _animation->GetState(_currentClip) : nullptr;
    if (state == nullptr) {
        _currentClip.clear();
        return;
    }
    state->SetTime(state->time() + std::min(Time::unscaledDeltaTime(), Time::maximumDeltaTime()));
    state->SetEnabled(true);
    _animation->Sample();
    state->SetEnabled(false);
    if (state->time() >= state->length()) {
        if (_currentClip == HideAnimName) {
            gameObject().SetActive(false);
        }
        _currentClip.clear();
    }
}

void FadePanel::Describe(platform::Fields<FadePanel>& f) {
    f("HideAnimName", &FadePanel::HideAnimName);
    f("ShowAnimName", &FadePanel::ShowAnimName);
}

}  // namespace krovnik
