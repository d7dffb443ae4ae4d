/*
 * Opens levels by writing wins into the stored progress, under the same keys that LevelManager
 * reads for its lock test.
 */
#include "flow/UnlockLevels.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/services/PlayerPrefs.h"

namespace krovnik {

using platform::PlayerPrefs;

UnlockLevels::UnlockLevels() {
    Bind("UnlockAll", &UnlockLevels::UnlockAll);
    Bind("UnlockLevel", &UnlockLevels::UnlockLevel);
}

void UnlockLevels::UnlockAll() {
    for (int i = 1; i <= LevelCount; ++i) {
        // The lock test only asks whether the value is 0, so 3 opens the next level just as the 1
        // from SaveLevel does.
        PlayerPrefs::SetInt(GetLevelKey(i), 3);
    }
}

void UnlockLevels::UnlockLevel() {
    // A level opens when the one before it is won.
    if (Level <= LevelCount) {
        // With Level 5 the win is written for level 4.
        PlayerPrefs::SetInt(GetLevelKey(Level - 1), 3);
    }
}

std::string UnlockLevels::GetLevelKey(int number) {
    return LevelManager::GetLevelKey(number);
}

void UnlockLevels::Describe(platform::Fields<UnlockLevels>& f) {
    f("LevelCount", &UnlockLevels::LevelCount).Range(0, 9999);
    f("Level", &UnlockLevels::Level).Range(0, 9999);
}

}  // namespace krovnik
