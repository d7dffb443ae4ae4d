#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace krovnik {

// What the automatic player made of a level before it was shared.
struct LevelCheckMark {
    bool checked = false;
    bool won = false;
    int used = 0;   // birds thrown (at a win)
    int given = 0;  // birds the level gives

    // "checked: won with 2 of 4 birds", "checked: not won with 4 birds" or "not checked".
    std::string Text() const;
    bool operator==(const LevelCheckMark&) const = default;
};

// A level file as a short text for a link or a message: "K1.<check>.<data>", where the data is the file's bytes
// deflated (zlib) and written in base64url without padding, and the check is "n" (not checked), "w2-4" (won
// with 2 of 4 birds) or "l4" (not won, 4 birds).
class ShareCode {
public:
    // A code from outside is refused unread beyond this many characters...
    static constexpr std::size_t MaxChars = 64 * 1024;
    // ...and its level may unpack to no more than a level file holds.
    static constexpr std::size_t MaxUnpacked = 256 * 1024;

    // Refused codes; what() is a sentence for the player.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Decoded {
        std::string file;  // the level file's bytes, as they were encoded
        LevelCheckMark check;
    };

    static std::string Encode(std::string_view file, const LevelCheckMark& check = {});
    // Throws Error for anything but a whole code (surrounding spaces and line breaks are ignored). The level in
    // it is not checked here: it is outside input, to be read as any level file is.
    static Decoded Decode(std::string_view code);
};

}  // namespace krovnik
