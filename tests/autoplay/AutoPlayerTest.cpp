#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "autoplay/AutoPlayer.h"
#include "support/LevelFixture.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// The game headless with its own settings folder (and seed 1 unless told or `clock`), its output read line by
// line as it comes; `assets`: a data folder of its own.
class Game {
public:
    Game(const fs::path& data, std::vector<std::string> args, const fs::path& assets = {}, bool clock = false) {
        if (!clock && std::find(args.begin(), args.end(), "--seed") == args.end()) {
            args.insert(args.begin(), {"--seed", "1"});
        }
        args.insert(args.begin(), {KROVNIK_BIN, "--headless", "--data-dir", data.string()});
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
            if (!assets.empty()) {
                setenv("KROVNIK_DATA_DIR", assets.c_str(), 1);
            }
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
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (std::string line; Line(line);) {
            lines.push_back(line);
        }
        return lines;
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
        ASSERT_TRUE(game.Line(line) && line == "seed 1") << line;
        ASSERT_TRUE(game.Line(line)) << "level " << level << " printed nothing";
        game.Kill();
        ASSERT_EQ(line.rfind("level " + std::to_string(level) + ": Won ", 0), 0u) << line;
        char key[32];
        std::snprintf(key, sizeof key, "Level.%03d.StarsCount", level);
        EXPECT_EQ(Stored(_dir, key), 1) << line;
    }
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What a line shows of a level's end, without the player's own figures that a replay does not know.
std::string Result(const std::string& line) {
    return line.substr(0, line.find(" first_hits="));
}

// Level 1 is lost on its first try on purpose and won on its second; level 2 cannot be won, so level 3 stays
// locked; level 29 opens its own episode. All of it through the buttons: the recording holds no command, and
// its replay ends every try as the player did.
TEST_F(AutoPlayerTest, ALostLevelIsRetriedThroughItsButtonAndALockedOneIsSkipped) {
    const fs::path assets = _dir / "assets";
    krovnik::test::MakeLevelFixture(assets, {{1, krovnik::test::EasyLevel(1)},
                                             {2, krovnik::test::LockedInLevel(2)},
                                             {3, krovnik::test::EasyLevel(3)},
                                             {29, krovnik::test::EasyLevel(29)}});
    const fs::path rec = _dir / "campaign.jsonl";
    Game game(_dir / "data", {"--autoplay", "--tries", "2", "--miss-tries", "1", "--record", rec.string()}, assets);
    std::vector<std::string> lines = game.Lines();
    EXPECT_EQ(game.Wait(), 1);
    struct Expected {
        const char* starts;
        const char* ends;
    };
    const Expected expected[] = {
        {"seed 1", ""},
        {"level 1: Won birds=1/1 pigs_left=0 ", " tries=2"},
        {"level 2: Lost birds=1/1 pigs_left=1 ", " tries=2"},
        {"level 3: Skipped (its button on the map of episode 1 is locked; level 2 was not won)", ""},
        {"level 29: Won birds=1/1 pigs_left=0 ", " tries=2"},
        {"campaign: 2 won, 1 lost, 1 skipped, seed 1, ", " s"},
    };
    ASSERT_EQ(lines.size(), std::size(expected)) << testing::PrintToString(lines);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_TRUE(StartsWith(lines[i], expected[i].starts) && EndsWith(lines[i], expected[i].ends)) << lines[i];
    }
    std::ifstream in(rec);
    std::string recording{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(recording.find("\"cmd\""), std::string::npos) << "the campaign went past the buttons";
    Game replay(_dir / "replay-data", {"--replay", rec.string()}, assets);
    std::vector<std::string> replayed = replay.Lines();
    EXPECT_EQ(replay.Wait(), 0);
    ASSERT_EQ(replayed.size(), 6u) << testing::PrintToString(replayed);
    for (std::size_t i : {0u, 2u, 3u, 4u}) {
        EXPECT_TRUE(StartsWith(replayed[i], "level " +
                                                std::string(i == 0  ? "1"
                                                            : i < 4 ? "2"
                                                                    : "29") +
                                                ": Lost"))
            << replayed[i];
    }
    EXPECT_EQ(replayed[1], Result(lines[1]));
    EXPECT_EQ(replayed[3], Result(lines[2]));
    EXPECT_EQ(replayed[5], Result(lines[4]));
}

// The seed a run drew from the clock comes first, and repeats the run.
TEST_F(AutoPlayerTest, AClockSeedIsPrintedFirstAndRepeatsTheRun) {
    Game drawn(_dir / "a", {"--autoplay", "--level", "1"}, {}, true);
    std::vector<std::string> first = drawn.Lines();
    EXPECT_EQ(drawn.Wait(), 0);
    ASSERT_EQ(first.size(), 2u) << testing::PrintToString(first);
    ASSERT_TRUE(StartsWith(first[0], "seed ") && first[0].size() > 5) << first[0];
    const std::string seed = first[0].substr(5);
    EXPECT_EQ(seed.find_first_not_of("0123456789"), std::string::npos) << first[0];
    Game again(_dir / "b", {"--autoplay", "--level", "1", "--seed", seed});
    EXPECT_EQ(again.Lines(), first);
    EXPECT_EQ(again.Wait(), 0);
}

}  // namespace
