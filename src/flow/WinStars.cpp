/*
 * Plays the filling of the win view's stars from a single clock, _time. Show empties the stars and
 * starts the clock; Update advances it, releases the stars that have fallen due and recomputes the
 * scale of those already shown; OnDisable jumps to the finished picture. A negative _time means
 * idle, so Update does nothing until the next Show.
 */
#include "flow/WinStars.h"

#include <algorithm>

#include "flow/Level.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Sprite.h"
#include "platform/services/AdSdk.h"
#include "platform/ui/Image.h"

namespace krovnik {

using namespace platform;

void WinStars::Describe(Fields<WinStars>& f) {
    f("Stars", &WinStars::Stars);
    f("FullSprite", &WinStars::FullSprite);
    f("EmptySprite", &WinStars::EmptySprite);
    f("Sounds", &WinStars::Sounds);
    f("FirstDelay", &WinStars::FirstDelay).Range(kSeconds);
    f("Interval", &WinStars::Interval).Range(kSeconds);
    f("PopSeconds", &WinStars::PopSeconds).Range(kSeconds);
    f("PopScale", &WinStars::PopScale).Range(0, 10);
}

void WinStars::Show(int earned) {
    _earned = std::clamp(earned, 0, Level::MaxStars);
    _shown = 0;
    _time = 0.0f;
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        SetStar(i, false, 1.0f);
    }
}

void WinStars::Update() {
    // Shown where the player sees it: not under the advert that follows a level.
    if (_time < 0.0f || AdSdk::isShowing()) {
        return;
    }
    _time += Time::unscaledDeltaTime();
    // With the defaults 0.35 and 0.45, stars 0, 1 and 2 fall due at 0.35, 0.80 and 1.25 s.
    auto due = [this](int k) { return FirstDelay + Interval * static_cast<float>(k); };
    // A loop, since one long frame can pass several due times: a jump to 0.9 s releases stars 0
    // and 1 together.
    while (_shown < _earned && _time >= due(_shown)) {
        if (!Sounds.empty()) {
            const auto k = std::min(static_cast<std::size_t>(_shown), Sounds.size() - 1);
            AudioUtility::Instance()->PlayClip(Sounds[k], false);
        }
        ++_shown;
    }
    // The clock must keep running while a star is still to come or still shrinking; stopping
    // earlier would leave the last one oversized.
    bool popping = _shown < _earned;
    for (int k = 0; k < _shown; ++k) {
        const float age = _time - due(k);
        // The scale falls linearly from PopScale to 1: at 1.6 and 0.2 s, an age of 0.1 s gives t =
        // 0.5 and scale 1.3. A PopSeconds of 0 skips the division and goes straight to 1.
        const float t = PopSeconds > 0.0f ? std::min(1.0f, age / PopSeconds) : 1.0f;
        popping = popping || t < 1.0f;
        SetStar(static_cast<std::size_t>(k), true, PopScale + (1.0f - PopScale) * t);
    }
    if (!popping) {
        _time = -1.0f;
    }
}

void WinStars::OnDisable() {
    // A view left midway comes back whole next time: the next win starts its own sequence.
    if (_time >= 0.0f) {
        for (int k = 0; k < _earned; ++k) {
            SetStar(static_cast<std::size_t>(k), true, 1.0f);
        }
        _shown = _earned;
        _time = -1.0f;
    }
}

void WinStars::SetStar(std::size_t index, bool full, float scale) {
    if (index >= Stars.size() || Stars[index] == nullptr) {
        return;
    }
    Image& star = *Stars[index];
    // Without a sprite for the wanted look the star keeps its picture, but the scale below still
    // applies.
    if (const auto& sprite = full ? FullSprite : EmptySprite) {
        star.Sprite = sprite;
    }
    star.transform().SetLocalScale({scale, scale, 1.0f});
}

}  // namespace krovnik
