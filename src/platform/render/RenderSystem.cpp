/*
 * Draws frames into a window or, without one, into a software surface, and passes SDL's events on
 * to the game. A null _window selects the off-screen path, also after a window or its renderer
 * could not be made. BeginFrame uploads decoded pictures and takes events; Draw then renders and
 * presents, while the screenshot methods run the same Render and read the pixels back. Screen's
 * size links the steps: UpdateView sets it from the window, and drawing later compares it with the
 * real output to find a held view or an outdated surface.
 */
#include "platform/render/RenderSystem.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Debug.h"
#include "platform/render/RenderRegistration.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/services/PlayerPrefs.h"

namespace krovnik::platform {

namespace {
constexpr const char* kWidthKey = "Window.Width";
constexpr const char* kHeightKey = "Window.Height";
}  // namespace

// A failure to open the window is logged, not fatal: _window stays null, so the object goes on as
// if headless.
RenderSystem::RenderSystem(bool headless, int width, int height) {
    s_current = this;
    _sink = &Input::HandleSdlEvent;
    RegisterRenderComponents();
    if (!headless) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing off-screen");
        } else {
            // Remembers that the subsystem was started, so that the destructor quits it only then.
            _videoInit = true;
            OpenWindow(width, height);
        }
    }
    // Without a window the off-screen target is made by the first draw (a screenshot): a run that draws
    // nothing does not hold a cleared frame of 3.5 MiB, which every copy of the automatic player would map.
}

// Starts from the width and falls back to the height on wide displays. A usable area of 2560x1080
// gives 2048x1152 first; 1152 exceeds 864 (80 % of 1080), so the result is 1536x864.
void RenderSystem::FittingSize(int usableW, int usableH, int& width, int& height) {
    width = usableW * 4 / 5;
    height = width * 9 / 16;
    if (height > usableH * 4 / 5) {
        height = usableH * 4 / 5;
        width = height * 16 / 9;
    }
    // The minimum wins over the 80 % limit: a usable 500x400 gives 400x225, which is raised to
    // 480x270.
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
}

void RenderSystem::OpenWindow(int width, int height) {
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas.
    width = Screen::width();
    height = Screen::height();
#else
    // One missing dimension is enough to drop both given values. The flag also lets
    // StoreWindowSize write later, so a size given by the caller never replaces the player's.
    _rememberSize = width <= 0 || height <= 0;
    if (_rememberSize) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
            // With no usable bounds from SDL, this stand-by area leads to a 1280x720 window.
            usable = {0, 0, 1600, 900};
        }
        FittingSize(usable.w, usable.h, width, height);
        const int storedW = PlayerPrefs::GetInt(kWidthKey);
        const int storedH = PlayerPrefs::GetInt(kHeightKey);
        // The stored values count only as a pair: if either is under the minimum (zero, for
        // example) or larger than the display, both are ignored and the fitting size stays.
        if (storedW >= kMinWidth && storedH >= kMinHeight && storedW <= usable.w && storedH <= usable.h) {
            width = storedW;
            height = storedH;
        }
    }
