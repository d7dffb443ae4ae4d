/*
 * Runs the game's own executable on recordings and checks its exit status, output and trace files.
 * Recordings are either written by hand, to see which are refused and with what message, or made
 * by a session, automatic or with pushed mouse events, that is then replayed headless. The
 * fixture's Krovnik() starts a process and returns its Outcome; Slurp and Lines read what was left
 * in the scratch folder. For the window recording the game runs inside the test process, with
 * MousePlayer feeding it SDL events frame by frame.
 */
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "flow/GameController.h"
#include "gameplay/GameManager.h"
#include "gameplay/SlingShot.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "session/SessionFiles.h"
#include "support/ScratchDir.h"
#include "support/Xvfb.h"

// The X11 and D-Bus libraries that SDL loads for the window keep some memory to the end; the game's own leaks
// are still checked, in the krovnik processes that these tests run.
extern "C" const char* __lsan_default_options() {
    // LeakSanitizer looks this function up by its plain name, hence the C linkage.
    return "detect_leaks=0";
}

namespace fs = std::filesystem;
using namespace krovnik;
using namespace krovnik::platform;

namespace {

struct Outcome {
    // Stays -1 when the process could not be started, and is -1 too when a signal ended it; no
    // test accepts that value.
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, so a missing one shows up in the caller's
// comparison and not here.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class ReplayTest : public ::testing::Test {
protected:
    krovnik::test::ScratchDir _scratch{"replay-test"};
    fs::path _dir = _scratch.path;

    fs::path File(const std::string& name) const { return _dir / name; }

    fs::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is returned.
        std::ofstream(File(name), std::ios::binary) << text;
        return File(name);
    }

