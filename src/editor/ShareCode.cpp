/*
 * Packs a level file and its check mark into one line of text and unpacks such a line again. A
 * code is the prefix, the mark, a dot and the zlib-compressed file in unpadded URL-style base64.
 * Encode compresses and then spells out the bytes; Decode trims, splits at the dot, reads the
 * mark, and sends the rest through FromBase64Url and Inflate. Decoding treats its input as
 * arbitrary text: each stage throws ShareCode::Error with a message about what is wrong. Whether
 * the unpacked text is a playable level is not examined here.
 */
#include "editor/ShareCode.h"

#include <zlib.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

namespace krovnik {

namespace {

constexpr std::string_view kPrefix = "K1.";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The upper limit, 495, that ReadCount puts on each number in a check mark.
constexpr int kMaxBirds = 5 * 99;

// Three bytes become four characters of six bits each. One byte left over gives two characters and
// two give three, without padding: the bytes 0x4B 0x31 split into 18, 51 and 4, which is "SzE".
std::string Base64Url(const std::vector<unsigned char>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) {
            out += kAlphabet[(v >> s) & 63];
        }
    }
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) {
            v |= bytes[i + 1] << 8;
        }
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest == 2) {
            out += kAlphabet[(v >> 6) & 63];
        }
    }
    return out;
}

// `offset`: where the text starts in the code, for the message.
std::vector<unsigned char> FromBase64Url(std::string_view text, std::size_t offset) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) {
        value[static_cast<unsigned char>(kAlphabet[i])] = i;
    }
    // One character carries six bits, less than a byte, so no whole number of bytes leaves a
    // remainder of 1. Remainders 2 and 3 stand for one and two last bytes.
    if (text.size() % 4 == 1) {
        throw ShareCode::Error("the code is cut short: a character is missing at its end");
    }
    std::vector<unsigned char> out;
    out.reserve(text.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int v = value[static_cast<unsigned char>(text[i])];
        if (v < 0) {
            // A character outside printable ASCII is shown as its byte number, which keeps the
            // message readable. The position counts from 1 in the trimmed code.
            unsigned char c = static_cast<unsigned char>(text[i]);
            std::string shown =
                c >= 0x20 && c < 0x7f ? std::string("'") + static_cast<char>(c) + "'" : "byte " + std::to_string(c);
            throw ShareCode::Error("the code holds " + shown + " at character " + std::to_string(offset + i + 1) +
                                   ", which no level code has");
        }
        // At most 12 bits are waiting at a time, so older bits may fall off the top of `acc`
        // unharmed. For "SzE" the second character completes 0x4B and leaves 4 bits, the third
        // completes 0x31 and leaves 2, which are dropped.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>((acc >> bits) & 0xff));
        }
    }
    return out;
}

std::string Inflate(const std::vector<unsigned char>& packed) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        throw ShareCode::Error("the code cannot be unpacked (out of memory)");
    }
    z.next_in = const_cast<unsigned char*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    std::array<unsigned char, 16384> chunk{};
    int rc = Z_OK;
    // In bounded chunks, so that a small code that unpacks to gigabytes stops at the cap.
    while (rc == Z_OK) {
        z.next_out = chunk.data();
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            break;
        }
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - z.avail_out);
        // Tested after each chunk, so `out` exceeds the cap by at most 16384 bytes before the code
        // is refused. The stream has to be ended by hand before the throw.
        if (out.size() > ShareCode::MaxUnpacked) {
            inflateEnd(&z);
            throw ShareCode::Error("the code's level is too large: it unpacks to more than " +
                                   std::to_string(ShareCode::MaxUnpacked / 1024) + " KiB");
        }
        // Room left in the chunk shows that inflate had no more output waiting, so with no input
        // either it cannot go on. A full chunk may hide pending output and gets another round.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_BUF_ERROR;  // all input used, the stream not ended
        }
    }
    // Input left after the stream's own end means extra bytes were added. It is noted here but
    // reported last, after the errors for a cut or damaged stream.
    const bool trailing = rc == Z_STREAM_END && z.avail_in != 0;
    inflateEnd(&z);
    if (rc == Z_BUF_ERROR) {
        throw ShareCode::Error("the code is cut short: its level ends before the end of its data");
    }
    if (rc != Z_STREAM_END) {
        throw ShareCode::Error("the code is damaged: its data does not unpack");
    }
    if (trailing) {
        throw ShareCode::Error("the code is damaged: it goes on after the end of its level");
    }
    return out;
}

