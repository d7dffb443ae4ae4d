#include "flow/LevelSet.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace krovnik {

using namespace platform;

void LevelSet::Describe(Fields<LevelSet>& f) {
    f("Folder", &LevelSet::Folder);
}

void LevelSet::Awake() {
    std::filesystem::path dir;
    try {
        dir = Assets::PathOf(Folder, "");
    } catch (const std::exception& e) {
        Log::Error("Level folder '" + Folder + "': " + e.what());
        return;
    }
    std::vector<std::pair<int, std::string>> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::filesystem::path& p = entry.path();
        std::string stem = p.stem().string();
        bool number = !stem.empty() && stem.size() < 9 && stem.front() != '0' &&
                      std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (p.extension() == ".json" && number) {
            files.emplace_back(std::stoi(stem), stem);
        }
    }
    if (ec) {
        Log::Error("Level folder '" + Folder + "' cannot be read: " + ec.message());
        return;
    }
    std::sort(files.begin(), files.end());
    for (const auto& [number, stem] : files) {
        // A broken level file costs that level, not the episode.
        try {
            if (auto prefab = Assets::Load<Prefab>(Folder + "/" + stem)) {
                prefab->Instantiate(&transform());
            }
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
}

}  // namespace krovnik
