/*
 * Feeds a recorded session into the application through hooks: the frame hook supplies the delta
 * time and runs the commands, the sample hook swaps the queued input for the recorded events, and
 * an empty event sink drops live SDL events. The frame hook and the sample hook read the same
 * index, which moves only in EndFrame, so one frame's commands, time and input come from one
 * record. Attach must run before the first frame, and the destructor takes the hooks back.
 */
#include "session/InputReplayer.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <exception>

#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlayerPrefs.h"

namespace krovnik {

using namespace platform;

InputReplayer::InputReplayer(InputRecording recording, std::string source)
    : _recording(std::move(recording)), _source(std::move(source)) {}

InputReplayer::~InputReplayer() {
    // Once the application is no longer the current one, _app is only compared, never followed.
    if (_app != nullptr && Application::current() == _app) {
        if (_app->frameHook() == this) {
            _app->SetFrameHook(nullptr);
        }
        Input::SetSampleHook({});
        _app->render().SetEventSink(&Input::HandleSdlEvent);
    }
    if (_app != nullptr) {
        DateTime::SetUtcNowOverride(std::nullopt);
    }
    // Empty unless Attach made the folder. The settings store is closed before its folder goes,
    // and the error_code overload keeps a failed removal from throwing out of the destructor.
    if (!_scratch.empty()) {
        PlayerPrefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(_scratch, ec);
    }
}

bool InputReplayer::Attach(Application& app, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "krovnik-replay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a folder for the replay's stored settings in " +
                std::filesystem::temp_directory_path().string();
        return false;
    }
    _scratch = pattern;
    _app = &app;
    // Comes before the SetInt calls, so that the recorded settings land in the scratch folder and
    // not among the player's own.
    app.SetDataDir(_scratch);
    for (const auto& [key, value] : _recording.header.settings) {
        PlayerPrefs::SetInt(key, value);
    }
    DateTime::SetUtcNowOverride(DateTime::TimePoint(std::chrono::seconds(_recording.header.utc)));
    _screen = {_recording.header.screenWidth, _recording.header.screenHeight};
    Screen::SetSize(_screen.first, _screen.second);
    app.SetFrameHook(this);
    Input::SetSampleHook([this](std::vector<InputEvent>& queued) {
        // Cleared even when no frame is left, so live input never takes over after the recording's
        // end.
        queued.clear();
        if (_next >= _recording.frames.size()) {
            return;
        }
        const RecordedFrame& f = _recording.frames[_next];
        queued.assign(f.events.begin(), f.events.end());
        // A frame carries a size only when it changed; _screen keeps the last one for the frames
        // between.
        if (f.screen) {
            _screen = *f.screen;
        }
        // Also over a size the window set meanwhile: the game must see the recorded view.
        Screen::SetSize(_screen.first, _screen.second);
    });
    app.render().SetEventSink([](const SDL_Event&) {});
    for (const std::string& command : _recording.header.start) {
        Run(command, 1);
    }
    return true;
}

void InputReplayer::Run(const std::string& command, std::size_t line) {
    // After one failure the rest of the frame's commands are skipped too.
    if (_failed) {
        return;
    }
    const auto& handler = _app->commandHandler();
    std::string problem = "there is no command handler";
    if (handler) {
        try {
            handler(command);
            return;
        } catch (const std::exception& e) {
            problem = e.what();
        }
    }
    // What follows was recorded after a command that worked: replaying on would show another session.
    Log::Error(_source + ": line " + std::to_string(line) + ": command '" + command + "' failed: " + problem +
               "; the replay stops");
    _failed = true;
    Application::Quit(2);
}

float InputReplayer::BeginFrame(float dt) {
    if (_next >= _recording.frames.size()) {
        return dt;
    }
    const RecordedFrame& f = _recording.frames[_next];
    for (const std::string& command : f.commands) {
        Run(command, _next + 2);  // the header is line 1, frame 0 line 2
    }
    if (!_app->render().headless()) {
        for (const std::string& key : f.keys) {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = key == "F11" ? SDLK_F11 : SDLK_RETURN;
            e.key.keysym.mod = key == "F11" ? KMOD_NONE : KMOD_LALT;
            SDL_PushEvent(&e);
        }
    }
    return f.dt;
}

void InputReplayer::EndFrame() {
    ++_next;
}

}  // namespace krovnik
