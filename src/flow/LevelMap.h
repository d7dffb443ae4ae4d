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
// LevelSet object), named and labelled like its level, in the levels' order, in rows of `Columns`, the first
// row's first button at `Origin` (canvas units, from the map's centre), `Spacing` apart.
class LevelMap : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelMap>& f);

    platform::GameObject* Levels = nullptr;
    std::shared_ptr<platform::Prefab> ButtonPrefab;
    int Columns = 7;
    platform::Vector2 Origin{-540.0f, 200.0f};
    platform::Vector2 Spacing{180.0f, 180.0f};

protected:
    void Awake() override;
};

}  // namespace krovnik
