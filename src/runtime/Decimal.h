#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace krovnik {

template <class I>
concept DecimalInteger = std::integral<I> && !std::same_as<I, bool>;

// An exact base-10 number: a 96-bit unsigned magnitude, a sign and a power-of-ten scale from 0 to 28
// (value = ±magnitude / 10^scale). Only what the game's number formatting needs: construction, equality
// by value and invariant-culture text.
class Decimal {
public:
    static constexpr int MaxScale = 28;
    static const Decimal MaxValue;  // 2^96 − 1 at scale 0

    constexpr Decimal() = default;
    // Integers convert implicitly, like built-in numbers (bool is no number here).
    template <DecimalInteger I>
    constexpr Decimal(I value) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_signed_v<I>) {
            _negative = value < 0;
            SetLow64(_negative ? 0u - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value));
        } else {
            SetLow64(static_cast<std::uint64_t>(value));
        }
    }
    // The three 32-bit words of the magnitude, low first. Throws std::out_of_range for a scale above 28.
    constexpr Decimal(std::uint32_t lo, std::uint32_t mid, std::uint32_t hi, bool isNegative, int scale)
        : _words{lo, mid, hi}, _negative(isNegative), _scale(CheckedScale(scale)) {}
    // mantissa / 10^scale.
    Decimal(std::int64_t mantissa, int scale);

    // "[+-]digits[.digits]" (invariant culture). Throws std::invalid_argument on bad text and
    // std::overflow_error when the number does not fit.
    static Decimal Parse(std::string_view text);

    bool IsNegative() const { return _negative; }
    int Scale() const { return _scale; }
    bool IsZero() const { return _words[0] == 0 && _words[1] == 0 && _words[2] == 0; }
    const std::array<std::uint32_t, 3>& Words() const { return _words; }

    // Equal values compare equal whatever their scales (1.0 == 1.00; -0 == 0).
    friend bool operator==(const Decimal& a, const Decimal& b);

    // General form: all digits, as many fractional digits as the scale holds (trailing zeros kept), "."
    // as the decimal separator, no thousands separators; zero has no sign.
    std::string ToString() const;
    // "G" (or empty): the general form. "N<k>" (k from 0 to 28, "N" alone is N2): rounded to k fractional
    // digits, halves away from zero, "," between groups of three digits.
    std::string ToString(std::string_view format) const;

private:
    static constexpr int CheckedScale(int scale);
    constexpr void SetLow64(std::uint64_t v) {
        _words[0] = static_cast<std::uint32_t>(v);
        _words[1] = static_cast<std::uint32_t>(v >> 32);
        _words[2] = 0;
    }
    // The magnitude's decimal digits, at least one.
    std::string Digits() const;

    std::array<std::uint32_t, 3> _words{};
    bool _negative = false;
    int _scale = 0;
};

constexpr int Decimal::CheckedScale(int scale) {
    if (scale < 0 || scale > MaxScale) {
        throw std::out_of_range("a decimal's scale is from 0 to 28");
    }
    return scale;
}

inline constexpr Decimal Decimal::MaxValue{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0};

}  // namespace krovnik
