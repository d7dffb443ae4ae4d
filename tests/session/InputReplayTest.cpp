/*
 * Checks that an input session written to a file and played back in a new Application shows the
 * game the same frames again. A Probe in the engine turns what a frame showed into one string, so
 * two runs are compared as two lists of strings. The session tests play with an InputRecorder
 * open, close it, load the file and drive a second Application through an InputReplayer until it
 * has finished. One test stays in memory and compares parsed floats with those written.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/services/PlayerPrefs.h"
#include "session/InputRecorder.h"
#include "session/InputRecording.h"
#include "session/InputReplayer.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;
using namespace krovnik;
using namespace krovnik::platform;

namespace {

// Everything a frame showed the game: clocks, view, pointer, wheel, fingers, and a draw of the shared generator.
class Probe final : public EngineSystem {
public:
    void EndFrame() override {
        // The draw at the end advances the shared generator, so two logs agree only while both
        // runs have the same seed and have drawn equally often before.
        Vector3 m = Input::mousePosition();
        std::string s = std::to_string(Time::time()) + "/" + std::to_string(Time::unscaledDeltaTime()) + " view " +
                        std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " mouse " +
                        std::to_string(Input::GetMouseButtonDown(0)) + std::to_string(Input::GetMouseButton(0)) +
                        std::to_string(Input::GetMouseButtonUp(0)) + std::to_string(Input::GetMouseButton(1)) + " " +
                        std::to_string(m.x) + "," + std::to_string(m.y) + " wheel " +
                        std::to_string(Input::GetAxis("Mouse ScrollWheel")) + " draw " +
                        std::to_string(Random::Range(0, 1000000));
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            s += " touch " + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) + "@" +
                 std::to_string(t.position.x) + "," + std::to_string(t.position.y) + "+" +
                 std::to_string(t.deltaPosition.x) + "," + std::to_string(t.deltaPosition.y);
        }
        log.push_back(s + commands);
        // A command is logged with the frame that ends next after it, so "between-frames", run
        // ahead of the frame with index 10, has to stand in entry 10 of both logs.
        commands.clear();
    }
    std::vector<std::string> log;
    std::string commands;
};

class InputReplayTest : public ::testing::Test {
protected:
    // The screen size is static and the first test changes it twice, so it is put back here, even
    // when an assertion ends a test early.
    void TearDown() override { Screen::SetSize(1280, 720); }
    krovnik::test::ScratchDir _scratch{"input-replay"};
    fs::path _dir = _scratch.path;
};

TEST_F(InputReplayTest, ARecordedSessionReplaysFrameByFrame) {
    const fs::path file = _dir / "session.jsonl";
    // Uneven frame times, so that a replay running on its own clock would show up in the logged
    // times at once.
    const float dts[] = {0.016f, 0.1f, 0.0071f, 0.033f, 0.5f,   0.016666668f, 0.02f, 0.3f,   0.01f,
                         0.04f,  0.1f, 0.016f,  0.2f,   0.007f, 0.016f,       0.05f, 0.016f, 0.9f};
    std::vector<std::string> recorded;
    {
        AppOptions options;
        options.headless = true;
        options.seed = 99;
        options.dataDir = _dir / "player";
        Application app(options);
        PlayerPrefs::SetInt("Tutorial_SpeedUp", 1);
        Probe probe;
        // The engine holds a pointer to a local that is destroyed before the app, hence the
        // RemoveSystem before the block ends.
        app.engine().AddSystem(&probe);
        app.SetCommandHandler([&](std::string_view c) { probe.commands += " cmd " + std::string(c); });
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(app, file, error)) << error;
        // Runs with the recorder open but before the first frame, so it belongs to the header's
        // start list and not to a frame.
        app.RunCommand("at-the-start");
        // A press and a drag, a finger that lifts in the frame it lands (it is held back a frame), a pinch,
        // the wheel, the focus lost in the middle, a resized view and a command between frames.
        Input::PlayScript(InputScript()
                              .Press(0, {100.5f, 100.25f})
                              .Drag(1, 4, {100.5f, 100.25f}, {400.1f, 250.3f})
                              .Release(5, {400.1f, 250.3f})
                              .Press(6, {7, 8}, 1)
                              .TouchDown(7, 4, {10, 20})
                              .TouchUp(7, 4, {11, 21})
                              .Pinch(9, 12, {640, 360}, 100.0f, 333.3f)
                              .Scroll(13, -2.5f));
        // Index i is the frame about to run: the release comes ahead of frame 8, the command and
        // the new size ahead of frame 10, in the middle of the pinch from 9 to 12.
        for (int i = 0; i < static_cast<int>(std::size(dts)); ++i) {
            if (i == 8) {
                Input::QueueReleaseAll();
            }
            if (i == 10) {
                app.RunCommand("between-frames");
                Screen::SetSize(1920, 1080);
            }
            app.Frame(dts[i]);
        }
        ASSERT_TRUE(recorder.Close());
        app.engine().RemoveSystem(&probe);
        recorded = probe.log;
    }
    std::string error;
    auto recording = InputRecording::Load(file, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->header.seed, 99u);
    EXPECT_EQ(recording->header.start, std::vector<std::string>{"at-the-start"});
    // A size that the first run did not set, so that the view sizes in the second log have to come
    // from the replay.
    Screen::SetSize(800, 600);
    AppOptions options;
    options.headless = true;
    options.seed = recording->header.seed;
    options.dataDir = _dir / "player";
    Application app(options);
    Probe probe;
    app.engine().AddSystem(&probe);
    app.SetCommandHandler([&](std::string_view c) { probe.commands += " cmd " + std::string(c); });
    fs::path scratch;
    {
        InputReplayer replayer(std::move(*recording));
        // After Attach the app must work in another data folder than the player's, yet still see
        // the setting made before the recording.
        ASSERT_TRUE(replayer.Attach(app, error)) << error;
        scratch = app.options().dataDir;
        EXPECT_NE(scratch, _dir / "player");
        EXPECT_EQ(PlayerPrefs::GetInt("Tutorial_SpeedUp"), 1);
        // Neither the frame time passed here nor the queued move may reach the log: the recorded
        // times and pointer positions have to win.
        while (!replayer.finished()) {
            Input::QueueMouseMove({1, 1});  // the replay's frames are the recorded ones alone
            app.Frame(Application::kHeadlessFrameTime);
        }
    }
    app.engine().RemoveSystem(&probe);
    EXPECT_FALSE(fs::exists(scratch));
    ASSERT_EQ(probe.log.size(), recorded.size());
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(probe.log[i], recorded[i]) << "frame " << i;
    }
}

TEST_F(InputReplayTest, FloatsComeBackBitForBit) {
    RecordedFrame f;
    f.dt = 0.1f;
    // Values that a short decimal text would lose: 1/3 has no exact form, 16777217 already becomes
    // 16777216 as a float, and 3.4028235e38 is the largest finite float.
    f.events.push_back({InputEvent::Kind::Move, 0, TouchPhase::Began, {1.0f / 3.0f, 1e-7f}, 0.0f});
    f.events.push_back({InputEvent::Kind::Finger, -5, TouchPhase::Canceled, {16777217.0f, -0.0f}, 0.0f});
    f.events.push_back({InputEvent::Kind::Scroll, 0, TouchPhase::Began, {}, 3.4028235e38f});
    std::string text = InputRecording::HeaderLine({}) + "\n" + InputRecording::FrameLine(0, f) + "\n";
    std::string error;
    auto back = InputRecording::Parse(text, "mem", error);
    ASSERT_TRUE(back) << error;
    ASSERT_EQ(back->frames.size(), 1u);
    const RecordedFrame& g = back->frames[0];
    EXPECT_EQ(g.dt, f.dt);
    ASSERT_EQ(g.events.size(), 3u);
    // Fields that a kind has no use for, such as the position of a scroll, are compared too and
    // must come back unchanged.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(g.events[i].kind, f.events[i].kind);
        EXPECT_EQ(g.events[i].id, f.events[i].id);
        EXPECT_EQ(g.events[i].phase, f.events[i].phase);
        EXPECT_EQ(g.events[i].position.x, f.events[i].position.x);
        EXPECT_EQ(g.events[i].position.y, f.events[i].position.y);
        EXPECT_EQ(g.events[i].amount, f.events[i].amount);
    }
}

// A recording that reaches its cap stops with a warning, and what it holds replays frame by frame, while the
// game itself plays on.
TEST_F(InputReplayTest, ARecordingStopsWholeAtItsCap) {
    const fs::path file = _dir / "capped.jsonl";
    constexpr std::int64_t kCap = 4000;
    constexpr int kFrames = 200;
    std::vector<std::string> played;
    LogCapture log;
    {
        AppOptions options;
        options.headless = true;
        options.seed = 5;
        options.dataDir = _dir / "player";
        Application app(options);
        Probe probe;
        app.engine().AddSystem(&probe);
        InputRecorder recorder(kCap);
        std::string error;
        ASSERT_TRUE(recorder.Open(app, file, error)) << error;
        for (int i = 0; i < kFrames; ++i) {
            // The pointer moves on by one each frame (10.5, 11.5, 12.5), so no two logged frames
            // are alike and a shifted replay cannot pass.
            Input::QueueMouseMove({10.5f + static_cast<float>(i), 20.25f});
            app.Frame(Application::kHeadlessFrameTime);
        }
        EXPECT_TRUE(recorder.Close());
        app.engine().RemoveSystem(&probe);
        played = probe.log;
    }
    ASSERT_EQ(played.size(), static_cast<std::size_t>(kFrames)) << "the game stopped with its recording";
    EXPECT_LE(static_cast<std::int64_t>(fs::file_size(file)), kCap);
    std::string error;
    auto recording = InputRecording::Load(file, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_TRUE(recording->note.empty()) << recording->note;
    // The file holds frames 0 to kept - 1, so kept is also the number of the first frame left out,
    // which the warning has to name.
    const std::size_t kept = recording->frames.size();
    // Both bounds matter: more than 10 frames show that the recording holds something to replay,
    // fewer than 200 that the cap really cut in.
    ASSERT_GT(kept, 10u);
    ASSERT_LT(kept, played.size());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].message, file.string() +
                                          ": the recording has reached its cap of 4000 bytes and stops at frame " +
                                          std::to_string(kept) + " (it replays up to there); the game goes on");
    AppOptions options;
    options.headless = true;
    options.seed = recording->header.seed;
    options.dataDir = _dir / "player";
    Application app(options);
    Probe probe;
    app.engine().AddSystem(&probe);
    {
        InputReplayer replayer(std::move(*recording));
        ASSERT_TRUE(replayer.Attach(app, error)) << error;
        while (!replayer.finished()) {
            app.Frame(Application::kHeadlessFrameTime);
        }
    }
    app.engine().RemoveSystem(&probe);
    // The replay must end after the frames it holds; the rest of played has nothing to be compared
    // with.
    ASSERT_EQ(probe.log.size(), kept);
    for (std::size_t i = 0; i < kept; ++i) {
        EXPECT_EQ(probe.log[i], played[i]) << "frame " << i;
    }
}

}  // namespace
