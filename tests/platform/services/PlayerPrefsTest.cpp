/*
 * Runs PlayerPrefs against a real SQLite file in a temporary folder and checks what survives
 * restarts, a killed writer, damaged files, an unusable folder and a fork. PlayerPrefs is reached
 * through static calls, so the tests share its state and steer it by order: Close drops the
 * current connection, and a new Application decides which folder is used next. File helpers read,
 * write or damage the database behind its back, and LogCapture counts the errors this causes. The
 * fork tests report through a pipe or an exit status, because a failed expectation in a child
 * would not reach the parent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "ServicesTestDir.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"

using namespace krovnik::platform;
using krovnik::test::DataDirApp;

namespace {

// A file that is missing or cannot be opened reads as an empty string, not as a failure, so a
// caller may pass a "-wal" path that might not exist.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next step sees the whole content.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opening creates the file when there is none. A failed ASSERT leaves only this helper, and the
// calling test runs on.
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
        // The write-ahead log moved along with a database would otherwise count as a second broken
        // file: "settings.db.broken-1" is listed, "settings.db.broken-1-wal" is not.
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
    for (const auto& [key, value] : values) {
        PlayerPrefs::SetInt(key, value);
    }
    // The list still says 1 for this key, which is why the check after the restart expects 0 for
    // it instead of the listed value.
    PlayerPrefs::SetInt("result_gdpr", 0);  // overwrite
    data.Restart();
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(PlayerPrefs::HasKey(key)) << key;
        // No listed value is -1, so a lost key cannot pass by returning the default.
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), key == "result_gdpr" ? 0 : value) << key;
    }

    PlayerPrefs::DeleteKey("max");
    EXPECT_FALSE(PlayerPrefs::HasKey("max"));
    EXPECT_EQ(PlayerPrefs::GetInt("max", 7), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("min"));
    PlayerPrefs::DeleteAll();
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
        // Its destructor closes PlayerPrefs and deletes the second folder at the end of this
        // block, before the first folder is opened again.
        DataDirApp second;
        EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_SpeedUp"));
        PlayerPrefs::SetInt("Tutorial_Cluster", 1);
    }
    first.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Tutorial_Cluster"));

    // A wiped folder is a fresh start, not a write into an unlinked file.
    std::filesystem::remove_all(first.dir);
    // There is no Close between the wipe and this write, so PlayerPrefs still has whatever it held
    // for the deleted folder.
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
            PlayerPrefs::SetInt("key" + std::to_string(i), i * 7 + 1);
            // An index goes into the pipe only after its SetInt has returned, so each number the
            // parent reads stands for a finished write.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) {
                _exit(1);
            }
        }
    }
    // While the parent holds a write end, the draining loop below would never reach end of file
    // and would hang.
    close(pipeFds[1]);
    int done = -1;
    int n = 0;
    // If the child stops early, read returns 0, the loop ends with a low index and the ASSERT on
    // 300 fails.
    while (done < 300 && read(pipeFds[0], &n, sizeof n) == sizeof n) {
        done = n;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Shows that the signal ended the child, not its own _exit(1) after a failed pipe write.
    EXPECT_TRUE(WIFSIGNALED(status));
    // Indexes sent between the last read and the kill are still in the pipe. Their writes had
    // returned too, so they must be checked as well.
    while (read(pipeFds[0], &n, sizeof n) == sizeof n) {
        done = n;
    }
    close(pipeFds[0]);
    ASSERT_GE(done, 300);

    LogCapture log;
    data.Restart();
    // The kill may fall between a SetInt and its report, so a key after the last index may exist.
    // It is left unchecked. As an example of the values, key10 must hold 10 * 7 + 1 = 71.
    for (int i = 0; i <= done; ++i) {
        ASSERT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i * 7 + 1) << "key" << i << " of " << done;
    }
    EXPECT_TRUE(log.errors().empty());
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
};

// Needs a path without these tables, since CREATE TABLE fails on existing ones. The 2000 rows
// spread over many pages, so halving the file cuts real data away, and the single transaction
// spares a commit for each row.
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
             // The fixed seed gives the same bytes on every run, so a failure can be repeated.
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
             // The explicit length keeps the zero byte that belongs to the 16-byte SQLite header;
             // without it the string would end after 15 characters. With the filler the file has
             // 4096 bytes.
             WriteAll(file, std::string("SQLite format 3\0", 16) + std::string(4080, 'x'));
         }},
        {"truncated",
         [](const std::filesystem::path& file) {
             MakeValidWithManyValues(file);
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
         }},
        {"wrong columns",
         [](const std::filesystem::path& file) {
             // Table names and user_version match those of the valid file above, so only the
             // columns tell the two apart.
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
        // Without a connection left open, the next PlayerPrefs call has to open the damaged file.
        PlayerPrefs::Close();
        c.make(data.file());
        // Must be read before the first PlayerPrefs call, which moves the file away.
        std::string original = ReadAll(data.file());

        LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount", -1), -1);
        PlayerPrefs::SetInt("Level.001.StarsCount", 3);
        EXPECT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
        auto broken = BrokenFiles(data.dir);
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_TRUE(ReadAll(broken[0]) == original) << "moved file differs";

        data.Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("Level.001.StarsCount"), 3);
        // Still one error after the restart: the replacement file opens without a new complaint.
        EXPECT_EQ(log.errors().size(), 1u);
    }
}

// Settings that cannot be written anywhere still work for the run, with one error.
TEST(PlayerPrefsTest, UnwritableFolderFallsBackToMemory) {
    DataDirApp data;
    PlayerPrefs::Close();
    data.app.reset();
    WriteAll(data.dir / "file", "");
    krovnik::platform::AppOptions options;
    options.headless = true;
    // A path below a plain file fails for every user, whereas a read-only folder would not stop
    // root.
    options.dataDir = data.dir / "file" / "krovnik";  // under a plain file: cannot be created
    Application app(options);
    LogCapture log;
    PlayerPrefs::SetInt("result_gdpr", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr"), 1);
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
    // Recent writes may sit in the write-ahead log and not yet in the main file, so both are
    // compared.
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
        // Skips destructors; a normal return would run the one of DataDirApp in the child and
        // delete the folder the parent still uses.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy did not see the snapshot or could not write its own";
    // Compared before the parent writes again, so any difference would come from the child.
    EXPECT_EQ(ReadAll(data.dir / "settings.db") + ReadAll(data.dir / "settings.db-wal"), before);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.002.StarsCount"));
    PlayerPrefs::SetInt("Level.003.StarsCount", 1);
    data.Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level.003.StarsCount"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level.002.StarsCount"));
}
