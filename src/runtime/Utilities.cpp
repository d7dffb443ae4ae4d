/*
 * Stateless helpers that turn colours into hexadecimal text and back, round and rescale numbers,
 * split and join 64-bit integers, and pass trigger requests on to an EventTrigger. ColorToHex and
 * HexToColor mirror each other for the three colour channels, but alpha is dropped on the way out
 * and set to 1 on the way in. HexToColor leaves each pair of characters to Channel, which trims,
 * checks and scales it.
 */
#include "runtime/Utilities.h"

#include <cmath>
#include <stdexcept>

namespace krovnik::Utilities {

namespace {

bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// One channel from two characters: hex digits with optional white space before and after them.
float Channel(std::string_view hex, std::string_view pair) {
    std::size_t b = 0;
    std::size_t e = pair.size();
    while (b < e && IsWhite(pair[b])) {
        ++b;
    }
    while (e > b && IsWhite(pair[e - 1])) {
        --e;
    }
    // A blank pair must be refused here: the loop below would not run and the channel would come
    // out as 0.
    if (b == e) {
        throw std::invalid_argument("'" + std::string(hex) + "' is not a hexadecimal colour");
    }
    int value = 0;
    for (std::size_t i = b; i < e; ++i) {
        int d = HexDigit(pair[i]);
        if (d < 0) {
            throw std::invalid_argument("'" + std::string(hex) + "' is not a hexadecimal colour");
        }
        // "C8" gives 12, then 12 * 16 + 8 = 200; two digits give at most 255, so the result lies
        // in 0 to 1.
        value = value * 16 + d;
    }
    return static_cast<float>(value) / 255.0f;
}

}  // namespace

std::string ColorToHex(platform::Color32 color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out(6, '0');
    const std::uint8_t channels[] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        out[static_cast<std::size_t>(2 * i)] = kDigits[channels[i] >> 4];
        out[static_cast<std::size_t>(2 * i + 1)] = kDigits[channels[i] & 0xF];
    }
    return out;
}

platform::Color HexToColor(std::string_view hex) {
    // Checked first, because substr throws std::out_of_range when it starts beyond the end.
    if (hex.size() < 6) {
        throw std::invalid_argument("'" + std::string(hex) + "' is not a hexadecimal colour: six digits are needed");
    }
    return {Channel(hex, hex.substr(0, 2)), Channel(hex, hex.substr(2, 2)), Channel(hex, hex.substr(4, 2)), 1.0f};
}

// A factor of 100 keeps two decimals: 3.14159 becomes 314.159, then 314, then 3.14.
float ReduceDecimals(float value, float factor) {
    const float v = value * factor;
    // nearbyint rounds halves to even under the default rounding mode.
    return std::nearbyint(v) / factor;
}

float ScaleNumber(float value, float fromMin, float fromMax, float toMin, float toMax) {
    return (value - fromMin) * (toMax - toMin) / (fromMax - fromMin) + toMin;
}

void SplitULong(std::uint64_t value, std::uint32_t& lowBits, std::uint32_t& highBits) {
    lowBits = static_cast<std::uint32_t>(value);
    highBits = static_cast<std::uint32_t>(value >> 32);
}

void MergeUInt(std::uint32_t lowBits, std::uint32_t highBits, std::uint64_t& value) {
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined; low 7 and high 5
    // give 0x500000007.
    value = (static_cast<std::uint64_t>(highBits) << 32) | lowBits;
}

void AddEventTrigger(platform::EventTrigger& eventTrigger, std::function<void()> action,
                     platform::EventTriggerType triggerType) {
    eventTrigger.AddTrigger(triggerType, std::move(action));
}

void RemoveAllEventTrigger(platform::EventTrigger& eventTrigger) {
    eventTrigger.RemoveAllTriggers();
}

}  // namespace krovnik::Utilities
