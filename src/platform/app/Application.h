#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"

namespace krovnik::platform {

class EventSystem;
class RenderSystem;
class InputSystem;
class PhysicsWorld;
class AudioSystem;

struct AppOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<std::uint64_t> seed;   // default: from the clock
    std::filesystem::path dataDir;       // empty: $XDG_DATA_HOME/krovnik
    std::string scene;                   // first scene
    std::filesystem::path screenshot;    // write the last frame there as a PNG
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
    RenderSystem& render() { return *_render; }
    bool quitRequested() const { return _quitRequested; }
    const AppOptions& options() const { return _options; }
    // Points the stored settings at another folder (a simulation works on a copy of them).
    void SetDataDir(std::filesystem::path dir) { _options.dataDir = std::move(dir); }

    // Loads the first scene and runs frames until quit or the frame limit. Returns the exit status.
    int Run();
    // One frame of `dt` real seconds.
    void Frame(float dt);
    // Ends the loop after the current frame.
    static void Quit();
    std::int64_t framesRun() const { return _framesRun; }
    // Frames per second that a windowed run aims at (default 60); 0 or less: as fast as it can.
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // The folder of stored settings: --data-dir, else $XDG_DATA_HOME/krovnik, else ~/.local/share/krovnik.
    static std::filesystem::path DefaultDataDir();

private:
    static inline Application* s_current = nullptr;
    static inline int s_targetFrameRate = 60;
    AppOptions _options;
    // Systems outlive the engine, so that the scenes release their bodies into a living world.
    std::unique_ptr<InputSystem> _input;
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<RenderSystem> _render;
    std::unique_ptr<EventSystem> _ui;
    Engine _engine;
    std::int64_t _framesRun = 0;
    bool _quitRequested = false;
};

}  // namespace krovnik::platform
