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
// In a window: the view is the window's drawable area, whatever its shape (Screen is its size in pixels). The
// window opens at the size given, else at the size the player left it at (stored settings "Window.Width" and
// "Window.Height", in window points) when that fits the display, else at the largest 16:9 size within 80 % of
// the display's usable area. It is resizable, F11 or Alt+Enter toggles full screen, closing it asks the game
// to quit, and every SDL event goes to the event sink (Input by default). Only a view that someone holds at
// another size (a replay shows its recorded view) is scaled into the window, letter-boxed.
// Headless: no window, a software surface of Screen's size (1280x720 unless set).
class RenderSystem final : public EngineSystem {
public:
    using EventSink = std::function<void(const SDL_Event&)>;
    using Overlay = std::function<void(RenderContext&)>;

    // A window of width x height points, or (0 x 0) of the stored or fitting size.
    explicit RenderSystem(bool headless, int width = 0, int height = 0);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    static RenderSystem* current() { return s_current; }
    bool headless() const { return _window == nullptr; }
    SDL_Window* window() const { return _window; }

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

    // Stores the window's last size out of full screen as the player's, unless the size was given.
    void StoreWindowSize();

    // The size a window opens at when none is stored: the largest 16:9 size within 80 % of `usableW` x
    // `usableH`, at least the smallest window.
    static void FittingSize(int usableW, int usableH, int& width, int& height);
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 270;

private:
    void CreateHeadlessTarget();
    void OpenWindow(int width, int height);
    void UpdateView();
    // Letter-boxes a view held at another size than the window's; none otherwise.
    void FitHeldView();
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
    bool _rememberSize = false;  // the size was not given
    int _windowedWidth = 0;      // points, out of full screen and not maximised
    int _windowedHeight = 0;
    int _logicalWidth = 0;  // the letter-boxed view, 0 when the view is the window's
    int _logicalHeight = 0;
    bool _videoInit = false;
    int _sleepTimeoutApplied = -1000;  // not applied yet
};

}  // namespace krovnik::platform
