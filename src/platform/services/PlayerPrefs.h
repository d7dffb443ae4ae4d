#pragma once

#include <optional>
#include <string_view>

namespace krovnik::platform {

// The device's stored settings: integers by key, kept in `settings.db` (SQLite, WAL journal) in the data folder
// of the current Application (Application::DefaultDataDir() when none runs).
// - Every SetInt, DeleteKey and DeleteAll is committed and synced before it returns: a crash loses nothing stored.
// - The database opens on first use and follows the current Application's data folder: when that changes, the
//   old file is closed and the new one opened (the folder is created).
// - A file that is not a settings database (garbage, damaged, emptied, foreign schema) is moved aside as
//   `settings.db.broken-<UTC time>` with one logged error, and a fresh one is started with every setting that
//   can still be read from it.
// - When no file can be written at all, settings live in memory for this run (one logged error).
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Once after the stored settings were found damaged and replaced: how many settings could be carried over;
    // nothing when no damage was found since the last call. Opens nothing (damage is found on first use).
    static std::optional<int> TakeDamageReport();
    // Closes the database now; the next call opens it again.
    static void Close();

    // For forked copies of the game that must not touch the stored settings (the automatic player's
    // simulations): the parent takes a Snapshot in memory before it forks; each copy calls UseSnapshot and
    // from then on reads and writes its own copy of it, opening nothing and leaving the file alone.
    static void Snapshot();
    static void UseSnapshot();
};

}  // namespace krovnik::platform
