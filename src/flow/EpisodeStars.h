#pragma once

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

// An episode card's star count, "41 / 84": the stars earned in the episode's levels (the children of
// `Levels`, its LevelSet object) of three per level. Counted on the Text of the same object each time the card
// is shown.
class EpisodeStars : public platform::Behaviour {
public:
    static void Describe(platform::Fields<EpisodeStars>& f);

    platform::GameObject* Levels = nullptr;

    void Refresh();

protected:
    void OnEnable() override;
    // Again once every level file has loaded.
    void Start() override;
};

}  // namespace krovnik
