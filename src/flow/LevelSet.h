#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace krovnik::platform {
template <class T>
class Fields;
class GameObject;
}  // namespace krovnik::platform

namespace krovnik {

class WorldBounds;

// An episode's levels as data: every level file "N.json" of `Folder` (an asset folder such as
// "levels/episode1") becomes a child of this object, in number order, when the scene loads. A level is added
// by adding its file; the scene stays as it is. A file that does not hold a playable level is refused with an
// error naming it (see CheckLevel), and the game goes on without that level.
class LevelSet : public platform::Behaviour {
public:
    static void Describe(platform::Fields<LevelSet>& f);
    // Most bodies (objects with a rigid body or a collider) one level may hold.
    static constexpr int MaxBodies = 300;

    std::string Folder;
    WorldBounds* World = nullptr;  // where the level's bodies must lie; none: not checked

    // Throws a ContentError naming `file` unless `level`, built from the level file `file` of level `number`,
    // can be played: it is named `number`, carries a Level that gives at least one bird (and, when it is rated, a third
    // star's score above the second's), holds at most MaxBodies bodies, every body lies inside `world` (when given),
    // and no rigid body's centre lies inside another rigid body (a pile on one spot would take the solver for ever).
    static void CheckLevel(const platform::GameObject& level, const std::string& file, const std::string& number,
                           const WorldBounds* world);

protected:
    void Awake() override;
};

}  // namespace krovnik
