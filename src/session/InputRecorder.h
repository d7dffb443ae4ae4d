#pragma once

#include <sys/types.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/app/Application.h"
#include "session/InputRecording.h"

union SDL_Event;

namespace krovnik {

// Writes a session to a file as it is played (see InputRecording): every frame's delta time, the raw input that
// Input sampled in it (the window's, a script's or the automatic player's), the window's full-screen keys, the
// view's size when it changes, and the commands run before it; the header holds the seed, the first scene, the
// stored settings and the UTC clock at the start. Each frame's line is on disk when the frame ends, so a crash
// loses at most the frame it happened in. A forked copy of the process (a simulation) writes nothing.
// A recording stops at `maxBytes`, with a warning: its lines so far stay a whole recording, and the game goes on.
class InputRecorder final : public platform::FrameHook {
public:
    // About 200 bytes a frame while the pointer moves (some 40 MB an hour), far less when it rests: hours of
    // play in a window, or some 60 automatic campaigns (one is about 4 MB).
    static constexpr std::int64_t kMaxBytes = std::int64_t{256} << 20;

    explicit InputRecorder(std::int64_t maxBytes = kMaxBytes) : _maxBytes(maxBytes) {}
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Starts recording `app` into `file`; false with `error` when the file cannot be written.
    bool Open(platform::Application& app, const std::filesystem::path& file, std::string& error);
    // Stops: writes what is left and detaches. False when some line could not be written.
    bool Close();

    float BeginFrame(float dt) override;
    void EndFrame() override;
    void OnCommand(std::string_view command) override;

    // The name under which a key press that the window reacts to is recorded; empty for other events.
    static std::string KeyName(const SDL_Event& event);

private:
    bool Mine() const;
    void Write(const std::string& line);

    platform::Application* _app = nullptr;
    std::FILE* _file = nullptr;
    std::filesystem::path _path;
    pid_t _owner = 0;
    RecordingHeader _header;
    bool _headerWritten = false;
    bool _failed = false;
    std::int64_t _maxBytes;
    std::int64_t _written = 0;
    bool _full = false;
    std::int64_t _index = 0;
    RecordedFrame _frame;
    std::vector<std::string> _pendingCommands;
    std::vector<std::string> _pendingKeys;
    std::pair<int, int> _screen;
};

}  // namespace krovnik
