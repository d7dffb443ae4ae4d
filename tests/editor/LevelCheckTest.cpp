// --check-level through the krovnik program, as a player or the editor runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace {

// The status stays -1 when the program was ended by a signal, which no expected exit status
// matches.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The program headless with dummy drivers; its output and errors read whole.
Outcome Krovnik(std::vector<std::string> args) {
    // The fixed seed and job count go to every run, so an autoplay and a check of the same level
    // start from equal settings. For example {"--check-level", f} becomes the program's path,
    // --check-level, f, --seed 7, --jobs 4.
    args.insert(args.begin(), KROVNIK_BIN);
    args.insert(args.end(), {"--seed", "7", "--jobs", "4"});
    krovnik::test::ScratchDir files("check-run");
    const std::string out = (files / "out").string();
    const std::string err = (files / "err").string();
    pid_t pid = fork();
    // Both streams go to files instead of pipes, so the child cannot block on a full pipe while
    // the parent waits for it to end.
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        // The pointers lead into the strings of args, which must stay unchanged until execv; the
        // array ends with a null pointer, as execv requires.
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves without running the test process's exit
        // handlers or flushing its copied buffers, and the parent sees status 127.
        _exit(127);
    }
    Outcome run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// Text without a line feed comes back whole, since find then gives npos and substr takes
// everything.
std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(LevelCheckTest, AShippedLevelGetsTheAutomaticPlayersOwnResult) {
    for (const char* level : {"1", "30"}) {
        SCOPED_TRACE(level);
        // Level 1 leads to levels/episode1/1.json and level 30 to levels/episode2/30.json, so one
        // level from each of two episodes is covered. Another level in the list needs its episode
        // chosen here too.
        const std::string file = std::string(KROVNIK_ASSET_DIR) + "/levels/episode" +
                                 (std::string(level) == "1" ? "1" : "2") + "/" + level + ".json";
        // A new settings folder for each level keeps progress stored by one autoplay run out of
        // the next.
        krovnik::test::ScratchDir data("check-data");
        Outcome autoplay = Krovnik({"--headless", "--autoplay", "--level", level, "--data-dir", data.path.string()});
        Outcome check = Krovnik({"--check-level", file});
        // A failed assertion leaves the whole test, so level 30 is not tried when the autoplay of
        // level 1 fails.
        ASSERT_EQ(autoplay.status, 0) << autoplay.err;
        EXPECT_EQ(check.status, 0) << check.err;
        EXPECT_EQ(FirstLine(check.out), FirstLine(autoplay.out));
        EXPECT_NE(check.out.find("checked: won with "), std::string::npos) << check.out;
        EXPECT_NE(check.out.find("proposed stars: two at "), std::string::npos) << check.out;
    }
}

TEST(LevelCheckTest, APigOutOfReachIsNotWonAndABadFileIsNamedWithItsFault) {
    krovnik::test::ScratchDir dir("check-files");
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path is returned and the program reads it.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    };
    // A pig on a rock far above anything a bird can reach.
    const std::string far = write("far.json", R"({"name": "0", "components": [{"type": "Level", "Boyars": 1}],
        "children": [
            {"prefab": "prefabs/terrain/Ledge", "transform": {"position": [30, 149.5], "scale": [2, 1]}},
            {"prefab": "prefabs/pigs/Pig", "transform": {"position": [30, 150.3]}}]})");
    // A readable level that is not won exits with 1, while a refused file exits with 2. The name
    // "0" and the single bird given by "Boyars" reappear in the output as "level 0" and
    // "birds=1/1".
    Outcome lost = Krovnik({"--check-level", far});
    EXPECT_EQ(lost.status, 1) << lost.err;
    EXPECT_NE(lost.out.find("level 0: Lost birds=1/1 pigs_left=1"), std::string::npos) << lost.out;
    EXPECT_NE(lost.out.find("checked: not won with 1 bird"), std::string::npos) << lost.out;

    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    };
    // Each file is meant to fail for one reason: no "Boyars" entry, a pig at x = 90, two pigs at
    // the same point (5, -3.7), a name that is no number, and JSON that stops after an opening
    // bracket. The fault is matched as a part of the error text, so the wording around it may
    // change.
    const std::vector<Case> cases = {
        {"birdless.json", R"({"name": "0", "components": [{"type": "Level"}]})", "the level gives no bird"},
        {"outside.json",
         R"({"name": "0", "components": [{"type": "Level", "Boyars": 1}],
             "children": [{"prefab": "prefabs/pigs/Pig", "transform": {"position": [90, 0]}}]})",
         "lies outside the world"},
        {"pile.json",
         R"({"name": "0", "components": [{"type": "Level", "Boyars": 1}],
             "children": [{"prefab": "prefabs/pigs/Pig", "transform": {"position": [5, -3.7]}},
                          {"prefab": "prefabs/pigs/Pig", "transform": {"position": [5, -3.7]}}]})",
         "the body lies on"},
        {"named.json", R"({"name": "castle", "components": [{"type": "Level", "Boyars": 1}]})",
         "a level is named by its number"},
        {"broken.json", R"({"name": "0", "components": [)", "bad JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, c.text);
        Outcome bad = Krovnik({"--check-level", path});
        EXPECT_EQ(bad.status, 2);
        // The message must carry the path exactly as it was given on the command line, so that the
        // faulty file can be told from others.
        EXPECT_NE(bad.err.find(path), std::string::npos) << bad.err;
        EXPECT_NE(bad.err.find(c.fault), std::string::npos) << bad.err;
    }
    // This file is never written. The expected text joins the end of the path to the message,
    // which also checks that the path comes directly before the fault.
    Outcome missing = Krovnik({"--check-level", (dir / "none.json").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("none.json: the file cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
