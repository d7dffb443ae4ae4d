#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}

namespace krovnik {

// Developer tool: marks levels as won so that they unlock.
class UnlockLevels : public platform::Behaviour {
public:
    static void Describe(platform::Fields<UnlockLevels>& f);
    int LevelCount = 0;
    int Level = 0;

    UnlockLevels();
    void UnlockAll();
    void UnlockLevel();
    static std::string GetLevelKey(int number);
};

}  // namespace krovnik
