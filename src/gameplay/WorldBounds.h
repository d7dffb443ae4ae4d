#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {
template <class T>
class Fields;
}  // namespace krovnik::platform

namespace krovnik {

// The rectangle the game is played in. A bird, pig or brick outside it, however it got there, is switched off
// as if it fell into a pit, so every level comes to rest; a level file with a body outside it is refused.
class WorldBounds : public platform::Behaviour {
public:
    static void Describe(platform::Fields<WorldBounds>& f);

    platform::Vector2 Min{-100.0f, -100.0f};
    platform::Vector2 Max{100.0f, 100.0f};

    bool Contains(platform::Vector3 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }

protected:
    void Update() override;
};

}  // namespace krovnik
