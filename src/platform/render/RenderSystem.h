#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/RenderContext.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace krovnik::platform {

class Renderer;

// Draws the frame: the world renderers through the main camera, then the overlay (the UI).
//
// In a window: resizable, the 16:9 view letter-boxed in it (Screen is the view's size), F11 or Alt+Enter
// toggles full screen, closing the window asks the game to quit, and every SDL event goes to the event
// sink (Input by default). Headless: no window, a software surface of Screen's size (1280x720 unless set).
class RenderSystem final : public EngineSystem {
public:
    using EventSink = std::function<void(const SDL_Event&)>;
    using Overlay = std::function<void(RenderContext&)>;

    explicit RenderSystem(bool headless);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current() { return s_current; }
    bool headless() const { return _window == nullptr; }

    void SetEventSink(EventSink sink) { _sink = std::move(sink); }
    void SetOverlay(Overlay overlay) { _overlay = std::move(overlay); }
    // Called when the window is closed.
    std::function<void()> onQuit;

    void BeginFrame() override;
    void Draw() override;

    // Draws the current state into the target without showing it.
    void Render();
    // Draws the current state and returns its pixels (RGBA); the caller frees the surface. Null on failure.
    SDL_Surface* Capture();
    // Draws the current state and writes it as a PNG. False (logged) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);

    // Seconds the last frame's present took (0 headless).
    double presentSeconds() const { return _presentSeconds; }

    // For a forked copy of the program: forgets the window and its renderer without closing them (they are the
    // parent's), so the copy neither draws nor reads window events, as if headless.
    void DetachFromWindow();

    void SetFullscreen(bool fullscreen);
    bool fullscreen() const { return _fullscreen; }

private:
    void CreateHeadlessTarget();
    void UpdateView();
    void HandleEvent(const SDL_Event& e);

    static constexpr double kUploadSeconds = 0.003;  // a frame's time for copying pictures to the renderer
    static inline RenderSystem* s_current = nullptr;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    RenderContext _context;
    std::vector<Renderer*> _drawList;
    EventSink _sink;
    Overlay _overlay;
    double _presentSeconds = 0.0;
    std::uint64_t _scenesPrepared = 0;
    bool _fullscreen = false;
    bool _videoInit = false;
    int _sleepTimeoutApplied = -1000;  // not applied yet
};

}  // namespace krovnik::platform
