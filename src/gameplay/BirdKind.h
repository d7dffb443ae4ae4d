#pragma once

#include <span>
#include <string_view>

#include "gameplay/Types.h"

namespace krovnik {

class Level;
class SlingShot;

// What a press of the pointer does to a bird of a kind in flight, once per flight.
enum class TapAbility { None, SpeedUp, Split };

// One row per bird kind: everything that sets a kind apart, and the names that the data files give it.
// Level files count a kind under `countField`, the object pool hands it out under `pool`, its template is
// `prefab`; those spellings are the files' own and stay as they are.
struct BirdKind {
    BirdType type;
    std::string_view name;        // as scene files, stored tutorial flags and traces spell the type
    std::string_view pool;        // the pool (the template's name) whose copies are birds of this kind
    std::string_view countField;  // the Level field of its count; empty for a kind no level gives
    int Level::*count;            // that field; nullptr with an empty countField
    TapAbility tap;
    bool explodesAtRest;           // blasts where it lies when everything first rests after its throw
    float SlingShot::*throwSpeed;  // the slingshot's speed factor for it
    std::string_view prefab;       // the template the pool copies

    // How many birds of this kind `level` gives (0 for a kind that no level gives).
    int CountIn(const Level& level) const;
    bool taps() const { return tap != TapAbility::None; }
};

// Every kind, in the order of BirdType. The roster takes its birds in this order, and level files list their
// counts in it.
std::span<const BirdKind> BirdKinds();

// The row of `type`; the plain kind's for a value outside the enum.
const BirdKind& KindOf(BirdType type);

// The number of birds that the level's counts add up to.
int LevelBirdCount(const Level& level);

}  // namespace krovnik
