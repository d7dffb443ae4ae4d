#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/ShareCode.h"

namespace krovnik {

// The levels a player made, kept in a table of their own in the settings database (the data folder's, and in
// the browser the one kept in IndexedDB with the progress): one row per level with its title, the episode
// whose look it plays in, its level file (the shipped levels' format) and the mark of its last check.
class PlayerLevels {
public:
    struct Stored {
        std::int64_t id = 0;  // 0: not stored yet
        std::string title;
        int episode = 1;
        std::string file;
        LevelCheckMark check;
    };

    // Every stored level, the last saved first (without their files).
    static std::vector<Stored> List();
    static std::optional<Stored> Load(std::int64_t id);
    // Stores `level` (a new row when its id is 0) and returns its id; 0 when it could not be stored (logged).
    static std::int64_t Save(const Stored& level);
    static void Remove(std::int64_t id);
};

}  // namespace krovnik
