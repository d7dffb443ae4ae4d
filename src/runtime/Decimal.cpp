/*
 * Parses, compares and prints decimal numbers whose magnitude is held in three 32-bit words, low
 * word first, using only short multiplication and division by ten. Parsing feeds digits in through
 * MulAdd10 and counts those after the point as the scale; printing pulls them out through DivMod10
 * and sets the point by position in the text. Rounding works on that text rather than on the
 * words, so a carry cannot overflow 96 bits. Equality normalises copies, which leaves the stored
 * scale, and so the printed form, untouched.
 */
#include "runtime/Decimal.h"

#include <algorithm>
#include <stdexcept>

namespace krovnik {

namespace {

using Mag = std::array<std::uint32_t, 3>;

// Divides in place, returns the remainder.
std::uint32_t DivMod10(Mag& w) {
    // Long division from the high word down. The remainder stays below 10, so each quotient fits
    // 32 bits. For words {0, 1, 0}, which is 2^32, the middle word gives 0 remainder 1, then the
    // low word gives 429496729 remainder 6.
    std::uint64_t rem = 0;
    for (int i = 2; i >= 0; --i) {
        std::uint64_t cur = (rem << 32) | w[static_cast<std::size_t>(i)];
        w[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(cur / 10);
        rem = cur % 10;
    }
    return static_cast<std::uint32_t>(rem);
}

// w = w * 10 + digit; false when it no longer fits 96 bits.
bool MulAdd10(Mag& w, std::uint32_t digit) {
    // The carry never exceeds 9, since (2^32 - 1) * 10 + 9 is below 10 * 2^32. When it is left
    // over after the top word, w holds a truncated value that the caller must discard.
    std::uint64_t carry = digit;
    for (auto& word : w) {
        std::uint64_t cur = static_cast<std::uint64_t>(word) * 10 + carry;
        word = static_cast<std::uint32_t>(cur);
        carry = cur >> 32;
    }
    return carry == 0;
}

bool AllZero(const Mag& w) {
    return w[0] == 0 && w[1] == 0 && w[2] == 0;
}

// Strips trailing fractional zeros, so that equal values have one form.
void Normalise(Mag& w, int& scale) {
    // Divides a copy, so a digit is dropped only once it is known to be zero: 1500 at scale 3
    // becomes 15 at scale 1. Scale 0 ends the loop, which keeps the zeros of whole numbers.
    while (scale > 0) {
        Mag q = w;
        if (DivMod10(q) != 0) {
            break;
        }
        w = q;
        --scale;
    }
}

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    // The carry runs left through the nines: "199" becomes "200". If every digit is 9, "99" turns
    // into "00" and then grows to "100", so callers must expect a longer string.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

std::string Grouped(const std::string& whole) {
    std::string out;
    out.reserve(whole.size() + whole.size() / 3);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma is due where the count of digits still to come is a multiple of three: in
        // "1234567", before indexes 1 and 4.
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            out += ',';
        }
        out += whole[i];
    }
    return out;
}

}  // namespace

// The integer constructor takes the sign off the mantissa, then the scale is checked and set: 1999
// with scale 2 is 19.99.
Decimal::Decimal(std::int64_t mantissa, int scale) : Decimal(mantissa) {
    _scale = CheckedScale(scale);
}

Decimal Decimal::Parse(std::string_view text) {
    std::string_view rest = text;
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    Mag w{};
    int scale = 0;
    bool point = false;
    bool anyDigit = false;
    for (char c : rest) {
        // A second point falls through to the digit test and is rejected. Digits are needed on one
        // side only, so ".5" and "5." both parse.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            throw std::invalid_argument("'" + std::string(text) + "' is not a decimal number");
        }
        anyDigit = true;
        // Counts places as written, trailing zeros included, so a 29th place is refused even if it
        // is 0.
        if (point && ++scale > MaxScale) {
            throw std::invalid_argument("'" + std::string(text) + "' has more than 28 decimal places");
        }
        if (!MulAdd10(w, static_cast<std::uint32_t>(c - '0'))) {
            throw std::overflow_error("'" + std::string(text) + "' is too large for a decimal");
        }
    }
    if (!anyDigit) {
        throw std::invalid_argument("'" + std::string(text) + "' is not a decimal number");
    }
    return Decimal(w[0], w[1], w[2], negative, scale);
}

bool operator==(const Decimal& a, const Decimal& b) {
    Mag wa = a._words;
    Mag wb = b._words;
    // Zeros are settled before the signs are compared, because normalising does not remove the
    // sign of -0.
    if (AllZero(wa) && AllZero(wb)) {
        return true;
    }
    int sa = a._scale;
    int sb = b._scale;
    Normalise(wa, sa);
    Normalise(wb, sb);
    return a._negative == b._negative && sa == sb && wa == wb;
}

std::string Decimal::Digits() const {
    Mag w = _words;
    std::string digits;
    // The body runs at least once, so zero yields "0". Digits come out lowest first, hence the
    // reversal.
    do {
        digits += static_cast<char>('0' + DivMod10(w));
    } while (!AllZero(w));
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string Decimal::ToString() const {
    std::string digits = Digits();
    auto scale = static_cast<std::size_t>(_scale);
    // Pads until one digit is left for the whole part: magnitude 5 at scale 3 becomes "0005",
    // printed as 0.005.
    if (digits.size() <= scale) {
        digits.insert(0, scale + 1 - digits.size(), '0');
    }
    std::string out = (_negative && !IsZero()) ? "-" : "";
    out += digits.substr(0, digits.size() - scale);
    if (scale > 0) {
        out += '.';
        out += digits.substr(digits.size() - scale);
    }
    return out;
}

std::string Decimal::ToString(std::string_view format) const {
    if (format.empty() || format == "G" || format == "g") {
        return ToString();
    }
    if (format.front() != 'N' && format.front() != 'n') {
        throw std::invalid_argument("unsupported decimal format '" + std::string(format) + "'");
    }
    int fraction = 2;
    if (format.size() > 1) {
        std::string_view k = format.substr(1);
        // The two-digit limit also keeps std::stoi within range.
        if (k.size() > 2 || !std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            throw std::invalid_argument("unsupported decimal format '" + std::string(format) + "'");
        }
        fraction = std::stoi(std::string(k));
        if (fraction > MaxScale) {
            throw std::invalid_argument("unsupported decimal format '" + std::string(format) + "'");
        }
    }
    std::string digits = Digits();
    auto scale = static_cast<std::size_t>(_scale);
    if (digits.size() <= scale) {
        digits.insert(0, scale + 1 - digits.size(), '0');
    }
    std::string whole = digits.substr(0, digits.size() - scale);
    std::string frac = digits.substr(digits.size() - scale);
    auto keep = static_cast<std::size_t>(fraction);
    if (frac.size() > keep) {
        // Only the first dropped digit decides.
        bool up = frac[keep] >= '5';  // halves away from zero
        frac.resize(keep);
        if (up) {
            // Whole and fraction are joined so that a carry can cross the point: 9.996 under N2
            // gives "999", then "1000", split into "10" and "00".
            std::string all = whole + frac;
            Increment(all);
            whole = all.substr(0, all.size() - keep);
            frac = all.substr(all.size() - keep);
        }
    } else {
        frac.append(keep - frac.size(), '0');
    }
    // The sign depends on the rounded digits, so -0.004 under N2 prints 0.00.
    bool zero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
                std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
    std::string out = (_negative && !zero) ? "-" : "";
    out += Grouped(whole);
    if (keep > 0) {
        out += '.';
        out += frac;
    }
    return out;
}

}  // namespace krovnik
