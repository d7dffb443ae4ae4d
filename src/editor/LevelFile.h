#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace krovnik::platform {
class GameObject;
class Scene;
}  // namespace krovnik::platform

namespace krovnik {

// A level file from outside the game's own folders (a player's file, a share code's level) read and checked as
// the shipped levels are: the same format, the same load-time checks.
class LevelFile {
public:
    // A level file holds at most this much text (the largest shipped level is about a tenth of it).
    static constexpr std::size_t MaxBytes = 256 * 1024;

    // The number in the level's root name ("12"; "0" for a player's own level), or -1 when the name is not one.
    static int NumberOf(const std::string& rootName);

    // Builds `text`, the level file `file`, into the game scene `scene` as an inactive level in the group of its
    // episode under /LevelsRoot, in place of a level of the same number there, and checks it as the shipped
    // levels are checked (LevelSet::CheckLevel, with the group's world bounds). Throws a ContentError naming
    // `file` when it is too large, unreadable or not playable; nothing of it stays then. `asPlayers`: whatever
    // its root is named, it becomes the player's level 0 (a level from outside never stands in for a shipped
    // one, whose win would count as progress).
    static platform::GameObject& Place(std::string_view text, const std::string& file, platform::Scene& scene,
                                       bool asPlayers = false);

    // Reads the file at `path`, at most MaxBytes; throws a ContentError naming it.
    static std::string Read(const std::string& path);
};

}  // namespace krovnik
