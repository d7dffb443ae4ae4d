/*
 * Puts spaces before capitals in UTF-8 text, chooses the text form of decimals and forwards sprite
 * and visibility helpers to the platform. ToSentence decodes one code point at a time, asks
 * IsUpperCaseLetter about it and then copies the source bytes, so decoding decides only where
 * spaces go and never alters the text. The letter test is a binary search in a constant table, and
 * no function here keeps state between calls.
 */
#include "runtime/ExtensionMethods.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/render/ScreenFit.h"
#include "runtime/Utilities.h"

namespace krovnik::ExtensionMethods {

namespace {

// Code points of category Lu as runs (first, last, step): step 1 for a block, 2 for alternating upper and
// lower case. Made from the Unicode 14 character database.
struct Run {
    // Both ends are inclusive, and last must lie a whole number of steps from first. The step is
    // used as a divisor, so it must not be 0.
    char32_t first;
    char32_t last;
    std::uint8_t step;
};
// Runs must stay in ascending order and must not overlap, because the lookup examines a single
// run. A change between even and odd capitals needs a new run: 0x0100 to 0x0136 takes the even
// code points, and 0x0139 to 0x0147 the odd ones.
constexpr Run kUpper[] = {
    {0x0041, 0x005A, 1},   {0x00C0, 0x00D6, 1},   {0x00D8, 0x00DE, 1},   {0x0100, 0x0136, 2},   {0x0139, 0x0147, 2},
    {0x014A, 0x0178, 2},   {0x0179, 0x017D, 2},   {0x0181, 0x0182, 1},   {0x0184, 0x0184, 1},   {0x0186, 0x0187, 1},
    {0x0189, 0x018B, 1},   {0x018E, 0x0191, 1},   {0x0193, 0x0194, 1},   {0x0196, 0x0198, 1},   {0x019C, 0x019D, 1},
    {0x019F, 0x01A0, 1},   {0x01A2, 0x01A6, 2},   {0x01A7, 0x01A7, 1},   {0x01A9, 0x01A9, 1},   {0x01AC, 0x01AC, 1},
    {0x01AE, 0x01AF, 1},   {0x01B1, 0x01B3, 1},   {0x01B5, 0x01B5, 1},   {0x01B7, 0x01B8, 1},   {0x01BC, 0x01BC, 1},
    {0x01C4, 0x01C4, 1},   {0x01C7, 0x01C7, 1},   {0x01CA, 0x01CA, 1},   {0x01CD, 0x01DB, 2},   {0x01DE, 0x01EE, 2},
    {0x01F1, 0x01F1, 1},   {0x01F4, 0x01F4, 1},   {0x01F6, 0x01F8, 1},   {0x01FA, 0x0232, 2},   {0x023A, 0x023B, 1},
    {0x023D, 0x023E, 1},   {0x0241, 0x0241, 1},   {0x0243, 0x0246, 1},   {0x0248, 0x024E, 2},   {0x0370, 0x0370, 1},
    {0x0372, 0x0372, 1},   {0x0376, 0x0376, 1},   {0x037F, 0x037F, 1},   {0x0386, 0x0386, 1},   {0x0388, 0x038A, 1},
    {0x038C, 0x038C, 1},   {0x038E, 0x038F, 1},   {0x0391, 0x03A1, 1},   {0x03A3, 0x03AB, 1},   {0x03CF, 0x03CF, 1},
    {0x03D2, 0x03D4, 1},   {0x03D8, 0x03EE, 2},   {0x03F4, 0x03F4, 1},   {0x03F7, 0x03F7, 1},   {0x03F9, 0x03FA, 1},
    {0x03FD, 0x042F, 1},   {0x0460, 0x0480, 2},   {0x048A, 0x04C0, 2},   {0x04C1, 0x04CD, 2},   {0x04D0, 0x052E, 2},
    {0x0531, 0x0556, 1},   {0x10A0, 0x10C5, 1},   {0x10C7, 0x10C7, 1},   {0x10CD, 0x10CD, 1},   {0x13A0, 0x13F5, 1},
    {0x1C90, 0x1CBA, 1},   {0x1CBD, 0x1CBF, 1},   {0x1E00, 0x1E94, 2},   {0x1E9E, 0x1EFE, 2},   {0x1F08, 0x1F0F, 1},
    {0x1F18, 0x1F1D, 1},   {0x1F28, 0x1F2F, 1},   {0x1F38, 0x1F3F, 1},   {0x1F48, 0x1F4D, 1},   {0x1F59, 0x1F5F, 2},
    {0x1F68, 0x1F6F, 1},   {0x1FB8, 0x1FBB, 1},   {0x1FC8, 0x1FCB, 1},   {0x1FD8, 0x1FDB, 1},   {0x1FE8, 0x1FEC, 1},
    {0x1FF8, 0x1FFB, 1},   {0x2102, 0x2102, 1},   {0x2107, 0x2107, 1},   {0x210B, 0x210D, 1},   {0x2110, 0x2112, 1},
    {0x2115, 0x2115, 1},   {0x2119, 0x211D, 1},   {0x2124, 0x212A, 2},   {0x212B, 0x212D, 1},   {0x2130, 0x2133, 1},
    {0x213E, 0x213F, 1},   {0x2145, 0x2145, 1},   {0x2183, 0x2183, 1},   {0x2C00, 0x2C2F, 1},   {0x2C60, 0x2C60, 1},
    {0x2C62, 0x2C64, 1},   {0x2C67, 0x2C6D, 2},   {0x2C6E, 0x2C70, 1},   {0x2C72, 0x2C72, 1},   {0x2C75, 0x2C75, 1},
    {0x2C7E, 0x2C80, 1},   {0x2C82, 0x2CE2, 2},   {0x2CEB, 0x2CEB, 1},   {0x2CED, 0x2CED, 1},   {0x2CF2, 0x2CF2, 1},
    {0xA640, 0xA66C, 2},   {0xA680, 0xA69A, 2},   {0xA722, 0xA72E, 2},   {0xA732, 0xA76E, 2},   {0xA779, 0xA77D, 2},
    {0xA77E, 0xA786, 2},   {0xA78B, 0xA78B, 1},   {0xA78D, 0xA78D, 1},   {0xA790, 0xA790, 1},   {0xA792, 0xA792, 1},
    {0xA796, 0xA7AA, 2},   {0xA7AB, 0xA7AE, 1},   {0xA7B0, 0xA7B4, 1},   {0xA7B6, 0xA7C4, 2},   {0xA7C5, 0xA7C7, 1},
    {0xA7C9, 0xA7C9, 1},   {0xA7D0, 0xA7D0, 1},   {0xA7D6, 0xA7D6, 1},   {0xA7D8, 0xA7D8, 1},   {0xA7F5, 0xA7F5, 1},
    {0xFF21, 0xFF3A, 1},   {0x10400, 0x10427, 1}, {0x104B0, 0x104D3, 1}, {0x10570, 0x1057A, 1}, {0x1057C, 0x1058A, 1},
    {0x1058C, 0x10592, 1}, {0x10594, 0x10595, 1}, {0x10C80, 0x10CB2, 1}, {0x118A0, 0x118BF, 1}, {0x16E40, 0x16E5F, 1},
    {0x1D400, 0x1D419, 1}, {0x1D434, 0x1D44D, 1}, {0x1D468, 0x1D481, 1}, {0x1D49C, 0x1D49C, 1}, {0x1D49E, 0x1D49F, 1},
    {0x1D4A2, 0x1D4A2, 1}, {0x1D4A5, 0x1D4A6, 1}, {0x1D4A9, 0x1D4AC, 1}, {0x1D4AE, 0x1D4B5, 1}, {0x1D4D0, 0x1D4E9, 1},
    {0x1D504, 0x1D505, 1}, {0x1D507, 0x1D50A, 1}, {0x1D50D, 0x1D514, 1}, {0x1D516, 0x1D51C, 1}, {0x1D538, 0x1D539, 1},
    {0x1D53B, 0x1D53E, 1}, {0x1D540, 0x1D544, 1}, {0x1D546, 0x1D546, 1}, {0x1D54A, 0x1D550, 1}, {0x1D56C, 0x1D585, 1},
    {0x1D5A0, 0x1D5B9, 1}, {0x1D5D4, 0x1D5ED, 1}, {0x1D608, 0x1D621, 1}, {0x1D63C, 0x1D655, 1}, {0x1D670, 0x1D689, 1},
    {0x1D6A8, 0x1D6C0, 1}, {0x1D6E2, 0x1D6FA, 1}, {0x1D71C, 0x1D734, 1}, {0x1D756, 0x1D76E, 1}, {0x1D790, 0x1D7A8, 1},
    {0x1D7CA, 0x1D7CA, 1}, {0x1E900, 0x1E921, 1}};

// The next code point of `s` from `i`, moving `i` past it. A malformed sequence yields U+FFFD for its first
// byte only, so the bytes are still copied through unchanged.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // The caller must keep i below s.size(). Each path moves i by at least one byte, which is what
    // lets a loop over the text end.
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The leading bits give the number of continuation bytes. The value 4 marks a byte that cannot
    // start a sequence, such as a stray continuation byte or 0xF8 and above.
    const std::size_t extra = b0 < 0x80             ? 0
                              : (b0 & 0xE0) == 0xC0 ? 1
                              : (b0 & 0xF0) == 0xE0 ? 2
                              : (b0 & 0xF8) == 0xF0 ? 3
                                                    : 4;
    if (extra == 0) {
        ++i;
        return b0;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text is
    // malformed. Testing this first keeps the reads in the loop within bounds.
    if (extra > 3 || i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shifted mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or
    // three continuation bytes. For C3 89, the lead gives 3, and (3 << 6) | 9 is 0xC9, a capital E
    // with acute.
    char32_t cp = b0 & (0x3Fu >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh:
        // C3 41 yields U+FFFD and then 'A'.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += extra + 1;
    return cp;
}

}  // namespace

bool IsUpperCaseLetter(char32_t codePoint) {
    // Runs are sorted: the last run that starts at or before the code point is the only candidate.
    const Run* end = std::end(kUpper);
    // Finds the first run that starts beyond the code point, so the candidate is the one just
    // before it.
    const Run* it =
        std::upper_bound(std::begin(kUpper), end, codePoint, [](char32_t cp, const Run& r) { return cp < r.first; });
    // Code points below 'A' have no candidate, and it - 1 would step in front of the table.
    if (it == std::begin(kUpper)) {
        return false;
    }
    const Run& r = *(it - 1);
    // The first test rejects gaps between runs, the second the lower-case letters inside a run.
    // 0x0138 lies past the end of the run at 0x0100; 0x0101 is inside it, but its offset 1 is not
    // a multiple of step 2.
    return codePoint <= r.last && (codePoint - r.first) % r.step == 0;
}

std::string ToSentence(std::string_view input) {
    std::string out;
    // Room for one space per four bytes is an estimate; the string grows if there are more
    // capitals.
    out.reserve(input.size() + input.size() / 4);
    std::size_t i = 0;
    bool first = true;
    while (i < input.size()) {
        std::size_t start = i;
        char32_t cp = NextCodePoint(input, i);
        // Capitals in a row are separated one by one: "maxHP" becomes "max H P". U+FFFD is not in
        // the table, so malformed bytes get no space in front.
        if (!first && IsUpperCaseLetter(cp)) {
            out += ' ';
        }
        out.append(input.substr(start, i - start));
        first = false;
    }
    return out;
}

std::string ToString(const Decimal& value, bool compactFormat, bool checkInfinity) {
    // Without checkInfinity the largest value prints as its ordinary digits. As for the two forms,
    // 1234.50 is 1,235 under N0 and 1234.50 in the general form.
    if (checkInfinity && value == Decimal::MaxValue) {
        return "Infinity";
    }
    return compactFormat ? value.ToString(Utilities::NumberCommaFormat) : value.ToString();
}

// This function and the two after it pass their arguments on unchanged, so a change to the
// geometry belongs in platform::ScreenFit.
void FitSpriteToScreen(platform::GameObject& go, float fitToScreenWidth, float fitToScreenHeight) {
    platform::ScreenFit::FitSpriteToScreen(go, fitToScreenWidth, fitToScreenHeight);
}

void FitRotationScaleToScreen(platform::GameObject& go, float offset) {
    platform::ScreenFit::FitRotationScaleToScreen(go, offset);
}

bool IsVisibleFrom(const platform::Renderer& renderer, const platform::Camera& camera) {
    return platform::ScreenFit::IsVisibleFrom(renderer, camera);
}

}  // namespace krovnik::ExtensionMethods
