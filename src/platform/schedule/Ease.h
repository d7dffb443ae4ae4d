#pragma once

#include <optional>
#include <string_view>

namespace krovnik::platform {

// Robert Penner's easing equations, over a normalised time t in [0, 1].
enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseOutBounce,
};

// Eased progress for t in [0, 1]; 0 and 1 map exactly to 0 and 1.
float Evaluate(Ease ease, float t);
// "easeInOutExpo" and the other camel-case names of the set.
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace krovnik::platform
