/*
 * Tests that settings stored through PlayerPrefs outlast restarts, a killed writer, damaged
 * database files and forks. Each test works in the temporary folder of a DataDirApp, whose
 * Restart() closes the connection and starts a new headless Application there, so later reads have
 * to come from what was stored on disk. Tests that rewrite settings.db by hand call
 * PlayerPrefs::Close() first, put their bytes in place, and let the next use of PlayerPrefs find
 * them. Files are read and written whole, so a file moved aside can be compared with the bytes
 * that were there before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ServicesTestDir.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlayerPrefs.h"

using namespace krovnik::platform;
using krovnik::test::DataDirApp;

namespace {

// A file that cannot be opened reads as an empty string, so a missing settings.db-wal adds nothing
// to a comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content. The temporary stream is closed at the end of the statement, so the
// bytes are in the file on return.
void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Creates the database when the file is missing and runs the statements of `sql` in order, up to
// the first that fails. A failed ASSERT leaves this function but not its caller.
void Exec(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::vector<std::filesystem::path> BrokenFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // A write-ahead log moved along with its database is skipped, so one damaged database
        // counts once.
        if (name.starts_with("settings.db.broken-") && !name.ends_with("-wal")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(PlayerPrefsTest, StoresIntegersByKey) {
    DataDirApp data;
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.001.StarsCount"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount", -5), -5);

    // Keys are data, never SQL.
    const std::vector<std::pair<std::string, int>> values = {
        {"Level.001.StarsCount", 3},
        {"result_gdpr", 1},
        {"min", INT_MIN},
        {"max", INT_MAX},
        {"it's'); DROP TABLE prefs;--", 42},
        {"", 9},
    };
    // Besides ordinary keys this covers both ends of the int range, a key with SQL quoting in it,
    // and the empty key.
    for (const auto& [key, value] : values) {
        PlayerPrefs::SetInt(key, value);
    }
    PlayerPrefs::SetInt("result_gdpr", 0);  // overwrite
    data.Restart();
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // The table still says 1 for result_gdpr, but the overwrite stored 0. The default of -1
        // tells a lost key from a stored 0.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), key == "result_gdpr" ? 0 : value) << key;
    }

    PlayerPrefs::DeleteKey("max");
    EXPECT_FALSE(PlayerPrefs::HasKey("max"));
    EXPECT_EQ(PlayerPrefs::GetInt("max", 7), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("min"));
    PlayerPrefs::DeleteAll();
    // Looking again after a restart shows that the deletion reached the file, not just the open
    // connection.
    data.Restart();
    for (const auto& [key, value] : values) {
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    }
}

// Each Application sees the settings of its own data folder, also when runs alternate in one process.
TEST(PlayerPrefsTest, FollowsTheDataFolderOfTheCurrentApplication) {
    DataDirApp first;
    PlayerPrefs::SetInt("Tutorial_SpeedUp", 1);
    first.app.reset();  // one engine at a time
    {
        // Its destructor closes PlayerPrefs and removes this folder at the end of the block,
        // before the first folder is opened again.
        DataDirApp second;
        EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_SpeedUp"));
        PlayerPrefs::SetInt("Tutorial_Cluster", 1);
    }
    first.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_Cluster"));

    // A wiped folder is a fresh start, not a write into an unlinked file.
    std::filesystem::remove_all(first.dir);
    // Neither Close() nor Restart() comes between the wipe and this write, so it has to cope with
    // whatever the reads above left open.
    PlayerPrefs::SetInt("after_wipe", 2);
    first.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("after_wipe"), 2);
    EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_SpeedUp"));
}

// Every SetInt that returned survives a writer killed at any moment.
TEST(PlayerPrefsTest, ReturnedWritesSurviveSigkill) {
    DataDirApp data;
    PlayerPrefs::Close();  // the child must not share our connection
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        for (int i = 0;; ++i) {
            // The index goes into the pipe after SetInt returns, so each number the parent reads
            // stands for a finished write.
            PlayerPrefs::SetInt("key" + std::to_string(i), i * 7 + 1);
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) {
                // _exit skips destructors; a normal exit path through the test would let the child
                // remove the parent's data folder.
                _exit(1);
            }
        }
    }
    // While the parent holds its own write end open, the draining loop below would wait forever
    // instead of seeing the end of the pipe.
    close(pipeFds[1]);
    int done = -1;
    int n = 0;
    // Waiting for index 300 means at least 301 writes have returned before the kill.
    while (done < 300 && read(pipeFds[0], &n, sizeof n) == sizeof n) {
        done = n;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Death by signal shows that the child was still writing, and had not left early through a
    // failed pipe write.
    EXPECT_TRUE(WIFSIGNALED(status));
    // The child may have run ahead of the reader. Indices still in the pipe belong to returned
    // writes too, so they raise `done`.
    while (read(pipeFds[0], &n, sizeof n) == sizeof n) {
        done = n;
    }
    close(pipeFds[0]);
    ASSERT_GE(done, 300);

    LogCapture log;
    data.Restart();
    // For example, key300 must hold 2101. The write after `done` may or may not have landed, so it
    // is not checked.
    for (int i = 0; i <= done; ++i) {
        ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i * 7 + 1) << "key" << i << " of " << done;
    }
    EXPECT_TRUE(log.errors().empty());
}

// One way to produce an unusable settings file: `make` writes it at the given path, and `name`
// labels failures.
struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// 2000 rows spread the table over many pages, so halving the file really cuts data off. A single
// transaction spares a commit per row.
void MakeValidWithManyValues(const std::filesystem::path& file) {
    std::string sql = "BEGIN;";
    for (int i = 0; i < 2000; ++i) {
        sql += "INSERT INTO prefs VALUES ('key" + std::to_string(i) + "', " + std::to_string(i) + ");";
    }
    Exec(file,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
         "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, time_ms INTEGER NOT NULL, name TEXT NOT NULL, "
         "parameters TEXT NOT NULL);" +
             sql + "COMMIT; PRAGMA user_version = 1;");
}

const std::vector<DamageCase>& DamageCases() {
    static const std::vector<DamageCase> cases = {
        {"random bytes",
         [](const std::filesystem::path& file) {
             // The fixed seed gives the same bytes in every run.
             std::mt19937 rng(7);
             std::string bytes(8192, '\0');
             for (char& c : bytes) {
                 c = static_cast<char>(rng());
             }
             WriteAll(file, bytes);
         }},
        {"text file", [](const std::filesystem::path& file) { WriteAll(file, "level=3\n"); }},
        {"database header, garbage after",
         [](const std::filesystem::path& file) {
             // The explicit length keeps the zero byte that ends the SQLite signature; without it
             // the string would stop at 15 characters. 16 + 4080 bytes make 4096.
             WriteAll(file, std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
         }},
        {"truncated",
         [](const std::filesystem::path& file) {
             MakeValidWithManyValues(file);
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }},
        {"wrong columns",
         [](const std::filesystem::path& file) {
             // A sound database with the expected table names and version, so the columns are what
             // gives it away.
             Exec(file, "CREATE TABLE prefs (a, b); CREATE TABLE events (x); PRAGMA user_version = 1;");
         }},
        {"another program's database",
         [](const std::filesystem::path& file) {
             Exec(file, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hi');");
         }},
    };
    return cases;
}

// A damaged file is kept aside byte for byte, reported once, and the game goes on with fresh settings.
TEST(PlayerPrefsTest, DamagedFileIsMovedAsideAndReplaced) {
    for (const DamageCase& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        DataDirApp data;
        PlayerPrefs::Close();
        c.make(data.file());
        // Read before PlayerPrefs touches the file, because its first use moves the file away.
        std::string original = ReadAll(data.file());

        LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount", -1), -1);
        PlayerPrefs::SetInt("Level.001.StarsCount", 3);
        EXPECT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
        auto broken = BrokenFiles(data.dir);
        ASSERT_EQ(broken.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps the binary content out of the failure message.
        EXPECT_TRUE(ReadAll(broken[0]) == original) << "moved file differs";

        data.Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 3);
        // The capture spans the restart, so the count staying at 1 means the replacement file
        // opened without a new error.
        EXPECT_EQ(log.errors().size(), 1u);
    }
}

// The settings a player has after a long while, written by the game itself: a campaign's progress, many
// analytics events, then settings of later play and a few more events. The settings lie on pages early and
// late in the file, among the events' pages.
std::map<std::string, int> WritePlayedSettings() {
    // Returns what PlayerPrefs should now hold: 8 single settings, 168 for 84 levels and 300 later
    // ones, 476 in total.
    std::map<std::string, int> stored = {{"result_gdpr", 1},      {"result_gdpr_sdk", 1}, {"Tutorial_SpeedUp", 1},
                                         {"Tutorial_Cluster", 1}, {"MusicVolume", 40},    {"SoundVolume", 0},
                                         {"neg", INT_MIN},        {"max", INT_MAX}};
    for (int level = 1; level <= 84; ++level) {
        char key[32];
        std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
        stored[key] = level % 5 == 0 ? 3 : 1;
        std::snprintf(key, sizeof key, "Level.%03d.BestScore", level);
        stored[key] = 1000 * level + 7;
    }
    auto events = [](int count) {
        for (int i = 0; i < count; ++i) {
            // The padding makes the events bulky enough to take up pages between the two batches
            // of settings.
            Analytics::CustomEvent("level_complete", {{"level", std::int64_t{i}}, {"padding", std::string(60, 'p')}});
        }
    };
    for (const auto& [key, value] : stored) {
        PlayerPrefs::SetInt(key, value);
    }
    events(400);
    std::map<std::string, int> later;
    for (int i = 0; i < 300; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Later.%03d", i);
        // Values run from -60 to 239, so negative numbers and zero are covered.
        later[key] = i - 60;
        PlayerPrefs::SetInt(key, i - 60);
    }
    events(100);
    // No key occurs in both maps, so merge moves every later setting over.
    stored.merge(later);
    return stored;
}

// The number of the table page of `file` (page size 4096) that holds `text`, 0 when none does.
std::size_t PageHolding(const std::filesystem::path& file, const std::string& text) {
    const std::string bytes = ReadAll(file);
    // A key can also appear on other kinds of page, such as an index, so the search goes on until
    // the page starts with the byte SQLite gives table leaves. A hit at offset 9000 lies on the
    // page starting at 8192, page 3. Page 1 starts with the file header and cannot match.
    for (std::size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) {
        if (bytes[at / 4096 * 4096] == 0x0d) {
            return at / 4096 + 1;
        }
    }
    return 0;
}

// Replaces the range with repeatable noise. A range past the end is clipped, so the file keeps its
// size.
void Overwrite(const std::filesystem::path& file, std::size_t offset, std::size_t length) {
    std::string bytes = ReadAll(file);
    std::mt19937 rng(11);
    for (std::size_t i = offset; i < offset + length && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(rng());
    }
    WriteAll(file, bytes);
}

// A damaged file is told once, kept aside byte for byte, and every setting that can still be read goes on in
// the fresh file with its value; nothing is made up.
TEST(PlayerPrefsTest, WhatCanStillBeReadOfADamagedFileIsKept) {
    // How many of the stored settings must come through: none, a good part but not the whole, or
    // every one.
    enum Kept { None, Some, All };
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> damage;
        Kept kept;
    };
    const std::vector<Case> cases = {
        {"random bytes",
         [](const std::filesystem::path& file) { Overwrite(file, 0, std::filesystem::file_size(file)); }, None},
        {"cut short at half",
         [](const std::filesystem::path& file) {
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         },
         Some},
        {"emptied", [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }, None},
        {"header overwritten", [](const std::filesystem::path& file) { Overwrite(file, 0, 100); }, All},
        {"a page of settings in the middle overwritten",
         [](const std::filesystem::path& file) {
             const std::size_t page = PageHolding(file, "Level.040.BestScore");
             ASSERT_GT(page, 1u);
             // Page numbers start at 1, so page 3 begins at byte 8192.
             Overwrite(file, (page - 1) * 4096, 4096);
         },
         Some},
    };
    std::map<std::string, int> stored;
    std::string played;
    {
        DataDirApp data;
        stored = WritePlayedSettings();
        // Just settings.db is copied below, so what is still in the log must be folded into it
        // first.
        PlayerPrefs::Close();
        played = ReadAll(data.file());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDirApp data;
        PlayerPrefs::Close();
        WriteAll(data.file(), played);
        c.damage(data.file());
        const std::string damaged = ReadAll(data.file());

        LogCapture log;
        data.Restart();
        std::size_t kept = 0;
        // A missing key is acceptable here, but a key that is present must have its original
        // value.
        for (const auto& [key, value] : stored) {
            if (PlayerPrefs::HasKey(key)) {
                ++kept;
                EXPECT_EQ(PlayerPrefs::GetInt(key), value) << key;
            }
        }
        // Taken after the reads above, which have made PlayerPrefs open the file. The emptied file
        // must be reported as well, with a count of 0.
        std::optional<int> report = PlayerPrefs::TakeDamageReport();
        ASSERT_TRUE(report.has_value()) << "the damage was not reported";
        EXPECT_EQ(*report, static_cast<int>(kept)) << "the report counts settings that are not there";
        EXPECT_FALSE(PlayerPrefs::TakeDamageReport().has_value()) << "reported twice";
        switch (c.kept) {
            case None:
                EXPECT_EQ(kept, 0u);
                break;
            case Some:
                // With 476 settings stored, between 120 and 475 must survive.
                EXPECT_GT(kept, stored.size() / 4);
                EXPECT_LT(kept, stored.size());
                break;
            case All:
                EXPECT_EQ(kept, stored.size());
                break;
        }
        EXPECT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
        auto broken = BrokenFiles(data.dir);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(ReadAll(broken[0]) == damaged) << "moved file differs";

        // The fresh file is sound and holds them after another start; nothing more is reported.
        data.Restart();
        // The stored value was 1, so reading 1 and having the key must agree, whether or not this
        // setting was saved.
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount", -1) == 1, PlayerPrefs::HasKey("Level.001.StarsCount"));
        EXPECT_FALSE(PlayerPrefs::TakeDamageReport().has_value());
        EXPECT_EQ(BrokenFiles(data.dir).size(), 1u);
    }
}

// The newest settings may still be in the write-ahead log when the file is found damaged: they are read from
// there, and a setting deleted long before does not come back.
TEST(PlayerPrefsTest, SettingsStillInTheLogAreKeptFromADamagedFile) {
    DataDirApp data;
    const std::map<std::string, int> stored = WritePlayedSettings();
    PlayerPrefs::DeleteKey("neg");
    PlayerPrefs::Close();  // everything in the file itself
    data.Restart();
    // The first key is new, as the campaign ends at level 84. The second replaces 1007, so an
    // outdated value also exists in the file.
    PlayerPrefs::SetInt("Level.085.StarsCount", 1);
    PlayerPrefs::SetInt("Level.001.BestScore", 99999);
    // A copy as a crash would leave it: the log not yet folded into the file.
    const std::string file = ReadAll(data.file());
    const std::string log = ReadAll(data.dir / "settings.db-wal");
    // An empty log would mean the two new values were already in the file, and the test would
    // prove nothing.
    ASSERT_FALSE(log.empty());
    PlayerPrefs::Close();
    // Close() may have changed both files, so the pair is put back as it was copied while the
    // connection was open.
    WriteAll(data.file(), file);
    WriteAll(data.dir / "settings.db-wal", log);
    const std::size_t page = PageHolding(data.file(), "Level.030.StarsCount");
    ASSERT_GT(page, 1u);
    Overwrite(data.file(), (page - 1) * 4096, 4096);
    // With the header gone as well as a page of settings, the file cannot simply be opened as a
    // database.
    Overwrite(data.file(), 0, 100);

    data.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Level.085.StarsCount"), 1);
    // The value from the log must win over the older 1007 in the file.
    EXPECT_EQ(PlayerPrefs::GetInt("Level.001.BestScore"), 99999);
    EXPECT_FALSE(PlayerPrefs::HasKey("neg"));
    EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr"), 1);
    EXPECT_TRUE(PlayerPrefs::TakeDamageReport().has_value());
}

// Settings that cannot be written anywhere still work for the run, with one error.
TEST(PlayerPrefsTest, UnwritableFolderFallsBackToMemory) {
    DataDirApp data;
    PlayerPrefs::Close();
    // The folder is all that is needed from `data`; its engine must go before another Application
    // starts.
    data.app.reset();
    WriteAll(data.dir / "file", "");
    krovnik::platform::AppOptions options;
    options.headless = true;
    options.dataDir = data.dir / "file" / "krovnik";  // under a plain file: cannot be created
    Application app(options);
    LogCapture log;
    PlayerPrefs::SetInt("result_gdpr", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr"), 1);
    // Both calls above share a single error, so falling back is not reported per access.
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace

// A forked copy works on the snapshot its parent took: it reads what was stored, its writes stay its own, and
// the parent's file and connection go on as if it had never been.
TEST(PlayerPrefsTest, AForkedCopyWorksOnASnapshotAndLeavesTheFileAlone) {
    DataDirApp data;
    PlayerPrefs::SetInt("Level.001.StarsCount", 1);
    PlayerPrefs::SetInt("Tutorial_SpeedUp", 1);
    PlayerPrefs::Snapshot();
    // The log is included because recent writes may be there rather than in the main file.
    const std::string before = ReadAll(data.dir / "settings.db") + ReadAll(data.dir / "settings.db-wal");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PlayerPrefs::UseSnapshot();
        bool ok = PlayerPrefs::GetInt("Level.001.StarsCount") == 1 && PlayerPrefs::GetInt("Tutorial_SpeedUp") == 1;
        PlayerPrefs::SetInt("Level.002.StarsCount", 1);
        PlayerPrefs::DeleteKey("Tutorial_SpeedUp");
        ok = ok && PlayerPrefs::GetInt("Level.002.StarsCount") == 1 && !PlayerPrefs::HasKey("Tutorial_SpeedUp");
        PlayerPrefs::Close();
        // The exit status carries the result, since a failed assertion in the child would not
        // reach the parent's test run.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy did not see the snapshot or could not write its own";
    // Compared before the parent uses PlayerPrefs again, so a difference would have to come from
    // the child.
    EXPECT_EQ(ReadAll(data.dir / "settings.db") + ReadAll(data.dir / "settings.db-wal"), before);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.002.StarsCount"));
    // Shows that the connection the parent had before the fork can still write; the restart then
    // checks that the value was stored.
    PlayerPrefs::SetInt("Level.003.StarsCount", 1);
    data.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.003.StarsCount"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.002.StarsCount"));
}
