#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/services/PlayerPrefs.h"

namespace krovnik::test {

// A folder of this process alone under the system's temporary folder ("krovnik-NAME-PID", with a count when a
// process makes several): emptied when made, removed with the object. CTest runs test processes side by side.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& name) : path(Fresh(name)) {}
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path operator/(const std::filesystem::path& part) const { return path / part; }
    operator const std::filesystem::path&() const { return path; }

private:
    static std::filesystem::path Fresh(const std::string& name) {
        static int made = 0;
        std::string leaf = "krovnik-" + name + "-" + std::to_string(::getpid());
        if (made++ > 0) {
            leaf += "-" + std::to_string(made);
        }
        std::filesystem::path p = std::filesystem::temp_directory_path() / leaf;
        std::error_code ec;
        std::filesystem::remove_all(p, ec);
        std::filesystem::create_directories(p);
        return p;
    }
};

// A stored-settings folder of this test alone: progress starts from nothing, and the database is closed
// before the folder goes.
struct SettingsDir : ScratchDir {
    SettingsDir() : ScratchDir("settings") {}
    ~SettingsDir() { platform::PlayerPrefs::Close(); }
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

}  // namespace krovnik::test
