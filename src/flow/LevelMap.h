#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
class Prefab;
}  // namespace krovnik::platform

namespace krovnik {

// Lays out an episode map's level buttons: one copy of `ButtonPrefab` per level of `Levels` (the episode's
// LevelSet object), named and labelled like its level, in the levels' order, in rows of `Columns` (an episode
// of 28: four rows of seven), `Spacing` apart, each row centred; `Origin` is the first row's centre (canvas
// units, from the object's centre).
class LevelMap : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelMap>& f);

    platform::GameObject* Levels = nullptr;
    std::shared_ptr<platform::Prefab> ButtonPrefab;
    int Columns = 7;
    platform::Vector2 Origin{0.0f, 300.0f};
    platform::Vector2 Spacing{170.0f, 165.0f};

protected:
    void Awake() override;
};

}  // namespace krovnik
