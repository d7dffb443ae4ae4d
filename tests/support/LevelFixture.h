#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace krovnik::test {

// The game's data folder with levels of a test's own: every folder of the source tree's assets is linked,
// except levels/, which holds the episode folders episode1..episode3 with the given files (level number to
// its JSON). Point the program at it with KROVNIK_DATA_DIR.
inline void MakeLevelFixture(const std::filesystem::path& root, const std::map<int, std::string>& levels) {
    namespace fs = std::filesystem;
    fs::create_directories(root);
    for (const fs::directory_entry& entry : fs::directory_iterator(KROVNIK_ASSET_DIR)) {
        if (entry.path().filename() != "levels") {
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        }
    }
    for (int episode = 1; episode <= 3; ++episode) {
        fs::create_directories(root / "levels" / ("episode" + std::to_string(episode)));
    }
    for (const auto& [number, json] : levels) {
        const int episode = (number - 1) / 28 + 1;
        std::ofstream(root / "levels" / ("episode" + std::to_string(episode)) / (std::to_string(number) + ".json"))
            << json;
    }
}

// A level that one plain bird wins: a pig on a plank over two blocks, straight ahead.
inline std::string EasyLevel(int number, int birds = 1) {
    return R"({"name": ")" + std::to_string(number) + R"(", "active": false,
  "components": [{"type": "Level", "Boyars": )" +
           std::to_string(birds) + R"(}],
  "children": [
    {"prefab": "prefabs/bricks/WoodBlock", "transform": {"position": [7.25, -3.5]}},
    {"prefab": "prefabs/bricks/WoodBlock", "transform": {"position": [8.75, -3.5]}},
    {"prefab": "prefabs/bricks/WoodPlank", "transform": {"position": [8, -2.875]}},
    {"prefab": "prefabs/pigs/Pig", "transform": {"position": [8, -2.45]}}
  ]})";
}

// A level that no bird can win: the pig sits in a box of rock.
inline std::string LockedInLevel(int number) {
    return R"({"name": ")" + std::to_string(number) + R"(", "active": false,
  "components": [{"type": "Level", "Boyars": 1}],
  "children": [
    {"prefab": "prefabs/pigs/Pig", "transform": {"position": [8, -3.69]}},
    {"prefab": "prefabs/terrain/Ledge", "transform": {"position": [7.2, -3], "scale": [0.4, 2]}},
    {"prefab": "prefabs/terrain/Ledge", "transform": {"position": [8.8, -3], "scale": [0.4, 2]}},
    {"prefab": "prefabs/terrain/Ledge", "transform": {"position": [8, -1.8], "scale": [2, 0.4]}}
  ]})";
}

}  // namespace krovnik::test