#endif
    _window = SDL_CreateWindow("Krovnik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (_window == nullptr) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing off-screen");
        return;
    }
    // A given size below the usual minimum becomes its own minimum: a 320x200 window may stay
    // 320x200 instead of being forced up to 480x270.
    SDL_SetWindowMinimumSize(_window, std::min(width, kMinWidth), std::min(height, kMinHeight));
    SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (_renderer == nullptr) {
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (_renderer == nullptr) {
        Log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
        // A window that cannot be drawn in is closed again, because a non-null _window would keep
        // Render from making the off-screen target.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    // Needs both the window and the renderer. On a high-density display the drawable area has more
    // pixels than the window has points, so Screen takes its size from the renderer.
    UpdateView();
    Texture::SetPreparing(true);
}

void RenderSystem::StoreWindowSize() {
    if (_window == nullptr || !_rememberSize || _windowedWidth <= 0 || _windowedHeight <= 0) {
        return;
    }
    if (PlayerPrefs::GetInt(kWidthKey) != _windowedWidth || PlayerPrefs::GetInt(kHeightKey) != _windowedHeight) {
        PlayerPrefs::SetInt(kWidthKey, _windowedWidth);
        PlayerPrefs::SetInt(kHeightKey, _windowedHeight);
    }
}

// The order matters: the renderer goes before the surface or window it draws into, and the video
// subsystem goes last. SDL frees a renderer's textures with it, so Texture is told first and no
// longer counts its old copies as valid.
RenderSystem::~RenderSystem() {
    Texture::SetPreparing(false);
    if (_renderer != nullptr) {
        Texture::RendererDestroyed();
        SDL_DestroyRenderer(_renderer);
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
    if (_window != nullptr) {
        SDL_DestroyWindow(_window);
    }
    if (_videoInit) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (s_current == this) {
        s_current = nullptr;
    }
}

// Replaces the whole target, since a software renderer is bound to one surface. If only the
// renderer fails, the new surface stays, and Render tries again only once Screen's size changes.
void RenderSystem::CreateHeadlessTarget() {
    if (_renderer != nullptr) {
        Texture::RendererDestroyed();
        SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
    }
    if (_surface != nullptr) {
        SDL_FreeSurface(_surface);
    }
    _surface = SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (_surface == nullptr) {
        Log::Error(std::string("cannot make the off-screen surface: ") + SDL_GetError());
        return;
    }
    _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (_renderer == nullptr) {
        Log::Error(std::string("cannot draw off-screen: ") + SDL_GetError());
        return;
    }
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
}

void RenderSystem::UpdateView() {
    int w = 0;
    int h = 0;
    // Drops any letter-boxing first; the next draw sets it again if Screen still differs from the
    // output.
    if (_logicalWidth != 0) {
        SDL_RenderSetLogicalSize(_renderer, 0, 0);
        _logicalWidth = _logicalHeight = 0;
    }
    // An empty drawable area or a failed query keeps the last Screen size, so the view never
    // becomes zero-sized here.
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        return;
    }
    // The view is the drawable area itself: a wider window shows more of the world, not bars.
    Screen::SetSize(w, h);
    const Uint32 flags = SDL_GetWindowFlags(_window);
    // Only a normal window's size is recorded, so quitting while maximised or in full screen
    // stores the size from before.
    if (!_fullscreen && (flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) == 0) {
        SDL_GetWindowSize(_window, &_windowedWidth, &_windowedHeight);
    }
}

// UpdateView makes Screen equal to the output, so a difference at draw time means that the view is
// held. A 1280x720 view in a 1600x1200 output is scaled by 1.25 to 1600x900, with bars of 150
// pixels above and below.
void RenderSystem::FitHeldView() {
    int outW = 0;
    int outH = 0;
    if (_window == nullptr || SDL_GetRendererOutputSize(_renderer, &outW, &outH) != 0) {
        return;
    }
    // With a logical size, the output size SDL reports is still the drawable area's.
    const bool held = outW != Screen::width() || outH != Screen::height();
    const int lw = held ? Screen::width() : 0;
    const int lh = held ? Screen::height() : 0;
    if (lw != _logicalWidth || lh != _logicalHeight) {
        SDL_RenderSetLogicalSize(_renderer, lw, lh);
        _logicalWidth = lw;
        _logicalHeight = lh;
    }
}

void RenderSystem::SetFullscreen(bool fullscreen) {
    if (_window == nullptr) {
        return;
    }
    if (SDL_SetWindowFullscreen(_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        // Must be set before UpdateView, which reads it to avoid recording the full-screen size as
        // the window's.
        _fullscreen = fullscreen;
    }
    UpdateView();
}

void RenderSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (onQuit) {
                onQuit();
            }
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this event for size changes by the user and by the program alike.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateView();
            }
            break;
        case SDL_KEYDOWN:
            // Ignoring key repeats makes a held key toggle once.
            if (e.key.repeat == 0 && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT) != 0))) {
                SetFullscreen(!_fullscreen);
            }
            break;
        default:
            break;
    }
}

