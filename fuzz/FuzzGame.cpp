#include "FuzzGame.h"

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <string>

#include "GameSetup.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"

namespace krovnik::fuzz {

void StartGame() {
    // Never destroyed: the engine's own statics may be gone by the time the program's are.
    static platform::Application* app = nullptr;
    static bool leaving = false;
    if (app != nullptr) {
        if (!leaving) {
            // Registered after the engine's statics made by the first input, so it runs before they go: the
            // scenes left at the end would outlive what they unregister from.
            std::atexit([] { std::_Exit(0); });
            leaving = true;
        }
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir = (std::filesystem::temp_directory_path() / "krovnik-fuzz-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        abort();
    }
    platform::Log::SetQuiet(true);
    RegisterGameComponents();
    platform::AppOptions options;
    options.headless = true;
    options.seed = 1;
    options.dataDir = dir;
    app = new platform::Application(options);
}

}  // namespace krovnik::fuzz
