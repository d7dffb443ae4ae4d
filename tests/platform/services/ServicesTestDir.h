#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/Application.h"
#include "platform/services/PlayerPrefs.h"

namespace krovnik::test {

// A headless Application over a data folder of its own, removed afterwards.
struct DataDirApp {
    DataDirApp() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "krovnik-prefs-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        Restart();
    }
    ~DataDirApp() {
        platform::PlayerPrefs::Close();
        app.reset();
        std::filesystem::remove_all(dir);
    }
    // A new run of the game over the same folder.
    void Restart() {
        platform::PlayerPrefs::Close();
        app.reset();
        platform::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.dataDir = dir;
        app = std::make_unique<platform::Application>(options);
    }
    std::filesystem::path file() const { return dir / "settings.db"; }

    std::filesystem::path dir;
    std::unique_ptr<platform::Application> app;
};

}  // namespace krovnik::test
