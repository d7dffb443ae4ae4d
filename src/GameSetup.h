#pragma once

#include <string>

namespace krovnik {

// Makes every game component known to scene and prefab files.
void RegisterGameComponents();

// Opens level `level` as soon as the game scene stands, past the start view and the map: for `--level N`.
void OpenLevelAtOnce(int level);

// Why the game scene holds no level `level`, naming the file it would come from: "there is no level 20:
// assets/levels/episode1/20.json is missing" (or "... was refused" when it failed to load, or "the game has no
// episode E"). Needs the scene's level manager.
std::string NoLevelText(int level);

}  // namespace krovnik
