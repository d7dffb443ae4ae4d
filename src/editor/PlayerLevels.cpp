/*
 * Stores the player's levels as rows of one SQLite table and turns rows back into Stored values.
 * Each public method passes a lambda to WithTable, which takes the database lock, makes sure the
 * table exists, runs the lambda and logs a failure. The lambdas return SQLite result codes and
 * pass their data out through captured locals, so a failed call shows as an empty result or a 0
 * id, not as an exception. Check marks travel through MarkText and ReadMark as short strings.
 */
#include "editor/PlayerLevels.h"

#include <sqlite3.h>

#include <mutex>

#include "platform/core/Log.h"
#include "platform/services/SettingsDatabase.h"

namespace krovnik {

using namespace platform;

namespace {

// The check's mark as a share code writes it: "n", "w2-4", "l4".
std::string MarkText(const LevelCheckMark& m) {
    return !m.checked ? "n"
           : m.won    ? "w" + std::to_string(m.used) + "-" + std::to_string(m.given)
                      : "l" + std::to_string(m.given);
}

// The inverse of MarkText: "w2-4" becomes checked, won, 2 used of 4 given, and "l4" becomes
// checked, not won, 0 used, 4 given. Text that fits neither form, "n" included, gives a default
// mark and no error.
LevelCheckMark ReadMark(const std::string& text) {
    LevelCheckMark m;
    int used = 0;
    int given = 0;
    if (std::sscanf(text.c_str(), "w%d-%d", &used, &given) == 2) {
        m = {true, true, used, given};
    } else if (std::sscanf(text.c_str(), "l%d", &given) == 1) {
        m = {true, false, 0, given};
    }
    return m;
}

// The text is fetched before its byte count, because sqlite3_column_bytes then reports the length
// of that same UTF-8 form. The copy is needed since SQLite's pointer is valid only until the
// statement is stepped or reset; NULL becomes an empty string.
std::string Column(sqlite3_stmt* stmt, int i) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))) : "";
}

// Runs `op` on the database with the table in place; logs a failure with `what`.
template <class Op>
bool WithTable(const char* what, Op&& op) {
    auto& db = SettingsDatabase::Get();
    // Held until the function returns, so the statements of `op`, the id of a new row and the
    // error text below all belong to this one operation as long as other users take the same
    // mutex.
    std::lock_guard lock(db.mutex());
    int rc = db.Run(SettingsDatabase::CurrentDir(), [&](SettingsDatabase& s) {
        sqlite3_stmt* create = s.Prepare(
            "CREATE TABLE IF NOT EXISTS player_levels (id INTEGER PRIMARY KEY, title TEXT NOT NULL, "
            "episode INTEGER NOT NULL, file TEXT NOT NULL, checked TEXT NOT NULL)");
        if (create == nullptr) {
            return s.errorCode();
        }
        int result = sqlite3_step(create);
        // The result is kept first and the statement reset on success and failure alike, so it is
        // not left active while `op` runs.
        sqlite3_reset(create);
        if (result != SQLITE_DONE) {
            return result;
        }
        return op(s);
    });
    if (!SettingsDatabase::IsOk(rc)) {
        Log::Error(std::string("The player's levels could not be ") + what + ": " + db.lastError());
        return false;
    }
    return true;
}

}  // namespace

std::vector<PlayerLevels::Stored> PlayerLevels::List() {
    std::vector<Stored> out;
    WithTable("listed", [&](SettingsDatabase& s) {
        // Starts from nothing on each run of the lambda, so that a second run could not double the
        // rows.
        out.clear();
        sqlite3_stmt* stmt = s.Prepare("SELECT id, title, episode, checked FROM player_levels ORDER BY rowid DESC");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // The file stays empty because the query does not fetch it; Load is the way to get it.
            out.push_back({sqlite3_column_int64(stmt, 0), Column(stmt, 1), sqlite3_column_int(stmt, 2), "",
                           ReadMark(Column(stmt, 3))});
        }
        sqlite3_reset(stmt);
        // SQLITE_DONE means the rows ran out normally. Another code is passed on to be logged, and
        // the caller then gets the rows read before it.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    return out;
}

std::optional<PlayerLevels::Stored> PlayerLevels::Load(std::int64_t id) {
    std::optional<Stored> out;
    WithTable("read", [&](SettingsDatabase& s) {
        sqlite3_stmt* stmt = s.Prepare("SELECT title, episode, file, checked FROM player_levels WHERE id = ?1");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        sqlite3_bind_int64(stmt, 1, id);
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            out = Stored{id, Column(stmt, 0), sqlite3_column_int(stmt, 1), Column(stmt, 2), ReadMark(Column(stmt, 3))};
        }
        sqlite3_reset(stmt);
        // An unknown id ends in SQLITE_DONE without a row. That counts as success, so nothing is
        // logged and the caller gets an empty optional.
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    });
    return out;
}

std::int64_t PlayerLevels::Save(const Stored& level) {
    std::int64_t id = 0;
    WithTable("stored", [&](SettingsDatabase& s) {
        // A new row goes last in rowid order, so a saved level is listed first again.
        sqlite3_stmt* stmt = s.Prepare(
            "INSERT OR REPLACE INTO player_levels (id, title, episode, file, checked) VALUES (?1, ?2, ?3, ?4, ?5)");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        if (level.id != 0) {
            sqlite3_bind_int64(stmt, 1, level.id);
        } else {
            // A NULL for an INTEGER PRIMARY KEY makes SQLite choose the id, which is read back
            // below; a nonzero id replaces the row that has it.
            sqlite3_bind_null(stmt, 1);
        }
        const std::string mark = MarkText(level.check);
        // SQLITE_TRANSIENT makes SQLite take its own copy. The reset below does not clear
        // bindings, so plain pointers would stay in the statement after `mark` and the caller's
        // strings are gone.
        sqlite3_bind_text(stmt, 2, level.title.data(), static_cast<int>(level.title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 3, level.episode);
        sqlite3_bind_text(stmt, 4, level.file.data(), static_cast<int>(level.file.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, mark.data(), static_cast<int>(mark.size()), SQLITE_TRANSIENT);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc == SQLITE_DONE) {
            // The id is set only once the insert is done, so a failure returns 0.
            id = level.id != 0 ? level.id : sqlite3_last_insert_rowid(s.connection());
        }
        return rc;
    });
    return id;
}

// Deleting an id that has no row also ends in SQLITE_DONE, so it is not an error. Failures are
// logged, but the caller is not told.
void PlayerLevels::Remove(std::int64_t id) {
    WithTable("removed", [&](SettingsDatabase& s) {
        sqlite3_stmt* stmt = s.Prepare("DELETE FROM player_levels WHERE id = ?1");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        sqlite3_bind_int64(stmt, 1, id);
        int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc;
    });
}

}  // namespace krovnik
