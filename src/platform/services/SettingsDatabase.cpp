/*
 * Keeps one SQLite connection for the stored settings and decides what to do when their file
 * cannot be used. Open runs the checks in TryOpen; a damaged file goes through ReplaceDamaged,
 * which tries to move it aside and carry readable rows into a fresh one, and other failures lead
 * to a database in memory. Recover takes the same two ways with the reason in _lastError. _memory
 * and _detached record which kind of database _db is, and _statements belong to that connection.
 * The methods here take no lock themselves; PlayerPrefs holds mutex() around its calls.
 */
#include "platform/services/SettingsDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/services/SettingsSalvage.h"

namespace krovnik::platform {

namespace {

// Must equal the user_version that kSchema sets; otherwise CheckSchema would take each new file
// for a foreign one when it is next opened.
constexpr int kSchemaVersion = 1;

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
    "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL, name TEXT NOT NULL, "
    "parameters TEXT NOT NULL);"
    "PRAGMA user_version = 1;";

struct Column {
    const char* name;
    const char* type;
};
struct Table {
    const char* name;
    std::vector<Column> columns;
};

// Must list the columns in the order of kSchema, because CheckSchema compares them by position.
// Only names and declared types are compared, not keys or NOT NULL.
const std::vector<Table>& ExpectedTables() {
    static const std::vector<Table> tables = {
        {"prefs", {{"key", "TEXT"}, {"value", "INTEGER"}}},
        {"events", {{"id", "INTEGER"}, {"time_ms", "INTEGER"}, {"name", "TEXT"}, {"parameters", "TEXT"}}},
    };
    return tables;
}

std::string UtcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// One row of a statement without parameters, as text; empty when there is none.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    // Both a row and no row end as SQLITE_OK, so callers test for one code only. The text is
    // copied before sqlite3_finalize, which frees it.
    rc = sqlite3_step(stmt);
    out.clear();
    if (rc == SQLITE_ROW) {
        if (const unsigned char* text = sqlite3_column_text(stmt, 0)) {
            out = reinterpret_cast<const char*>(text);
        }
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

}  // namespace

SettingsDatabase& SettingsDatabase::Get() {
    static SettingsDatabase instance;
    return instance;
}

SettingsDatabase::~SettingsDatabase() {
    Close();
    sqlite3_close(_snapshot);
}

std::filesystem::path SettingsDatabase::CurrentDir() {
    if (Application* app = Application::current()) {
        return app->options().dataDir;
    }
    return Application::DefaultDataDir();
}

bool SettingsDatabase::IsDamage(int rc) {
    // The low byte is the primary code: SQLITE_CORRUPT_INDEX, 779, becomes 11, which is
    // SQLITE_CORRUPT.
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool SettingsDatabase::IsOk(int rc) {
    return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE;
}

int SettingsDatabase::errorCode() const {
    return _db != nullptr ? sqlite3_errcode(_db) : SQLITE_CANTOPEN;
}

void SettingsDatabase::SetLastError() {
    _lastError = _db != nullptr ? sqlite3_errmsg(_db) : "no database";
}

void SettingsDatabase::Open(const std::filesystem::path& dir) {
    if (_detached) {
        return;
    }
    if (_db != nullptr && dir == _dir) {
        std::error_code ec;
        // A file removed under us (a wiped data folder) would swallow every later write.
        if (_memory || std::filesystem::exists(_file, ec)) {
            return;
        }
    }
    Close();
    _dir = dir;
    _file = dir / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        OpenMemory("cannot create folder '" + dir.string() + "': " + ec.message());
        return;
    }
    std::string reason;
    OpenResult result = TryOpen(_file, reason);
    // Only damage replaces the file. A file that is locked or may not be opened is left where it
    // is, and the settings go to memory.
    if (result == OpenResult::Damaged) {
        ReplaceDamaged(reason);
    } else if (result != OpenResult::Ok) {
        OpenMemory("cannot open stored settings '" + _file.string() + "': " + reason);
    }
}

// Closes the connection before the file is renamed, so that SQLite no longer works on it. The rows
// are read from the moved file, and Keep then writes them to whichever database could be opened,
// the fresh file or memory. When the file cannot be moved, it is read in place and left there.
void SettingsDatabase::ReplaceDamaged(const std::string& reason) {
    CloseConnection();
    std::filesystem::path target;
    std::map<std::string, int> kept;
    if (MoveAside(_file, target)) {
        kept = SalvageSettings(target);
        Log::Error("Stored settings '" + _file.string() + "' are damaged (" + reason + "); moved to '" +
                   target.string() + "', starting with fresh settings and the " + std::to_string(kept.size()) +
                   " that could still be read");
        std::string why;
        if (TryOpen(_file, why) != OpenResult::Ok) {
            OpenMemory("cannot open stored settings '" + _file.string() + "': " + why);
        }
    } else {
        kept = SalvageSettings(_file);
        OpenMemory("stored settings '" + _file.string() + "' are damaged (" + reason + ") and cannot be moved aside");
    }
    // Set even when nothing was saved: 12 rows read and committed give 12, a failed commit gives
    // 0, and both differ from the empty state that means no damage.
    _damage = Keep(kept) ? kept.size() : 0;
}

bool SettingsDatabase::Keep(const std::map<std::string, int>& rows) {
    if (_db == nullptr || rows.empty()) {
        return _db != nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    // One transaction for all rows: a failed COMMIT is rolled back and leaves none of them, and
    // the disk is synced once instead of once per row.
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &stmt, nullptr) !=
            SQLITE_OK) {
        SetLastError();
        Log::Error("The settings read from the damaged file could not be kept: " + _lastError);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    for (const auto& [key, value] : rows) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(stmt, 2, value);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        SetLastError();
        Log::Error("The settings read from the damaged file could not be kept: " + _lastError);
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

std::optional<std::size_t> SettingsDatabase::TakeDamage() {
    return std::exchange(_damage, std::nullopt);
}

SettingsDatabase::OpenResult SettingsDatabase::TryOpen(const std::filesystem::path& file, std::string& reason) {
    // SQLite takes an empty file for a new database, but the game's file is never empty once made: it was cut.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec) {
        reason = "the file is empty";
        return OpenResult::Damaged;
    }
    int rc = sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // sqlite3_open_v2 can hand back a connection even when it fails, so that one is closed here
    // too. The message is copied first, as it belongs to the connection.
    auto fail = [&](int code) {
        reason = _db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        CloseConnection();
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) {
        return fail(rc);
    }
    sqlite3_extended_result_codes(_db, 0);
    // Another process (a second game, --analytics) may hold the lock for a moment.
    sqlite3_busy_timeout(_db, 2000);
    sqlite3_commit_hook(
        _db,
        [](void* self) {
            ++static_cast<SettingsDatabase*>(self)->_commits;
            return 0;
        },
        this);
    // Read-only checks first: a file that is moved aside must keep its bytes.
    std::string check;
    if ((rc = QueryText(_db, "PRAGMA quick_check", check)) != SQLITE_OK) {
        return fail(rc);
    }
    if (check != "ok") {
        reason = "integrity check: " + check;
        CloseConnection();
        return OpenResult::Damaged;
    }
    bool fresh = false;
    if (OpenResult schema = CheckSchema(fresh, reason); schema != OpenResult::Ok) {
        CloseConnection();
        return schema;
    }
    std::string mode;
    // Switching to WAL can write to the file's header, which is why it waits until the checks have
    // passed. If SQLite answers with another mode instead of an error, the file is used all the
    // same.
    if ((rc = QueryText(_db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) {
        return fail(rc);
    }
    // Freed pages are zeroed: what is deleted cannot come back when a damaged file's pages are read one by one.
    if ((rc = sqlite3_exec(_db, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    // FULL: a commit is on disk before SetInt returns, not only in the page cache.
    if ((rc = sqlite3_exec(_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    if (fresh && (rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(rc);
    }
    return OpenResult::Ok;
}

SettingsDatabase::OpenResult SettingsDatabase::CheckSchema(bool& fresh, std::string& reason) {
    fresh = false;
    // A failing query is not proof of damage (the file may be locked): only damage codes move the file.
    auto failed = [&](int rc) {
        reason = sqlite3_errmsg(_db);
        return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    std::string version, tables;
    int rc = QueryText(_db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) {
        rc = QueryText(_db, "SELECT count(*) FROM sqlite_master", tables);
    }
    if (rc != SQLITE_OK) {
        return failed(rc);
    }
    // Both must be zero: a foreign database may have version 0 too, but with tables in it, and
    // then fails the version test below.
    fresh = version == "0" && tables == "0";
    if (fresh) {
        return OpenResult::Ok;
    }
    if (version != std::to_string(kSchemaVersion)) {
        reason = "not a settings database (schema version " + version + ")";
        return OpenResult::Damaged;
    }
    for (const Table& table : ExpectedTables()) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(_db, "SELECT name, type FROM pragma_table_info(?1) ORDER BY cid", -1, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            return failed(rc);
        }
        sqlite3_bind_text(stmt, 1, table.name, -1, SQLITE_STATIC);
        std::size_t i = 0;
        bool match = true;
        // The loop runs on after a mismatch, so that i counts all columns. A missing table gives
        // no rows, so i stays 0 and differs from the 2 expected for prefs; a third column in prefs
        // is caught by the size test before columns[2] is read.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            auto type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (i >= table.columns.size() || name == nullptr || type == nullptr ||
                std::string_view(name) != table.columns[i].name || std::string_view(type) != table.columns[i].type) {
                match = false;
            }
            ++i;
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            return failed(rc);
        }
        if (!match || i != table.columns.size()) {
            reason = std::string("unexpected layout of table '") + table.name + "'";
            return OpenResult::Damaged;
        }
    }
    return OpenResult::Ok;
}

void SettingsDatabase::OpenMemory(const std::string& why) {
    Log::Error("Stored settings are kept in memory for this run only: " + why);
    CloseConnection();
    _memory = true;
    // If even this fails, _db stays null: Prepare then returns nullptr, and outside a forked copy
    // the next Open tries the file again.
    if (sqlite3_open(":memory:", &_db) != SQLITE_OK ||
        sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        CloseConnection();
    }
}

bool SettingsDatabase::MoveAside(const std::filesystem::path& file, std::filesystem::path& target) {
    std::error_code ec;
    std::string base = file.string() + ".broken-" + UtcStamp();
    target = base;
    // A rename can replace an existing target, so a second damaged file within the same second
    // gets the suffix -2.
    for (int n = 2; std::filesystem::exists(target, ec); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        return false;
    }
    // A leftover journal would be replayed into the fresh file.
    std::filesystem::path wal = file.string() + "-wal";
    if (std::filesystem::exists(wal, ec)) {
        // SQLite finds the log by the database's name plus "-wal", so it is renamed the same way
        // to stay with the moved file.
        std::filesystem::rename(wal, target.string() + "-wal", ec);
        if (ec) {
            std::filesystem::remove(wal, ec);
        }
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    std::filesystem::remove(file.string() + "-journal", ec);
    return true;
}

void SettingsDatabase::Recover() {
    std::string reason = _lastError;
    // A database in memory has no file to move or read, so it starts empty again. A forked copy
    // also comes this way and so leaves the file alone.
    if (_memory) {
        OpenMemory(reason);
        return;
    }
    ReplaceDamaged(reason);
}

// Hands out one statement per SQL text and keeps it for the next call. The statement belongs to
// _statements: callers reset it but must not finalize it, nor use it once the connection is
// closed.
sqlite3_stmt* SettingsDatabase::Prepare(const char* sql) {
    if (_db == nullptr) {
        return nullptr;
    }
    for (auto& [text, stmt] : _statements) {
        if (text == sql) {
            sqlite3_reset(stmt);
            // Drops the key pointer that a SQLITE_STATIC binding left from the last call.
            sqlite3_clear_bindings(stmt);
            return stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        SetLastError();
        return nullptr;
    }
    _statements.emplace_back(sql, stmt);
    return stmt;
}

// Statements go first: sqlite3_close_v2 keeps a connection alive while statements of it remain.
// _dir, _file and _memory are left alone, because ReplaceDamaged still needs the path.
void SettingsDatabase::CloseConnection() {
    for (auto& entry : _statements) {
        sqlite3_finalize(entry.second);
    }
    _statements.clear();
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void SettingsDatabase::Snapshot(const std::filesystem::path& dir) {
    Open(dir);
    sqlite3_int64 size = 0;
    unsigned char* image = _db != nullptr ? sqlite3_serialize(_db, "main", &size, 0) : nullptr;
    constexpr sqlite3_int64 kHeader = 100;
    if (image != nullptr && size >= kHeader) {
        // A memory database keeps no write-ahead log: the image says "rollback journal" (header bytes 18-19).
        image[18] = 1;
        image[19] = 1;
    }
    if (_snapshot == nullptr && sqlite3_open(":memory:", &_snapshot) != SQLITE_OK) {
        sqlite3_close(_snapshot);
        _snapshot = nullptr;
    }
    // FREEONCLOSE makes SQLite free the image with the connection, and RESIZEABLE lets a copy's
    // writes grow beyond the size given here.
    bool ok = _snapshot != nullptr && image != nullptr && size >= kHeader &&
              sqlite3_deserialize(_snapshot, "main", image, size, size,
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK;
    if (!ok && image != nullptr && _snapshot != nullptr) {
        sqlite3_free(image);
    }
    if (!ok && _snapshot != nullptr) {
        sqlite3_close(_snapshot);
        _snapshot = nullptr;
    }
}

void SettingsDatabase::UseSnapshot() {
    // Closing the parent's connection here could checkpoint its journal or remove it under the parent.
    _statements.clear();
    // The connection changes hands: _snapshot becomes null so that the destructor does not close
    // it as well. _detached then makes Open and Close return at once, and _memory keeps Recover
    // away from the file.
    _db = _snapshot;
    _snapshot = nullptr;
    _detached = true;
    _memory = true;
    // With no snapshot to take over, the copy starts with the schema and no settings.
    if (_db == nullptr && (sqlite3_open(":memory:", &_db) != SQLITE_OK ||
                           sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)) {
        CloseConnection();
    }
}

void SettingsDatabase::Close() {
    if (_detached) {
        return;
    }
    CloseConnection();
    // Cleared so that the next Open tries the file again, even after a run in memory; what was
    // kept in memory is gone with the connection.
    _memory = false;
    _dir.clear();
    _file.clear();
}

}  // namespace krovnik::platform
