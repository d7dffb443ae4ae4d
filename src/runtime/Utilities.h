#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Color.h"

// Number and colour helpers. A namespace rather than a class: Utilities::ColorToHex(c) reads the same.
namespace krovnik::Utilities {

// The number format with thousands separators and no fractional digits.
inline constexpr std::string_view NumberCommaFormat = "N0";

// "RRGGBB" in upper-case hexadecimal; alpha is left out.
std::string ColorToHex(platform::Color32 color);
// Reads "rrggbb" (either letter case; white space around the digits of a pair is allowed; anything after the
// sixth character is ignored); alpha is 1. Throws std::invalid_argument for fewer than six characters or a
// pair that is not hexadecimal ("#" included).
platform::Color HexToColor(std::string_view hex);

// value × factor rounded to the nearest integer (halves to even), ÷ factor, in single precision.
float ReduceDecimals(float value, float factor);
// Maps value from [fromMin, fromMax] onto [toMin, toMax] linearly, unclamped; fromMin == fromMax divides by 0.
float ScaleNumber(float value, float fromMin, float fromMax, float toMin, float toMax);

void SplitULong(std::uint64_t value, std::uint32_t& lowBits, std::uint32_t& highBits);
void MergeUInt(std::uint32_t lowBits, std::uint32_t highBits, std::uint64_t& value);

}  // namespace krovnik::Utilities
