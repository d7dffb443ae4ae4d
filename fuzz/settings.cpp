// The settings the game reads: the build settings file from its text, and the stored settings database from
// the bytes of its file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FuzzGame.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/PlayerPrefs.h"

using namespace krovnik;
using namespace krovnik::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::StartGame();
    LogCapture quiet;
    BuildSettings::FromText(fuzz::Text(data, size), "assets/settings/build.json");

    PlayerPrefs::Close();
    const std::filesystem::path dir = Application::current()->options().dataDir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Reading only: a write waits for the disk.
    PlayerPrefs::GetInt("Level.001.StarsCount");
    PlayerPrefs::HasKey("result_gdpr");
    PlayerPrefs::Close();
    return 0;
}
