/*
 * Turns each stored-setting call into one SQL statement on the shared SettingsDatabase. Write and
 * Read take its mutex, then hand Run the current data folder and an action that prepares, binds,
 * steps and resets. The action returns SQLite's result code, which decides between success and a
 * logged error. Failures stay here: a failed read looks to the caller like a key that is not
 * stored.
 */
#include "platform/services/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/SettingsDatabase.h"

namespace krovnik::platform {

namespace {

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
    // A null pointer would bind SQL NULL, and an empty view may hold one, hence "". SQLITE_STATIC
    // means SQLite keeps only the pointer, so key must stay alive until the step is done.
    sqlite3_bind_text(stmt, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Runs one statement that changes the settings (key is ?1, value ?2); logs when it could not be stored.
void Write(const char* what, std::string_view key, const char* sql, const int* value) {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    int rc = db.Run(SettingsDatabase::CurrentDir(), [&](SettingsDatabase& s) {
        sqlite3_stmt* stmt = s.Prepare(sql);
        if (stmt == nullptr) {
            return s.errorCode();
        }
        BindKey(stmt, key);
        if (value != nullptr) {
            sqlite3_bind_int(stmt, 2, *value);
        }
        int result = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return result;
    });
    if (!SettingsDatabase::IsOk(rc)) {
        Log::Error(std::string("PlayerPrefs.") + what + "(\"" + std::string(key) + "\") failed: " + db.lastError());
    }
}

// Looks the key up; true when it is stored.
bool Read(std::string_view key, int& value) {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    bool found = false;
    int rc = db.Run(SettingsDatabase::CurrentDir(), [&](SettingsDatabase& s) {
        sqlite3_stmt* stmt = s.Prepare("SELECT value FROM prefs WHERE key = ?1");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        BindKey(stmt, key);
        int result = sqlite3_step(stmt);
        found = result == SQLITE_ROW;
        if (found) {
            sqlite3_int64 stored = sqlite3_column_int64(stmt, 0);
            // Read as 64 bits and clamped, since the column can hold more than an int: 3000000000
            // gives 2147483647, where a plain cut to 32 bits would give -1294967296.
            value = stored < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
                    : stored > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : static_cast<int>(stored);
        }
        // Without the reset the SELECT stays active after its row and holds its read transaction
        // open.
        sqlite3_reset(stmt);
        return result;
    });
    if (!SettingsDatabase::IsOk(rc)) {
        Log::Error("PlayerPrefs could not read \"" + std::string(key) + "\": " + db.lastError());
        return false;
    }
    return found;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    int value = defaultValue;
    return Read(key, value) ? value : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Write("SetInt", key, "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2",
          &value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    int ignored = 0;
    return Read(key, ignored);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Write("DeleteKey", key, "DELETE FROM prefs WHERE key = ?1", nullptr);
}

void PlayerPrefs::DeleteAll() {
    // This statement has no ?1, so the binding in Write has nothing to set and its result is
    // ignored; the empty key only shows up in the error text.
    Write("DeleteAll", {}, "DELETE FROM prefs", nullptr);
}

std::optional<int> PlayerPrefs::TakeDamageReport() {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    std::optional<std::size_t> kept = db.TakeDamage();
    // Nothing and 0 differ: 0 says that damage was found but no setting was carried over.
    if (!kept) {
        return std::nullopt;
    }
    return static_cast<int>(std::min<std::size_t>(*kept, std::numeric_limits<int>::max()));
}

void PlayerPrefs::Close() {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    db.Close();
}

void PlayerPrefs::Snapshot() {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    db.Snapshot(SettingsDatabase::CurrentDir());
}

void PlayerPrefs::UseSnapshot() {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    db.UseSnapshot();
}

}  // namespace krovnik::platform
