/*
 * Hooks into the application's frames, the input sampling and the window's events, and turns what
 * passes through into one line per frame. Open captures the starting state for the header.
 * Commands and keys gather in pending lists, sampled events go straight into the current frame,
 * BeginFrame resets that frame and EndFrame writes it. The header waits for the first BeginFrame,
 * or for Close, so that it can still take start commands.
 */
#include "session/InputRecorder.h"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/SettingsDatabase.h"

namespace krovnik {

using namespace platform;

namespace {

// Every stored setting, so that a replay starts from the same progress and tutorials.
std::vector<std::pair<std::string, int>> StoredSettings() {
    std::vector<std::pair<std::string, int>> out;
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    db.Run(SettingsDatabase::CurrentDir(), [&](SettingsDatabase& s) {
        // Starting from empty keeps a repeated run of this callback from listing a key twice.
        out.clear();
        sqlite3_stmt* stmt = s.Prepare("SELECT key, value FROM prefs ORDER BY key");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.emplace_back(key != nullptr ? key : "", sqlite3_column_int(stmt, 1));
        }
        // The loop ends with SQLITE_DONE or an error code, which becomes the callback's result;
        // the reset ends the read but keeps the statement.
        sqlite3_reset(stmt);
        return rc;
    });
    return out;
}

}  // namespace

// The installed hooks capture this object, so they must be detached before it goes.
InputRecorder::~InputRecorder() {
    Close();
}

// Auto-repeats give no name, so a key held down is recorded once.
std::string InputRecorder::KeyName(const SDL_Event& e) {
    // The keys that RenderSystem reacts to: F11 and Alt+Enter toggle full screen.
    if (e.type != SDL_KEYDOWN || e.key.repeat != 0) {
        return {};
    }
    if (e.key.keysym.sym == SDLK_F11) {
        return "F11";
    }
    if (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0) {
        return "Alt+Return";
    }
    return {};
}

bool InputRecorder::Open(Application& app, const std::filesystem::path& file, std::string& error) {
    Close();
    _file = std::fopen(file.c_str(), "wb");
    if (_file == nullptr) {
        error = file.string() + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    _app = &app;
    _path = file;
    _owner = getpid();
    _failed = false;
    _written = 0;
    _full = false;
    _headerWritten = false;
    _index = 0;
    _header = {};
    _header.seed = app.options().seed.value_or(0);
    _header.scene = app.options().scene;
    _header.screenWidth = Screen::width();
    _header.screenHeight = Screen::height();
    _header.utc = DateTime::UtcNow().time_since_epoch().count();
    _header.settings = StoredSettings();
    _screen = {Screen::width(), Screen::height()};
    app.SetFrameHook(this);
    Input::SetSampleHook([this](std::vector<InputEvent>& queued) {
        if (!Mine()) {
            return;
        }
        _frame.events.assign(queued.begin(), queued.end());
        // The first comparison is with the size stored in the header; afterwards each change is
        // stored once, in the frame that sampled it.
        std::pair<int, int> now{Screen::width(), Screen::height()};
        if (now != _screen) {
            _frame.screen = now;
            _screen = now;
        }
    });
    app.render().SetEventSink([this](const SDL_Event& e) {
        if (std::string key = KeyName(e); !key.empty() && Mine()) {
            _pendingKeys.push_back(std::move(key));
        }
        // Recording only listens: the event goes on to Input whether or not it was noted, in a
        // forked copy too.
        Input::HandleSdlEvent(e);
    });
    return true;
}

bool InputRecorder::Close() {
    if (_file == nullptr) {
        return !_failed;
    }
    // A forked copy skips this block and merely forgets the handle, leaving the file and the hooks
    // alone.
    if (Mine()) {
        if (!_headerWritten) {
            Write(InputRecording::HeaderLine(_header));
        }
        if (std::fclose(_file) != 0 && !_failed) {
            _failed = true;
            Log::Error(_path.string() + ": the recording could not be written completely");
        }
        // The pointer is compared before it is used, so an application that is no longer current
        // is not touched. The frame hook is cleared only if it is still this recorder.
        if (_app != nullptr && Application::current() == _app) {
            if (_app->frameHook() == this) {
                _app->SetFrameHook(nullptr);
            }
            Input::SetSampleHook({});
            _app->render().SetEventSink(&Input::HandleSdlEvent);
        }
    }
    _file = nullptr;
    _app = nullptr;
    return !_failed;
}

// After a fork the copy inherits _file but has another process id, so this turns false there.
bool InputRecorder::Mine() const {
    return _file != nullptr && getpid() == _owner;
}

void InputRecorder::Write(const std::string& line) {
    if (_failed || _full) {
        return;
    }
    // The extra byte is the line feed.
    const auto bytes = static_cast<std::int64_t>(line.size()) + 1;
    // The header always goes in: without it the file is no recording.
    if (_headerWritten && _written + bytes > _maxBytes) {
        // Once set, even a shorter later line is dropped, so the recorded frames have no gap. This
        // is not a failure: Close can still return true.
        _full = true;
        const std::string cap = _maxBytes % (1 << 20) == 0 ? std::to_string(_maxBytes >> 20) + " MiB"
                                                           : std::to_string(_maxBytes) + " bytes";
        // Called for frame lines only from here on, with the index already past this line's frame.
        Log::Warning(_path.string() + ": the recording has reached its cap of " + cap + " and stops at frame " +
                     std::to_string(_index - 1) + " (it replays up to there); the game goes on");
        return;
    }
    _written += bytes;
    if (std::fputs(line.c_str(), _file) < 0 || std::fputc('\n', _file) == EOF || std::fflush(_file) != 0) {
        _failed = true;
        Log::Error(_path.string() + ": the recording cannot be written: " + std::strerror(errno));
    }
}

float InputRecorder::BeginFrame(float dt) {
    if (!Mine()) {
        return dt;
    }
    // The flag turns true only after Write, which exempts the header from the cap while it is
    // false. From then on OnCommand queues commands for frames instead of adding them to the
    // header.
    if (!_headerWritten) {
        Write(InputRecording::HeaderLine(_header));
        _headerWritten = true;
    }
    _frame = {};
    _frame.dt = dt;
    // The frame was just cleared, so the swap also leaves the pending list empty for the next one.
    _frame.commands.swap(_pendingCommands);
    return dt;
}

void InputRecorder::EndFrame() {
    if (!Mine()) {
        return;
    }
    // Keys are collected at the end, so those that arrived since the previous EndFrame belong to
    // this frame.
    _frame.keys.swap(_pendingKeys);
    _pendingKeys.clear();
    Write(InputRecording::FrameLine(_index++, _frame));
}

void InputRecorder::OnCommand(std::string_view command) {
    if (!Mine()) {
        return;
    }
    // Before the first frame a command belongs to the start, which runs before the first scene loads.
    (_headerWritten ? _pendingCommands : _header.start).emplace_back(command);
}

}  // namespace krovnik
