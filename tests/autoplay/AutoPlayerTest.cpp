#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// The game headless with its own settings folder, its output read line by line as it comes.
class Game {
public:
    Game(const fs::path& data, std::vector<std::string> args) {
        args.insert(args.begin(), {KROVNIK_BIN, "--headless", "--seed", "1", "--data-dir", data.string()});
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        _out = fdopen(out[0], "r");
    }
    ~Game() {
        if (_out != nullptr) {
            std::fclose(_out);
        }
        Kill();
    }

    // The next line, or false at the end of the output.
    bool Line(std::string& line) {
        line.clear();
        for (int c; _out != nullptr && (c = std::fgetc(_out)) != EOF;) {
            if (c == '\n') {
                return true;
            }
            line += static_cast<char>(c);
        }
        return false;
    }
    // Ends it at once, as a crash or a pulled plug would; the exit status, or -1 for a signal.
    int Kill() {
        if (_pid <= 0) {
            return -1;
        }
        kill(_pid, SIGKILL);
        return Wait();
    }
    int Wait() {
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t _pid = 0;
    std::FILE* _out = nullptr;
};

// The stored value of `key` in the settings folder `data`, or -1 when it is not stored.
int Stored(const fs::path& data, const std::string& key) {
    sqlite3* db = nullptr;
    int value = -1;
    std::string file = (data / "settings.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW) {
                value = sqlite3_column_int(stmt, 0);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

class AutoPlayerTest : public ::testing::Test {
protected:
    krovnik::test::ScratchDir _scratch{"autoplayer-test"};
    fs::path _dir = _scratch.path;
};

// Simulations at once by default: as many as the CPUs this process may run on, not the machine's.
TEST(AutoPlayerJobsTest, DefaultIsTheCpusThisProcessMayRunOn) {
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    EXPECT_EQ(krovnik::AutoPlayer::AvailableCpus(), CPU_COUNT(&mine));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &mine)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        _exit(sched_setaffinity(0, sizeof one, &one) == 0 && krovnik::AutoPlayer::AvailableCpus() == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(AutoPlayerTest, ALevelThatDoesNotExistIsABadArgument) {
    const std::vector<std::vector<std::string>> cases = {{"--level", "999"}, {"--autoplay", "--level", "999"}};
    for (const auto& args : cases) {
        Game game(_dir, args);
        std::string line;
        EXPECT_FALSE(game.Line(line)) << line;
        EXPECT_EQ(game.Wait(), 2) << args[0];
    }
}

// Killed the moment a win is announced, the game has stored it.
TEST_F(AutoPlayerTest, EveryAnnouncedWinIsStoredWhenThePlayerIsKilledRightAfterIt) {
    for (int level : {1, 2, 3}) {
        Game game(_dir, {"--autoplay", "--level", std::to_string(level), "--jobs", "2"});
        std::string line;
        ASSERT_TRUE(game.Line(line)) << "level " << level << " printed nothing";
        game.Kill();
        ASSERT_EQ(line.rfind("level " + std::to_string(level) + ": Won ", 0), 0u) << line;
        char key[32];
        std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
        EXPECT_EQ(Stored(_dir, key), 1) << line;
    }
}

}  // namespace
