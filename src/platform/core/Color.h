/*
 * Plain colour values in float and 8-bit form, compared channel by channel. A default-constructed
 * value of either type is opaque black.
 */
#pragma once

#include <cstdint>

namespace krovnik::platform {

// Four channels from 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Green is about 0.922 and blue about 0.016, so this is not equal to {1, 1, 0, 1}.
    static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }

    // Exact float comparison, so channels that differ only by rounding count as different.
    bool operator==(const Color&) const = default;
};

// Four 8-bit channels.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Color32&) const = default;
};

}  // namespace krovnik::platform
