#pragma once

#include <string>
#include <string_view>

#include "editor/ShareCode.h"

namespace krovnik {

// A level from outside the game's folders (a share code, the editor) played as level 0: a number that no
// shipped level has and whose stored win no other level reads.
class SharedLevel {
public:
    static constexpr int Number = 0;

    // Puts the level file `text` (named `file` in messages; its root is renamed "0") in the game scene as it
    // stands and shows the confirmation panel for it, its caption followed by `note` (the check's mark).
    // Throws a ContentError naming `file` when the level cannot be played.
    static void Offer(std::string_view text, const std::string& file, const std::string& note);

    // Decodes `code` and offers its level as soon as the game scene stands: for `--play-code` and `?play=`.
    // A bad code or level is logged with its reason, and the start view stays; false when the code itself
    // cannot be read (`why` says why).
    static bool OfferCodeAtOnce(std::string_view code, std::string& why);
    // The same, but its level opens in the editor.
    static bool EditCodeAtOnce(std::string_view code, std::string& why);
};

}  // namespace krovnik
