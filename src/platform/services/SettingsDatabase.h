#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace krovnik::platform {

// The one SQLite connection behind PlayerPrefs and Analytics (not for game code). It is opened lazily for a
// data folder and reopened when the folder changes, the file disappears, or a statement reports damage.
class SettingsDatabase {
public:
    static constexpr const char* kFileName = "settings.db";

    static SettingsDatabase& Get();
    // The data folder of the current Application, else the default one.
    static std::filesystem::path CurrentDir();
    static bool IsDamage(int rc);

    std::mutex& mutex() { return _mutex; }
    // Makes the connection point at `dir`'s database (or at memory when no file can be used).
    void Open(const std::filesystem::path& dir);
    // A cached statement, reset and unbound; null when the connection is unusable.
    sqlite3_stmt* Prepare(const char* sql);
    // A statement reported damage: move the file aside and start afresh in the same folder.
    void Recover();
    // Once after a damaged file was replaced: how many of its settings were carried over.
    std::optional<std::size_t> TakeDamage();
    void Close();
    // Copies the database of `dir`, as it stands, into a connection in memory that forked copies of the
    // process inherit (the previous snapshot is replaced).
    void Snapshot(const std::filesystem::path& dir);
    // In a forked copy of the process: the file's connection is the parent's and is left alone; from now on the
    // copy works on its own copy of the snapshot in memory (an empty database without one).
    void UseSnapshot();
    sqlite3* connection() { return _db; }
    // The code of the last failure on the connection (for an op whose Prepare returned null).
    int errorCode() const;
    const std::string& lastError() const { return _lastError; }
    void SetLastError();

    // Runs `op(*this)`, which returns an SQLite result code, on the database of `dir`; retries once on a fresh
    // file when it reports damage. Returns the final code.
    template <class Op>
    int Run(const std::filesystem::path& dir, Op&& op) {
        Open(dir);
        int rc = op(*this);
        if (IsDamage(rc)) {
            SetLastError();
            Recover();
            rc = op(*this);
        }
        if (!IsOk(rc)) {
            SetLastError();
        }
        return rc;
    }
    static bool IsOk(int rc);
    // Transactions committed so far to a file: storage that must be flushed by hand (the browser's) watches it.
    std::uint64_t commits() const { return _commits; }

private:
    SettingsDatabase() = default;
    ~SettingsDatabase();
    enum class OpenResult { Ok, Damaged, Failed };
    OpenResult TryOpen(const std::filesystem::path& file, std::string& reason);
    // True when the file is ours or empty (`fresh`: it needs the tables).
    OpenResult CheckSchema(bool& fresh, std::string& reason);
    void OpenMemory(const std::string& why);
    // Moves the damaged file aside, starts afresh (in memory when it cannot be moved) with what can still be
    // read of it, and notes it for TakeDamage.
    void ReplaceDamaged(const std::string& reason);
    // False when the rows could not be stored.
    bool Keep(const std::map<std::string, int>& rows);
    bool MoveAside(const std::filesystem::path& file, std::filesystem::path& target);
    void CloseConnection();

    std::mutex _mutex;
    sqlite3* _db = nullptr;
    std::filesystem::path _dir;
    std::filesystem::path _file;
    bool _memory = false;
    bool _detached = false;  // a forked copy's: never follows the data folder to a file again
    sqlite3* _snapshot = nullptr;
    std::vector<std::pair<const char*, sqlite3_stmt*>> _statements;
    std::string _lastError;
    std::uint64_t _commits = 0;
    std::optional<std::size_t> _damage;
};

}  // namespace krovnik::platform
