#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/ui/EventTrigger.h"

// Number, colour and UI-event helpers. A namespace rather than a class: Utilities::ColorToHex(c) reads the same.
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

// Appends an entry of `triggerType` whose one listener ignores the event's data and calls `action`; the
// entries already there, of that kind too, stay.
void AddEventTrigger(platform::EventTrigger& eventTrigger, std::function<void()> action,
                     platform::EventTriggerType triggerType);
// Removes every listener of every entry, then every entry.
void RemoveAllEventTrigger(platform::EventTrigger& eventTrigger);

void SplitULong(std::uint64_t value, std::uint32_t& lowBits, std::uint32_t& highBits);
void MergeUInt(std::uint32_t lowBits, std::uint32_t highBits, std::uint64_t& value);

}  // namespace krovnik::Utilities