    // The game itself, headless unless asked, with its own settings folder.
    Outcome Krovnik(std::vector<std::string> args, bool headless = true) const {
        if (headless) {
            args.insert(args.begin(), "--headless");
        }
        // Goes in last and so ends up first: the program, --data-dir and its folder, then
        // --headless if asked, then the caller's arguments.
        args.insert(args.begin(), {KROVNIK_BIN, "--data-dir", File("data").string()});
        std::vector<char*> argv;
        for (std::string& a : args) {
            // These pointers lead into the strings of args, which must not change from here until
            // the process has been spawned.
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const std::string out = File("stdout").string();
        const std::string err = File("stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to files, not pipes: a pipe that nobody reads during waitpid would block a
        // child that writes a lot. O_TRUNC drops the text of the run before.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Outcome run;
        // posix_spawn returns 0 on success and an error number otherwise. The child gets this
        // process's environment, which is how a variable set with setenv reaches it.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }
};

const std::string kHeader =
    R"({"format":"krovnik-input","version":1,"seed":3,"scene":"","screen":[1280,720],"utc":0,"settings":{},"start":[]})"
    "\n";

std::string TooManyFingers() {
    std::string in;
    // Counts from 0 to 20 inclusive: 21 fingers in one frame, one more than the 20 allowed.
    for (int finger = 0; finger <= 20; ++finger) {
        in += (finger == 0 ? "" : ",") + std::string("[\"touch\",") + std::to_string(finger) + ",\"began\",1,1]";
    }
    return "{\"f\":0,\"dt\":0.01,\"in\":[" + in + "]}\n";
}

TEST_F(ReplayTest, MalformedRecordingsAreRefusedWithAClearMessage) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // Each broken frame line still ends in a newline, unlike the half-written line in the next
    // test, which is forgiven. The 200,000 levels go far past the limit of 128, while the 100 in
    // the last case stay under it, so there the frame number is what gets refused, and its text
    // must be shortened in the message.
    const Case cases[] = {
        {"empty", "", "is empty, not a recording"},
        {"not json", "hello\n", "not a recording (its first line is no \"krovnik-input\" header)"},
        {"another file",
         R"({"format":"krovnik-trace"})"
         "\n",
         "not a recording"},
        {"newer version",
         R"({"format":"krovnik-input","version":2,"seed":1})"
         "\n",
         "a recording of format version 2; this game reads version 1"},
        {"negative seed",
         R"({"format":"krovnik-input","version":1,"seed":-4})"
         "\n",
         "line 1: \"seed\" must be a non-negative integer"},
        {"broken frame", kHeader + "{\"f\":0,\"dt\":0.01\n{\"f\":1}\n", "line 2: not JSON"},
        {"frame skipped",
         kHeader + R"({"f":1,"dt":0.01})"
                   "\n",
         "line 2: frame 0 expected, found 1"},
        {"negative dt",
         kHeader + R"({"f":0,"dt":-1})"
                   "\n",
         "line 2: \"dt\" must be from 0 to 3600 seconds"},
        {"unknown event",
         kHeader + R"({"f":0,"dt":0.01,"in":[["jump",1]]})"
                   "\n",
         "line 2: input event 1 has the unknown kind \"jump\""},
        {"no such button",
         kHeader + R"({"f":0,"dt":0.01,"in":[["down",7]]})"
                   "\n",
         "line 2: input event 1: the button must be an integer from 0 to 2"},
        {"bad phase",
         kHeader + R"({"f":0,"dt":0.01,"in":[["touch",1,"hover",3,4]]})"
                   "\n",
         "the phase must be \"began\", \"moved\", \"ended\" or \"canceled\""},
        {"short move",
         kHeader + R"({"f":0,"dt":0.01,"in":[["move",3]]})"
                   "\n",
         "input event 1 (\"move\") must have 2 values"},
        {"too many fingers", kHeader + TooManyFingers(), "line 2: more than 20 fingers down at once"},
        {"unknown field",
         kHeader + R"({"f":0,"dt":0.01,"jump":1})"
                   "\n",
         "line 2: unknown field \"jump\""},
        {"nested 200,000 deep",
         kHeader + R"({"f":0,"dt":0.01,"in":)" + std::string(200000, '[') + std::string(200000, ']') + "}\n",
         "line 2: nested deeper than 128 levels"},
        {"a deep frame number, shown cut short",
         kHeader + R"({"f":)" + std::string(100, '[') + std::string(100, ']') + "}\n",
         "line 2: frame 0 expected, found [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[...\n"},
    };
    for (const Case& c : cases) {
        fs::path file = Write("bad.jsonl", c.text);
        Outcome run = Krovnik({"--replay", file.string()});
        EXPECT_EQ(run.status, 2) << c.name;
        EXPECT_NE(run.err.find(file.string() + ": "), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
    Outcome missing = Krovnik({"--replay", File("missing.jsonl").string()});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.jsonl: cannot be read"), std::string::npos) << missing.err;
    Outcome combined = Krovnik({"--replay", Write("ok.jsonl", kHeader).string(), "--autoplay"});
    EXPECT_EQ(combined.status, 2);
}

TEST_F(ReplayTest, ALastLineCutOffWhileWritingIsLeftOut) {
    fs::path file = Write("cut.jsonl", kHeader + R"({"f":0,"dt":0.01})"
                                                 "\n"
                                                 R"({"f":1,"dt":0.0)");
    Outcome run = Krovnik({"--replay", file.string(), "--trace", File("trace.jsonl").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("line 3 is cut off"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(File("trace.jsonl")).size(), 1u);
}

TEST_F(ReplayTest, ACommandThatFailsStopsTheReplayNamingItsLine) {
    std::string text =
        R"({"format":"krovnik-input","version":1,"seed":3,"scene":"Game","screen":[1280,720],"utc":0,"settings":{},)"
        R"("start":[]})"
        "\n";
    for (int f = 0; f < 40; ++f) {
        std::string cmd = f == 5 ? R"(,"cmd":["select-level 999"])" : f == 6 ? R"(,"cmd":["play-level"])" : "";
        text += R"({"f":)" + std::to_string(f) + R"(,"dt":0.016666668)" + cmd + "}\n";
    }
    fs::path file = Write("missing-level.jsonl", text);
    Outcome run = Krovnik({"--replay", file.string()});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(file.string() + ": line 8: command 'play-level' failed: there is no level 999"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Lost"), std::string::npos) << "a level that is not there was played: " << run.out;
}

TEST_F(ReplayTest, AnAutomaticPlayersSessionReplaysToTheSameResultAndPositions) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* lastState;
    };
    // A won level; and a run stopped in the second level's flight, past the advert that the first one brought.
    const Case cases[] = {
        {"level 1", {"--autoplay", "--level", "1", "--seed", "11"}, "\"game\":\"Won\""},
        {"two levels", {"--autoplay", "--frames", "900", "--seed", "5"}, "\"sling\":\"BirdFlying\""},
    };
    for (const Case& c : cases) {
        const std::string rec = File("session.jsonl").string();
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--record", rec, "--trace", File("played.jsonl").string()});
        // Settings left by the case before must not carry over into this one.
        fs::remove_all(File("data"));
        Outcome played = Krovnik(args);
        ASSERT_EQ(played.status, 0) << c.name << ": " << played.err;
        ASSERT_EQ(played.out.rfind("level 1: Won", 0), 0u) << c.name << ": " << played.out;
        Outcome replayed = Krovnik({"--replay", rec, "--trace", File("replayed.jsonl").string()});
        ASSERT_EQ(replayed.status, 0) << c.name << ": " << replayed.err;
        // The player's own figures after the result are not the replay's to know.
        std::string results = played.out;
        // Cuts each " first_hits=" up to the end of its line and keeps the newline. With no
        // newline after it, find gives npos and the erase runs to the end of the text. Each pass
        // removes one match, so the loop ends.
        for (std::size_t at; (at = results.find(" first_hits=")) != std::string::npos;) {
            results.erase(at, results.find('\n', at) - at);
        }
        EXPECT_EQ(replayed.out, results) << c.name;
        std::vector<std::string> a = Lines(File("played.jsonl"));
        std::vector<std::string> b = Lines(File("replayed.jsonl"));
        ASSERT_FALSE(a.empty()) << c.name;
        ASSERT_EQ(a.size(), b.size()) << c.name;
        EXPECT_EQ(a.back(), b.back()) << c.name;
        // Makes sure the session got where the case wants it, as two runs that stall alike would
        // also match.
        EXPECT_NE(a.back().find(c.lastState), std::string::npos) << c.name << ": " << a.back();
    }
}

// Plays like a person at the window: real SDL mouse events, pushed one frame ahead of when the window reads them.
class MousePlayer final : public EngineSystem {
public:
    // Does one step of the script per frame. Steps 0 and 2 wait for the game, the others move on
    // by themselves: 1 lets go of the tap, 3 to 11 drag, 12 releases the bird, and 102 quits after
    // 90 frames of flight.
    void BeginFrame() override {
        SlingShot* sling = SlingShot::Instance.get();
        switch (_step) {
            case 0:  // tap away from the buttons once the level stands and nothing lies over that spot
                Motion(FreeSpot());
                // The pointer is sent to the spot on each waiting frame, because IsPointerOverUi
                // can only judge it once an earlier motion has been read. _waited counts just the
                // frames where the level stands ready, so the press comes on the fourth of them at
                // the earliest.
                if (GameManager::CurrentGameState == GameState::Start && sling != nullptr && _waited++ > 2 &&
                    !Input::IsPointerOverUi()) {
                    Button(SDL_MOUSEBUTTONDOWN, FreeSpot());
                    _step = 1;
                }
                break;
            case 1:
                Button(SDL_MOUSEBUTTONUP, FreeSpot());
                Key(SDLK_a);  // the game ignores it
                Key(SDLK_F11);
                _step = 2;
                break;
            case 2:  // the bird sits: press on it
                if (GameManager::CurrentGameState == GameState::Playing && sling->enabled() &&
                    sling->SlingshotState == SlingshotState::Idle && sling->BirdToThrow() != nullptr) {
                    // Both ends are worked out once, at the press, so a bird that moves with the
                    // pointer does not shift the path of the drag.
                    _from = ToScreen(sling->BirdToThrow()->transform().position());
                    Vector3 band = sling->LeftSlingshotOrigin->position();
                    _to = ToScreen(band + Vector3{-1.2f, -0.8f, 0.0f});
                    Motion(_from);
                    Button(SDL_MOUSEBUTTONDOWN, _from);
                    _step = 3;
                }
                break;
            default:
                if (_step < 12) {  // drag, then let go
                    // The part of the way done is (_step - 2) / 9: 1/9 in step 3 and 9/9 in step
                    // 11, so the pointer is at _to before step 12 lets the button go.
                    Motion(_from + (_to - _from) * (static_cast<float>(_step - 2) / 9.0f));
                } else if (_step == 12) {
                    Button(SDL_MOUSEBUTTONUP, _to);
                } else if (_step == 12 + kFlightFrames) {
                    Application::Quit();
                }
                ++_step;
                break;
        }
    }

private:
    static constexpr int kFlightFrames = 90;

    // Worked out from the current view size; at 1280x720 it is about (640, 324), with y counted
    // from the bottom.
    static Vector2 FreeSpot() { return {Screen::width() * 0.5f, Screen::height() * 0.45f}; }
    static Vector2 ToScreen(Vector3 world) {
        Vector3 s = Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Screen points (y up) as the window's (y down); the window shows the view at its own size.
    static void Motion(Vector2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // SDL numbers its windows from 1, so this names the first one opened.
        e.motion.windowID = 1;
        e.motion.x = static_cast<int>(at.x);
        // In a view 720 high, y = 100 from the bottom becomes 620 from the top.
        e.motion.y = Screen::height() - static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }
    static void Button(Uint32 type, Vector2 at) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = 1;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(at.x);
        e.button.y = Screen::height() - static_cast<int>(at.y);
        SDL_PushEvent(&e);
    }

    static void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = 1;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    int _step = 0;
    int _waited = 0;
    Vector2 _from;
    Vector2 _to;
};

TEST_F(ReplayTest, ASessionRecordedInAWindowReplaysHeadlessToTheSameState) {
    krovnik::test::Xvfb x;
    if (!x.Use()) {
        KROVNIK_WITHOUT_WINDOW("no X server of our own within a minute");
    }
    const std::string rec = File("window.jsonl").string();
    {
        SessionFiles session;
        CLI::App cli;
        session.AddOptions(cli);
        std::vector<std::string> args = {"krovnik", "--record", rec, "--trace", File("window-trace.jsonl").string()};
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        cli.parse(static_cast<int>(argv.size()), argv.data());
        AppOptions options;
        options.seed = 21;
        options.scene = "Game";
        options.dataDir = File("data");
        // Prepare comes before the Application is built from the options, Start after that, and
        // Finish once Run has returned.
        ASSERT_EQ(session.Prepare(options, false), 0);
        RegisterGameComponents();
        Application app(options);
        if (app.render().headless()) {
            KROVNIK_WITHOUT_WINDOW("no window on " << x.display());
        }
        ASSERT_EQ(session.Start(app), 0);
        // The replay gets nothing but the recording, so the opening of the level has to be in
        // there too; that is why it comes after Start.
        SessionFiles::OpenLevel(app, 1);
        MousePlayer player;
        app.engine().AddSystem(&player);
        ASSERT_EQ(app.Run(), 0);
        app.engine().RemoveSystem(&player);
        ASSERT_EQ(session.Finish(0), 0);
    }
    std::string recording = Slurp(rec);
    ASSERT_NE(recording.find("[\"down\",0]"), std::string::npos) << "no press reached the recording";
    // Real frame times, not the headless 1/60 s: the replay must use them to land where the window did.
    EXPECT_NE(recording.find("\"keys\":[\"F11\"]"), std::string::npos) << "the full-screen key is missing";
    std::vector<std::string> frames = Lines(rec);
    ASSERT_GT(frames.size(), 1u);
    // The search starts at the second line, as the first is the header. One frame with another
    // length than 1/60 s is enough.
    EXPECT_TRUE(std::any_of(frames.begin() + 1, frames.end(),
                            [](const std::string& f) { return f.find("\"dt\":0.016666668") == std::string::npos; }));
    Outcome replayed = Krovnik({"--replay", rec, "--trace", File("replay-trace.jsonl").string()});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    std::vector<std::string> a = Lines(File("window-trace.jsonl"));
    std::vector<std::string> b = Lines(File("replay-trace.jsonl"));
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.back(), b.back());
    // Shows that the press and drag really launched a bird; two runs in which nothing happened
    // would have equal traces as well.
    EXPECT_NE(a.back().find("\"sling\":\"BirdFlying\""), std::string::npos) << a.back();
}

// Its simulations are forked copies of the program: they must leave the window and the sound device, which are
// the parent's, alone (they hung on them).
TEST_F(ReplayTest, TheAutomaticPlayerAlsoPlaysInAWindow) {
    krovnik::test::Xvfb x;
    if (!x.Use()) {
        KROVNIK_WITHOUT_WINDOW("no X server of our own within a minute");
    }
    // A windowed program keeps the window libraries' memory to its end (see above); headless runs check leaks.
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    Outcome played = Krovnik({"--autoplay", "--level", "1", "--seed", "1"}, false);
    // Must come before the assertions, which return at once on failure; left set, the variable
    // would switch off the leak check in later headless runs.
    unsetenv("LSAN_OPTIONS");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(played.out.rfind("level 1: Won", 0), 0u) << played.out;
}

}  // namespace
