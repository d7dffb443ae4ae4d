#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/Input.h"

namespace krovnik {

// How a recorded session began: what a replay must set up before its first frame.
struct RecordingHeader {
    std::uint64_t seed = 0;
    std::string scene;  // the first scene; empty: none is loaded
    int screenWidth = 1280;
    int screenHeight = 720;
    std::int64_t utc = 0;                               // the UTC clock at the start, seconds since 1970
    std::vector<std::pair<std::string, int>> settings;  // the stored settings at the start
    std::vector<std::string> start;                     // commands run before the first scene loaded
};

// One frame of a session: its delta time, its raw input, the commands run just before it.
struct RecordedFrame {
    float dt = 0.0f;
    std::vector<platform::InputEvent> events;
    std::vector<std::string> commands;
    std::vector<std::string> keys;              // the window's keys that the game reacts to ("F11", "Alt+Return")
    std::optional<std::pair<int, int>> screen;  // the view's size from this frame on, when it changed
};

// A session as JSON lines: a header line, then one line per frame (the format is described in the README).
// Reading checks every line; a file that is not a recording, of another version, or with a bad line is refused
// with one message naming the file and the line. A last line cut off in the middle (the game died while
// writing it) is dropped with a note, so that the frames before it can still be replayed.
class InputRecording {
public:
    static constexpr const char* kFormat = "krovnik-input";
    static constexpr int kVersion = 1;
    // Longest frame a recording may claim; anything longer is not from a real session.
    static constexpr float kMaxFrameTime = 3600.0f;
    // Most fingers a recording may hold down at once.
    static constexpr int kMaxFingers = 20;

    RecordingHeader header;
    std::vector<RecordedFrame> frames;
    std::string note;  // set when a cut-off last line was dropped

    // The recording in `file`, or nullopt with `error` set.
    static std::optional<InputRecording> Load(const std::filesystem::path& file, std::string& error);
    // The same for text already read; `name` stands for the file in messages.
    static std::optional<InputRecording> Parse(std::string_view text, const std::string& name, std::string& error);

    // The lines as written, without their line feed.
    static std::string HeaderLine(const RecordingHeader& header);
    static std::string FrameLine(std::int64_t index, const RecordedFrame& frame);
};

}  // namespace krovnik