// Accepts just one spelling of each count: "0" and "12" pass, while "012", "-1", "4x" and "496"
// fail. The emptiness test comes first because front() needs a character.
bool ReadCount(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && value >= 0 && value <= kMaxBirds &&
           (text.size() == 1 || text.front() != '0');
}

// Accepts "n", "l" with a count, or "w" with two counts, where at least one bird was used and no
// more than were given: "w2-4" passes, "w0-4" and "w5-4" do not.
LevelCheckMark ReadCheck(std::string_view text) {
    LevelCheckMark mark;
    auto bad = [] { return ShareCode::Error("the code's check mark is unreadable"); };
    if (text == "n") {
        return mark;
    }
    mark.checked = true;
    if (text.size() > 1 && text.front() == 'l') {
        if (!ReadCount(text.substr(1), mark.given)) {
            throw bad();
        }
        return mark;
    }
    std::size_t dash = text.find('-');
    // The order of these tests matters. The shortest winning mark, "w1-1", has four characters,
    // and with 'w' in front the dash is at index 1 or later, so dash - 1 cannot wrap around;
    // "w-14" leaves an empty count, which ReadCount refuses.
    if (text.size() < 4 || text.front() != 'w' || dash == std::string_view::npos ||
        !ReadCount(text.substr(1, dash - 1), mark.used) || !ReadCount(text.substr(dash + 1), mark.given) ||
        mark.used < 1 || mark.used > mark.given) {
        throw bad();
    }
    mark.won = true;
    return mark;
}

std::string WriteCheck(const LevelCheckMark& mark) {
    if (!mark.checked) {
        return "n";
    }
    if (mark.won) {
        return "w" + std::to_string(mark.used) + "-" + std::to_string(mark.given);
    }
    return "l" + std::to_string(mark.given);
}

}  // namespace

std::string LevelCheckMark::Text() const {
    if (!checked) {
        return "not checked";
    }
    // The plural follows the birds given, not those used: "won with 1 of 1 bird", but "won with 1
    // of 3 birds".
    std::string birds = given == 1 ? " bird" : " birds";
    if (won) {
        return "checked: won with " + std::to_string(used) + " of " + std::to_string(given) + birds;
    }
    return "checked: not won with " + std::to_string(given) + birds;
}

std::string ShareCode::Encode(std::string_view file, const LevelCheckMark& check) {
    // compressBound gives the worst case, so the buffer is large enough even for text that does
    // not shrink. compress2 then overwrites `size` with the real length, and the resize below cuts
    // off the unused tail before encoding.
    uLongf size = compressBound(static_cast<uLong>(file.size()));
    std::vector<unsigned char> packed(size);
    if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(file.data()), static_cast<uLong>(file.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw Error("the level cannot be packed");
    }
    packed.resize(size);
    return std::string(kPrefix) + WriteCheck(check) + "." + Base64Url(packed);
}

ShareCode::Decoded ShareCode::Decode(std::string_view code) {
    // Only whitespace around the code is forgiven, such as a line break copied along with it.
    // Inside the data it is refused as a foreign character.
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!code.empty() && space(code.front())) {
        code.remove_prefix(1);
    }
    while (!code.empty() && space(code.back())) {
        code.remove_suffix(1);
    }
    if (code.empty()) {
        throw Error("the code is empty");
    }
    // Comes before any decoding, so the work done on an overlong text stays small.
    if (code.size() > MaxChars) {
        throw Error("the code is too long (" + std::to_string(code.size()) + " characters; a level code has at most " +
                    std::to_string(MaxChars) + ")");
    }
    if (code.substr(0, kPrefix.size()) != kPrefix) {
        throw Error("this is not a level code: a level code starts with \"K1.\"");
    }
    code.remove_prefix(kPrefix.size());
    // The first dot ends the mark. The base64 alphabet has no dot, so a second one is refused as a
    // foreign character.
    std::size_t dot = code.find('.');
    if (dot == std::string_view::npos) {
        throw Error("the code is cut short: it has no level after its check mark");
    }
    Decoded out;
    out.check = ReadCheck(code.substr(0, dot));
    std::string_view data = code.substr(dot + 1);
    if (data.empty()) {
        throw Error("the code is cut short: it has no level after its check mark");
    }
    // The offset turns positions in `data` into positions in the whole code. In "K1.w2-4.SzE" it
    // is 3 + 4 + 1 = 8, so a bad first data character is reported as character 9.
    out.file = Inflate(FromBase64Url(data, kPrefix.size() + dot + 1));
    return out;
}

}  // namespace krovnik
