#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"

namespace krovnik::platform {

class EventSystem;
class RenderSystem;
class InputSystem;
class PhysicsWorld;
class AudioSystem;
class FrameStats;

// Sees every frame of the loop: the session recorder, or a replay that supplies the frames.
class FrameHook {
public:
    virtual ~FrameHook() = default;
    // Before the frame: returns the delta time that the frame runs with.
    virtual float BeginFrame(float dt) = 0;
    // After the frame, drawing included.
    virtual void EndFrame() {}
    // A replay paces a window by its recorded frame times, and ends the loop when it has run out.
    virtual bool replaying() const { return false; }
    virtual bool finished() const { return false; }
    // Application::RunCommand is about to run `command`.
    virtual void OnCommand(std::string_view /*command*/) {}
};

struct AppOptions {
    bool headless = false;
    std::optional<std::int64_t> frames;  // stop after this many frames
    std::optional<std::uint64_t> seed;   // default: from the clock (then set to the one drawn)
    std::filesystem::path dataDir;       // empty: $XDG_DATA_HOME/krovnik
    std::string scene;                   // first scene
    std::filesystem::path screenshot;    // write the last frame there as a PNG
    bool frameStats = false;             // collect frame times (frameStats())
    // --window WxH: the window's size, or headless the view's; 0 x 0: the stored size or one that fits the
    // display in a window, 1280x720 headless. A size given here is not stored as the player's.
    int windowWidth = 0;
    int windowHeight = 0;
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
    // In a forked copy (a simulation): no window, no sound device, no web requests of the parent; frames run
    // as they do headless.
    void DetachForCopy();
    // Points the stored settings at another folder (a simulation works on a copy of them).
    void SetDataDir(std::filesystem::path dir) { _options.dataDir = std::move(dir); }

    // Loads the first scene and runs frames until quit or the frame limit. Returns the exit status.
    // In the browser the page's animation frames drive the loop: Run returns 0 at once and the frames go on.
    int Run();
    // One frame of `dt` real seconds.
    void Frame(float dt);
    // Ends the loop after the current frame; Run returns the highest status asked for.
    static void Quit(int status = 0);
    std::int64_t framesRun() const { return _framesRun; }
    // The frame times of this run; null unless AppOptions::frameStats.
    const FrameStats* frameStats() const { return _frameStats.get(); }
    // One hook at a time; the caller keeps it alive while it is set.
    void SetFrameHook(FrameHook* hook) { _frameHook = hook; }
    FrameHook* frameHook() const { return _frameHook; }

    // Game operations run between frames that do not come from input (the automatic player's way through the
    // menus, --level): RunCommand tells the frame hook (a recording keeps it) and runs it through the handler,
    // which throws std::exception for a command it cannot carry out. Without a handler it logs an error.
    using CommandHandler = std::function<void(std::string_view command)>;
    void SetCommandHandler(CommandHandler handler) { _commandHandler = std::move(handler); }
    const CommandHandler& commandHandler() const { return _commandHandler; }
    void RunCommand(std::string_view command);

    // Frames per second that a windowed run aims at (default 60); 0 or less: as fast as it can.
    static int targetFrameRate() { return s_targetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_targetFrameRate = fps; }

    // The folder of stored settings: --data-dir, else $XDG_DATA_HOME/krovnik, else ~/.local/share/krovnik.
    static std::filesystem::path DefaultDataDir();

    // In the browser, before the first Application: the canvas draws at the device's pixel density (held to
    // a cap on its long side) and, unless `full`, fewer pixels in steps while the frames cannot keep up.
    static void SetCanvasResolution(bool full);

private:
    bool LoadFirstScene();
    bool LoopDone() const;
    // After the last frame: the engine ends, the screenshot is written. Returns the exit status.
    int Finish();
    // One animation frame of the browser's loop; 0 when the loop is over.
    static int AnimationFrame(double timeMs, void* app);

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
    int _exitStatus = 0;
    FrameHook* _frameHook = nullptr;
    CommandHandler _commandHandler;
    float _frameTime = 0.0f;  // of the last frame run
    std::unique_ptr<FrameStats> _frameStats;
    std::uint64_t _scenesLoaded = 0;  // as the last frame saw it
};

}  // namespace krovnik::platform
