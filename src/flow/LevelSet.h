#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
}

namespace krovnik {

// An episode's levels as data: every level file "N.json" of `Folder` (an asset folder such as
// "levels/episode1") becomes a child of this object, in number order, when the scene loads. A level is added
// by adding its file; the scene stays as it is.
class LevelSet : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelSet>& f);

    std::string Folder;

protected:
    void Awake() override;
};

}  // namespace krovnik