void RenderSystem::BeginFrame() {
    Debug::BeginFrame();
    if (_window == nullptr) {
        return;
    }
    // The starting value of _sleepTimeoutApplied differs from real settings, so the first frame
    // applies one; later only a change reaches SDL.
    if (Screen::sleepTimeout() != _sleepTimeoutApplied) {
        _sleepTimeoutApplied = Screen::sleepTimeout();
        if (_sleepTimeoutApplied == SleepTimeout::NeverSleep) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    // Pictures decoded meanwhile go to the renderer a few at a time, so that no draw has to wait for one.
    if (_renderer != nullptr) {
        Texture::UploadPrepared(_renderer, kUploadSeconds);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // The system reacts before the sink, so after a resize the sink already sees the new
        // Screen size. Keys handled here reach the sink too.
        HandleEvent(e);
        if (_sink) {
            _sink(e);
        }
    }
}

void RenderSystem::Render() {
    // Off-screen, the target follows Screen: a changed size rebuilds it before drawing.
    if (_window == nullptr &&
        (_surface == nullptr || _surface->w != Screen::width() || _surface->h != Screen::height())) {
        CreateHeadlessTarget();
    }
    if (_renderer == nullptr) {
        return;
    }
    FitHeldView();
    if (_window != nullptr && SceneManager::loadCount() != _scenesPrepared) {
        // A scene that has just loaded: its pictures decode on worker threads while the first frames draw.
        _scenesPrepared = SceneManager::loadCount();
        Texture::PrepareAll();
    }
    const int w = Screen::width();
    const int h = Screen::height();
    _context.Begin(_renderer, w, h);
    // One clear in the camera's colour (black without one). Letter-box bars around a held view stay black:
    // then the view is filled over them, without blending.
    Camera* cam = Camera::main();
    SDL_Color bg = cam != nullptr ? RenderContext::ToSdl(cam->BackgroundColor) : SDL_Color{0, 0, 0, 255};
    int outW = w;
    int outH = h;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    const bool bars = outW != w || outH != h;
    // SDL_RenderClear fills the whole output, bars included, so with bars it must be black and the
    // camera's colour is filled over the view alone.
    SDL_SetRenderDrawColor(_renderer, bars ? 0 : bg.r, bars ? 0 : bg.g, bars ? 0 : bg.b, 255);
    SDL_RenderClear(_renderer);
    if (bars && cam != nullptr) {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
        SDL_Rect view{0, 0, w, h};
        SDL_RenderFillRect(_renderer, &view);
    }
    if (cam != nullptr) {
        Vector3 c = cam->transform().position();
        _context.SetView({c.x, c.y}, cam->OrthographicSize * cam->aspect(), cam->OrthographicSize);
        Bounds visible = cam->viewBounds();

        // Culled into a list of its own, because live() is read-only and has no useful order; the
        // member keeps its memory between frames.
        _drawList.clear();
        for (Renderer* r : Renderer::live()) {
            if (r->bounds().Intersects(visible)) {
                _drawList.push_back(r);
            }
        }
        std::sort(_drawList.begin(), _drawList.end(), [](const Renderer* a, const Renderer* b) {
            int la = a->sortingLayerValue();
            int lb = b->sortingLayerValue();
            if (la != lb) {
                return la < lb;
            }
            if (a->SortingOrder != b->SortingOrder) {
                return a->SortingOrder < b->SortingOrder;
            }
            float za = a->transform().position().z;
            float zb = b->transform().position().z;
            if (za != zb) {
                return za > zb;
            }
            // std::sort does not keep the order of equal elements, so without this last key
            // overlapping renderers could swap places between frames.
            return a->enableSerial() < b->enableSerial();
        });
        for (Renderer* r : _drawList) {
            r->Render(_context);
        }
        // Sends the world's batched quads before the debug drawing and the overlay, which belong
        // on top.
        _context.Flush();
        Debug::Render(_context);
    }
    // Runs without a main camera as well, so the overlay still shows when the world is not drawn.
    if (_overlay) {
        _overlay(_context);
        _context.Flush();
    }
    Texture::EndFrame();
}

// The renderer must be forgotten along with the window: otherwise the next Render would take the
// off-screen path, and CreateHeadlessTarget would destroy the parent's renderer.
void RenderSystem::DetachFromWindow() {
    _window = nullptr;
    _renderer = nullptr;
}

void RenderSystem::Draw() {
    Render();
    if (_window != nullptr && _renderer != nullptr) {
        auto start = std::chrono::steady_clock::now();
        SDL_RenderPresent(_renderer);
        _presentSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
}

// Draws afresh instead of reading the last frame, since SDL does not keep the back buffer's
// contents after a present.
SDL_Surface* RenderSystem::Capture() {
    Render();
    if (_renderer == nullptr) {
        return nullptr;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr) {
        return nullptr;
    }
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        Log::Error(std::string("cannot read the frame: ") + SDL_GetError());
        SDL_FreeSurface(shot);
        return nullptr;
    }
    return shot;
}

// Goes through Capture, so taking a screenshot draws one more frame, overlay included. The surface
// is freed whether or not the file could be written.
bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
    SDL_Surface* shot = Capture();
    if (shot == nullptr) {
        Log::Error("cannot take a screenshot: nothing was drawn");
        return false;
    }
    bool ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
    if (!ok) {
        Log::Error("cannot write the screenshot " + file.string() + ": " + IMG_GetError());
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace krovnik::platform
