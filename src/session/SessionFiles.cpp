/*
 * Carries the recording, replay and trace options from the command line into a running application
 * and back out as an exit status. AddOptions only stores file names; Prepare then reads a replay
 * and changes the application's options, so it must come before the application is made. Start
 * installs the commands and hooks the per-frame writers into the engine, and Finish closes the
 * files and unhooks them. The writers are owned here while the engine is handed raw pointers to
 * them.
 */
#include "session/SessionFiles.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/app/Application.h"
#include "platform/content/Assets.h"
#include "platform/core/Engine.h"
#include "session/GameCommands.h"
#include "session/InputRecorder.h"
#include "session/InputReplayer.h"
#include "session/LevelResults.h"
#include "session/SessionTrace.h"

namespace krovnik {

using namespace platform;

namespace {

int Refuse(const std::string& message) {
    std::fprintf(stderr, "krovnik: %s\n", message.c_str());
    return 2;
}

}  // namespace

SessionFiles::SessionFiles() = default;

SessionFiles::~SessionFiles() {
    Finish(0);
}

void SessionFiles::AddOptions(CLI::App& cli) {
    cli.add_option("--record", _record, "write every frame's input and the seed to FILE (JSON lines)");
    cli.add_option("--replay", _replay, "play a recording back, then exit");
    cli.add_option("--trace", _trace, "write the game's state to FILE, one JSON line per frame");
}

int SessionFiles::Prepare(AppOptions& options, bool startsLevel) {
    if (_replay.empty()) {
        return 0;
    }
    if (!_record.empty()) {
        return Refuse("--replay and --record cannot be used together");
    }
    if (startsLevel) {
        return Refuse("--replay plays what it recorded; it takes neither --level nor --autoplay");
    }
    std::string error;
    auto recording = InputRecording::Load(_replay, error);
    if (!recording) {
        return Refuse(error);
    }
    if (!recording->note.empty()) {
        std::fprintf(stderr, "krovnik: %s\n", recording->note.c_str());
    }
    // The path lookup may throw for a name it refuses, and a failed file query counts as no file;
    // both end in exit status 2.
    if (const std::string& scene = recording->header.scene; !scene.empty()) {
        // Named here, with the file that asks for it, rather than when the load fails.
        try {
            std::filesystem::path file = Assets::PathOf("scenes/" + scene, ".json");
            std::error_code ec;
            if (!std::filesystem::is_regular_file(file, ec)) {
                return Refuse(_replay + ": line 1: the scene '" + scene + "' has no file " + Assets::DisplayPath(file));
            }
        } catch (const std::exception& e) {
            return Refuse(_replay + ": line 1: the scene '" + scene + "' is refused: " + e.what());
        }
    }
    options.seed = recording->header.seed;
    options.scene = recording->header.scene;
    // The seed and scene are copied out above because this move empties the recording.
    _replayer = std::make_unique<InputReplayer>(std::move(*recording), _replay);
    return 0;
}

int SessionFiles::Start(Application& app) {
    // Kept before anything can fail, so that after a refused start Finish can still unhook what
    // was added.
    _app = &app;
    GameCommands::Install(app);
    std::string error;
    if (!_trace.empty()) {
        _traceWriter = std::make_unique<SessionTrace>();
        if (!_traceWriter->Open(_trace, error)) {
            return Refuse(error);
        }
        app.engine().AddSystem(_traceWriter.get());
    }
    if (!_record.empty()) {
        _recorder = std::make_unique<InputRecorder>();
        if (!_recorder->Open(app, _record, error)) {
            return Refuse(error);
        }
    }
    // Attach runs the recording's start commands, so the commands and the result printer must
    // already be in place.
    if (_replayer) {
        _results = std::make_unique<LevelResults>();
        app.engine().AddSystem(_results.get());
        if (!_replayer->Attach(app, error)) {
            return Refuse(error);
        }
    }
    return 0;
}

void SessionFiles::OpenLevel(Application& app, int level) {
    app.RunCommand("open-level " + std::to_string(level));
}

int SessionFiles::Finish(int status) {
    bool ok = true;
    if (_recorder) {
        // Close stands left of && so that it runs even after an earlier failure.
        ok = _recorder->Close() && ok;
    }
    if (_traceWriter) {
        ok = _traceWriter->Close() && ok;
    }
    // The engine is touched only while this application is still the current one. Clearing _app
    // afterwards makes the destructor's second call skip this step.
    if (_app != nullptr && Application::current() == _app) {
        for (EngineSystem* s :
             {static_cast<EngineSystem*>(_traceWriter.get()), static_cast<EngineSystem*>(_results.get())}) {
            if (s != nullptr) {
                _app->engine().RemoveSystem(s);
            }
        }
    }
    _app = nullptr;
    return ok ? status : 2;
}

}  // namespace krovnik
