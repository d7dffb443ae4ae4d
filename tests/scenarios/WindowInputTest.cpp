#include <SDL.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GameSetup.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/Xvfb.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using namespace krovnik;
using namespace krovnik::platform;

namespace {

enum class Way { SdlEvents, XServer };

struct Case {
    int width, height;
    Way way;
};

// A button's drawn centre in window points (origin top-left), from where the game lays it out on the screen.
SDL_Point DrawnCentre(GameObject& button, SDL_Window* window) {
    Vector3 c[4];
    button.GetComponent<RectTransform>()->GetWorldCorners(c);
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = static_cast<float>(ww) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(wh) / static_cast<float>(Screen::height());
    const float x = (c[0].x + c[2].x) * 0.5f;
    const float y = static_cast<float>(Screen::height()) - (c[0].y + c[2].y) * 0.5f;
    return {static_cast<int>(x * sx), static_cast<int>(y * sy)};
}

// Runs frames until `done` holds; false if it never did within `frames`.
bool FramesUntil(Application& app, const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) {
        app.Frame(Application::kHeadlessFrameTime);
    }
    return done();
}

// A click at a window point: SDL's own events at window coordinates, or the X server's pointer moved and
// clicked by xdotool (the XTEST extension), which SDL then reads from X like any mouse.
void Click(Application& app, SDL_Window* window, SDL_Point at, Way way, const std::string& display) {
    if (way == Way::SdlEvents) {
        const Uint32 id = SDL_GetWindowID(window);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = at.x;
        e.motion.y = at.y;
        SDL_PushEvent(&e);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event b{};
            b.type = type;
            b.button.windowID = id;
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = at.x;
            b.button.y = at.y;
            SDL_PushEvent(&b);
            app.Frame(Application::kHeadlessFrameTime);
            app.Frame(Application::kHeadlessFrameTime);
        }
        return;
    }
#ifdef KROVNIK_XDOTOOL
    int wx = 0;
    int wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    std::vector<std::string> args = {KROVNIK_XDOTOOL,           "mousemove", "--sync", std::to_string(wx + at.x),
                                     std::to_string(wy + at.y), "click",     "1"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const std::string env = "DISPLAY=" + display;
    std::vector<char*> envp = {const_cast<char*>(env.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    // The game keeps reading its window while the X server moves and clicks.
    int status = 0;
    for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
        app.Frame(Application::kHeadlessFrameTime);
        usleep(1000);
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
    for (int i = 0; i < 10; ++i) {
        app.Frame(Application::kHeadlessFrameTime);
        usleep(2000);
    }
#else
    (void)app;
    (void)window;
    (void)at;
    (void)display;
#endif
}

bool Active(const char* path) {
    GameObject* go = GameObject::Find(path);
    return go != nullptr && go->activeInHierarchy();
}

// From the consent question to a level's confirmation panel, pressing each button where the window shows it:
// in windows of other shapes than 16:9 the pointer used to be scaled twice and missed.
TEST(WindowInputTest, InAWindowOfEveryShapeClicksPressTheButtonsWhereTheyAreDrawn) {
    const Case cases[] = {
        {800, 600, Way::SdlEvents},
        {800, 600, Way::XServer},
        {1920, 1080, Way::XServer},
        {2560, 1080, Way::XServer},
    };
#ifdef __SANITIZE_ADDRESS__
    // The X11 and D-Bus libraries that SDL loads for the window keep some memory to the end.
    __lsan::ScopedDisabler windowLibraries;
#endif
    RegisterGameComponents();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                     (c.way == Way::SdlEvents ? " SDL events" : " X server"));
#ifndef KROVNIK_XDOTOOL
        if (c.way == Way::XServer) {
            GTEST_SKIP() << "xdotool is not installed (scripts/install-deps installs it)";
        }
#endif
        // The screen is the window's size: the window has no frame around it to fit.
        krovnik::test::Xvfb x(std::to_string(c.width) + "x" + std::to_string(c.height) + "x24");
        if (!x.Use()) {
            KROVNIK_WITHOUT_WINDOW("no X server of our own within a minute");
        }
        const auto dataDir =
            std::filesystem::temp_directory_path() / ("krovnik-window-input-" + std::to_string(getpid()));
        std::filesystem::remove_all(dataDir);
        {
            AppOptions options;
            options.seed = 1;
            options.dataDir = dataDir;
            options.scene = "Startup";
            options.windowWidth = c.width;
            options.windowHeight = c.height;
            Application app(options);
            if (app.render().headless()) {
                KROVNIK_WITHOUT_WINDOW("no window on " << x.display());
            }
            SDL_Window* window = app.render().window();
            ASSERT_NE(window, nullptr);
            ASSERT_TRUE(SceneManager::LoadSceneNow(options.scene));
            // The window's view is its own shape.
            ASSERT_TRUE(FramesUntil(app, [&] { return Screen::width() == c.width && Screen::height() == c.height; }));
            auto press = [&](const char* path) {
                GameObject* button = nullptr;
                ASSERT_TRUE(FramesUntil(app, [&] { return (button = GameObject::Find(path)) != nullptr; })) << path;
                app.Frame(Application::kHeadlessFrameTime);  // laid out and drawn
                Click(app, window, DrawnCentre(*button, window), c.way, x.display());
            };
            press("/Canvas/MainPanel/AgreeButton");
            EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr"), 1);
            EXPECT_EQ(PlayerPrefs::GetInt("result_gdpr_sdk"), 1);
            ASSERT_TRUE(FramesUntil(app, [] { return Active("/Canvas/YesPanel/CloseButton"); }));
            FramesUntil(
                app, [] { return false; }, 30);  // the panel has come in
            press("/Canvas/YesPanel/CloseButton");
            ASSERT_TRUE(FramesUntil(app, [] { return Active("/UI/StartView/PlayEpisode1"); })) << "Continue missed";
            FramesUntil(
                app, [] { return false; }, 30);
            press("/UI/StartView/PlayEpisode1");
            ASSERT_TRUE(FramesUntil(app, [] { return Active("/UI/Map1/Buttons"); })) << "the episode card missed";
            GameObject* buttons = GameObject::Find("/UI/Map1/Buttons");
            ASSERT_FALSE(buttons->transform().children().empty());
            GameObject& first = buttons->transform().children().front()->gameObject();
            ASSERT_TRUE(first.GetComponent<Button>() != nullptr && first.GetComponent<Button>()->Interactable);
            app.Frame(Application::kHeadlessFrameTime);
            Click(app, window, DrawnCentre(first, window), c.way, x.display());
            EXPECT_TRUE(FramesUntil(app, [] { return Active("/UI/ConfirmationView"); })) << "the map button missed";
        }
        std::filesystem::remove_all(dataDir);
    }
}

}  // namespace
