#pragma once

namespace krovnik {

// Makes every game component known to scene and prefab files.
void RegisterGameComponents();

// Opens level `level` as soon as the game scene stands, past the start view and the map: for `--level N`.
void OpenLevelAtOnce(int level);

}  // namespace krovnik
