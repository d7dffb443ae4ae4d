#include "platform/app/Application.h"

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>

#include "platform/anim/AnimationContent.h"
#include "platform/app/FrameStats.h"
#include "platform/audio/AudioContent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Http.h"
#include "platform/ui/EventSystem.h"

namespace krovnik::platform {

Application::Application(AppOptions options) : _options(std::move(options)) {
    s_current = this;
#if defined(__GLIBC__)
    // Pictures and decoded sounds are large blocks that come and go (on worker threads too): they go back to
    // the system when freed, instead of staying in the heap as glibc's sliding threshold would keep them.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    if (_options.dataDir.empty()) {
        _options.dataDir = DefaultDataDir();
    }
    std::uint64_t seed =
        _options.seed.value_or(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    Random::InitState(seed);
    _options.seed = seed;
    if (_options.headless && _options.windowWidth > 0 && _options.windowHeight > 0) {
        Screen::SetSize(_options.windowWidth, _options.windowHeight);
    }
    // The window comes first: its events reach the input layer before input is sampled.
    _render = std::make_unique<RenderSystem>(_options.headless, _options.windowWidth, _options.windowHeight);
    _render->onQuit = [] { Application::Quit(); };
    _engine.AddSystem(_render.get());
    _ui = std::make_unique<EventSystem>(_render.get());
    _engine.AddSystem(_ui.get());
    _input = std::make_unique<InputSystem>();
    _physics = std::make_unique<PhysicsWorld>();
    _engine.AddSystem(_input.get());
    _engine.AddSystem(_physics.get());
    // Headless runs have no sound device: the silent backend keeps the same timing.
    _audio = std::make_unique<AudioSystem>(_options.headless);
    _engine.AddSystem(_audio.get());
    // Web requests advance at the start of every frame.
    _engine.AddSystem(&Http::FrameSystem());
    Content::InstallSceneLoader();
    RegisterAudioContent();
    RegisterAnimationContent();
    if (_options.frameStats) {
        _frameStats = std::make_unique<FrameStats>();
    }
}

Application::~Application() {
    _engine.Quit();
    if (s_current == this) {
        s_current = nullptr;
    }
}

std::filesystem::path Application::DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "krovnik";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "krovnik";
    }
    return std::filesystem::current_path() / "krovnik-data";
}

void Application::Quit(int status) {
    if (s_current != nullptr) {
        s_current->_quitRequested = true;
        s_current->_exitStatus = std::max(s_current->_exitStatus, status);
    }
}

void Application::RunCommand(std::string_view command) {
    if (_frameHook != nullptr) {
        _frameHook->OnCommand(command);
    }
    if (!_commandHandler) {
        Log::Error("No command handler for '" + std::string(command) + "'");
        return;
    }
    _commandHandler(command);
}

void Application::Frame(float dt) {
    const auto start = std::chrono::steady_clock::now();
    if (_frameHook != nullptr) {
        dt = _frameHook->BeginFrame(dt);
    }
    _frameTime = dt;
    _engine.Frame(dt);
    if (!_options.headless) {
        _engine.Draw();
    }
    ++_framesRun;
    if (_frameStats) {
        if (SceneManager::loadCount() != _scenesLoaded) {
            _scenesLoaded = SceneManager::loadCount();
            _frameStats->MarkLoading();
        }
        // The loop does nothing but sleep between frames, so this is the time from present to present less
        // the sleep.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        _frameStats->Add(seconds, _options.headless ? 0.0 : _render->presentSeconds(), dt);
    }
    if (_frameHook != nullptr) {
        _frameHook->EndFrame();
    }
}

void Application::DetachForCopy() {
    _render->DetachFromWindow();
    _audio->DetachFromDevice();
    _engine.RemoveSystem(&Http::FrameSystem());
    _options.headless = true;
}

bool Application::LoadFirstScene() {
    return _options.scene.empty() || SceneManager::LoadSceneNow(_options.scene);
}

bool Application::LoopDone() const {
    return _quitRequested || (_options.frames && _framesRun >= *_options.frames) ||
           (_frameHook != nullptr && _frameHook->finished());
}

int Application::Finish() {
    _render->StoreWindowSize();
    _engine.Quit();
    if (!_options.screenshot.empty() && !_render->SaveScreenshot(_options.screenshot)) {
        return 2;
    }
    return _exitStatus;
}

}  // namespace krovnik::platform
