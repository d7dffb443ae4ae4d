/*
 * Plays clips through named states and writes their combined pose to the object's hierarchy. Play
 * and Stop switch states and rewind them; LateUpdate advances the enabled ones, calls Sample and
 * then retires finished Once states. Sample first sums the weighted curve values per path and
 * property, then writes the totals, so overlapping clips mix. States are built lazily, so methods
 * that look them up call EnsureStates first.
 */
#include "platform/anim/Animation.h"

#include <algorithm>

#include "platform/anim/CurveTarget.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

void Animation::Describe(Fields<Animation>& f) {
    f("Clip", &Animation::Clip);
    f("Clips", &Animation::Clips);
    f("PlayAutomatically", &Animation::PlayAutomatically);
}

// States are made on first use, once the designer's fields are in.
void Animation::EnsureStates() {
    if (_statesBuilt) {
        return;
    }
    // Set before the loop because GetState calls EnsureStates again; set afterwards, the two would
    // recurse without end.
    _statesBuilt = true;
    for (const auto& clip : Clips) {
        // Names identify states, so of two clips with the same name the first one in the list is
        // kept.
        if (clip && GetState(clip->name()) == nullptr) {
            _states.push_back(std::make_unique<AnimationState>(clip, clip->name()));
        }
    }
    if (Clip && GetState(Clip->name()) == nullptr) {
        _states.push_back(std::make_unique<AnimationState>(Clip, Clip->name()));
    }
}

AnimationState* Animation::GetState(std::string_view name) {
    EnsureStates();
    for (const auto& s : _states) {
        if (s->name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

int Animation::GetClipCount() {
    EnsureStates();
    return static_cast<int>(_states.size());
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, std::string name) {
    if (!clip) {
        return;
    }
    EnsureStates();
    // A replacement destroys the old state, so pointers obtained earlier from GetState for that
    // name become invalid.
    auto state = std::make_unique<AnimationState>(std::move(clip), std::move(name));
    for (auto& s : _states) {
        if (s->name() == state->name()) {
            s = std::move(state);
            return;
        }
    }
    _states.push_back(std::move(state));
}

bool Animation::Play() {
    return Clip && Play(Clip->name());
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = GetState(name);
    if (state == nullptr) {
        return false;
    }
    // The lookup comes before this loop, so an unknown name leaves the running states alone.
    for (const auto& s : _states) {
        if (s.get() != state && s->enabled()) {
            s->SetEnabled(false);
            s->SetTime(0.0f);
        }
    }
    if (!state->enabled()) {
        state->SetTime(0.0f);
        state->SetEnabled(true);
    }
    state->SetWeight(1.0f);
    return true;
}

void Animation::Stop() {
    EnsureStates();
    for (const auto& s : _states) {
        s->SetEnabled(false);
        s->SetTime(0.0f);
    }
}

void Animation::Stop(std::string_view name) {
    if (AnimationState* state = GetState(name)) {
        state->SetEnabled(false);
        state->SetTime(0.0f);
    }
}

bool Animation::isPlaying() {
    EnsureStates();
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->enabled(); });
}

bool Animation::IsPlaying(std::string_view name) {
    AnimationState* state = GetState(name);
    return state != nullptr && state->enabled();
}

void Animation::Sample() {
    EnsureStates();
    _blend.clear();
    for (const auto& s : _states) {
        // Written as a negated comparison so that a NaN weight is skipped too. Every total below
        // therefore has a weight above 0 and the division is defined.
        if (!s->enabled() || !(s->weight() > 0.0f)) {
            continue;
        }
        float t = s->clip().WrapTime(s->time(), s->wrapMode());
        for (const AnimationCurve& curve : s->clip().curves()) {
            float v = curve.Evaluate(t);
            // Curves from different clips meet here when both path and property match.
            auto same = std::find_if(_blend.begin(), _blend.end(), [&](const Blend& b) {
                return b.curve->property == curve.property && b.curve->path == curve.path;
            });
            if (same == _blend.end()) {
                _blend.push_back({&curve, v * s->weight(), s->weight()});
            } else {
                same->sum += v * s->weight();
                same->weight += s->weight();
            }
        }
    }
    for (const Blend& b : _blend) {
        GameObject* target = anim_detail::FindTarget(gameObject(), b.curve->path);
        if (target == nullptr) {
            continue;
        }
        // Weights 1 and 1 with values 2 and 4 give 6 / 2 = 3.
        float value = b.sum / b.weight;
        if (b.weight < 1.0f) {
            float current = 0.0f;
            if (!anim_detail::Read(*target, b.curve->property, current)) {
                continue;
            }
            // The rest of the weight goes to the current value: weight 0.25 with value 8 over a
            // current 4 gives 4 * 0.75 + 2 = 5.
            value = current * (1.0f - b.weight) + b.sum;
        }
        anim_detail::Write(*target, b.curve->property, value);
    }
}

void Animation::OnEnable() {
    if (PlayAutomatically) {
        Play();
    }
}

void Animation::LateUpdate() {
    bool any = false;
    for (const auto& s : _states) {
        if (s->enabled()) {
            s->SetTime(s->time() + Time::deltaTime() * s->speed());
            any = true;
        }
    }
    if (!any) {
        return;
    }
    Sample();
    // Ending comes after sampling so that the last pose is written first. With length 1.0, a step
    // from 0.98 to 1.01 is sampled at 1.0, and then the state is disabled and rewound.
    for (const auto& s : _states) {
        if (s->enabled() && s->wrapMode() == WrapMode::Once && s->time() >= s->length()) {
            s->SetEnabled(false);
            s->SetTime(0.0f);
        }
    }
}

}  // namespace krovnik::platform
