#pragma once

#include <filesystem>
#include <functional>

#include "platform/core/Engine.h"

namespace krovnik::platform {

// The browser keeps files in memory. This keeps the settings folder in the browser's IndexedDB: it is read back
// before the game starts, and written out after every frame in which the settings database committed.
class WebStorage {
public:
    // Mounts `dir` on IndexedDB, asks the browser to keep it, and calls `ready` once its files are loaded.
    static void Load(const std::filesystem::path& dir, std::function<void()> ready);
    // Flushes at the end of every frame that committed.
    static EngineSystem& FrameSystem();
};

}  // namespace krovnik::platform
