#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Engine.h"

namespace krovnik::platform {

struct AppOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<std::uint64_t> seed;   // default: from the clock
    std::filesystem::path dataDir;       // empty: $XDG_DATA_HOME/krovnik
    std::string scene;                   // first scene
};

// The frame loop around the engine: fixed 1/60 s frames headless, real frame times in a window.
class Application {
public:
    static constexpr float kHeadlessFrameTime = 1.0f / 60.0f;

    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current() { return s_current; }
    Engine& engine() { return _engine; }
    const AppOptions& options() const { return _options; }

    // Loads the first scene and runs frames until quit or the frame limit. Returns the exit status.
    int Run();
    // One frame of `dt` real seconds.
    void Frame(float dt);
    // Ends the loop after the current frame.
    static void Quit();
    std::int64_t framesRun() const { return _framesRun; }

    // The folder of stored settings: --data-dir, else $XDG_DATA_HOME/krovnik, else ~/.local/share/krovnik.
    static std::filesystem::path DefaultDataDir();

private:
    static inline Application* s_current = nullptr;
    AppOptions _options;
    Engine _engine;
    std::int64_t _framesRun = 0;
    bool _quitRequested = false;
};

}  // namespace krovnik::platform
