#pragma once

#include <cstddef>
#include <filesystem>
#include <utility>

#include "platform/app/Application.h"
#include "session/InputRecording.h"

namespace krovnik {

// Plays a recorded session back through the same input path: each frame runs with its recorded delta time,
// its recorded commands run before it, and its recorded events replace whatever reached Input (a window's own
// mouse does not steer a replay). The view keeps the recorded size, the UTC clock stands at the recorded start,
// and the stored settings are the recorded ones, in a scratch folder that goes with the replayer, so that a
// replay never changes the player's own progress. In a window the recorded full-screen keys are pressed again
// and frames are paced by their recorded times. The loop ends after the last recorded frame, or with exit
// status 2 at a command that fails (its line of `source`, the recording's file, is reported).
class InputReplayer final : public platform::FrameHook {
public:
    explicit InputReplayer(InputRecording recording, std::string source = "the recording");
    ~InputReplayer() override;
    InputReplayer(const InputReplayer&) = delete;
    InputReplayer& operator=(const InputReplayer&) = delete;

    // Sets up what the recording began with and runs its start commands; `app` has run no frame yet.
    // False with `error` when the scratch folder of the settings cannot be made.
    bool Attach(platform::Application& app, std::string& error);

    float BeginFrame(float dt) override;
    void EndFrame() override;
    bool replaying() const override { return true; }
    bool finished() const override { return _failed || _next >= _recording.frames.size(); }

    std::size_t framesPlayed() const { return _next; }

private:
    // `line`: the line of the recording that holds the command.
    void Run(const std::string& command, std::size_t line);

    InputRecording _recording;
    std::string _source;
    bool _failed = false;
    platform::Application* _app = nullptr;
    std::filesystem::path _scratch;
    std::size_t _next = 0;
    std::pair<int, int> _screen;
};

}  // namespace krovnik
