#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/Os.h"

extern char** environ;

namespace krovnik::platform {

namespace {

// The desktop: addresses go to xdg-open, started without a shell; sheets and prompts go to the presenter.
class DesktopOs final : public OsBackend {
public:
    bool OpenAddress(const std::string& address) override {
        ReapChildren();
        std::string program = "xdg-open";
        std::string arg = address;
        std::array<char*, 3> argv{program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        // The browser it starts must not inherit the game's sockets and database files.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            Log::Error("Could not start xdg-open: " + std::string(std::strerror(rc)));
            return false;
        }
        _children.push_back(pid);
        return true;
    }

    void ShowShareSheet(const ShareSheet& sheet) override {
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(sheet.text.c_str()) != 0) {
            Log::Warning(std::string("Could not copy the share text to the clipboard: ") + SDL_GetError());
        }
        if (OsPresenter* p = Os::presenter()) {
            p->PresentShareSheet(sheet);
        }
    }

    std::string ClipboardText() override {
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE) {
            return {};
        }
        char* text = SDL_GetClipboardText();
        std::string out = text != nullptr ? text : "";
        SDL_free(text);
        return out;
    }

    void ShowRatingPrompt() override {
        if (OsPresenter* p = Os::presenter()) {
            p->PresentRatingPrompt();
        }
    }

private:
    // xdg-open exits soon after handing over; collect it so no zombies pile up.
    void ReapChildren() {
        std::erase_if(_children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }
    std::vector<pid_t> _children;
};

}  // namespace

OsBackend& PlatformOsBackend() {
    static DesktopOs desktop;
    return desktop;
}

}  // namespace krovnik::platform
