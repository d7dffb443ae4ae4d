/*
 * Defines the kinds and states that the gameplay classes share, and gives three of the enums a
 * table pairing each value with its text name. The tables specialise EnumNames from the platform
 * layer, so they sit outside the krovnik namespace block and must be seen before code first uses
 * them.
 */
#pragma once

#include "platform/core/EnumNames.h"

namespace krovnik {

// Kind of a bird, set on each bird template.
enum class BirdType { Default = 0, SpeedUp = 1, Bomb = 2, Cluster = 3, ClusterReplica = 4, Poland = 5 };

// ShotPath draws a flight only while its bird is Thrown.
enum class BirdState { BeforeThrown = 0, Thrown = 1, Replica = 2 };

// State of the turn loop.
enum class GameState { Start = 0, BirdMovingToSlingshot = 1, Playing = 2, Won = 3, Lost = 4 };

// A press on the bird leads from Idle to UserPulling; a release leads to BirdFlying after a long
// enough pull, else back to Idle.
enum class SlingshotState { Idle = 0, UserPulling = 1, BirdFlying = 2 };

}  // namespace krovnik

// The names as scene files, stored settings and traces spell them.
template <>
struct krovnik::platform::EnumNames<krovnik::BirdType> {
    using E = krovnik::BirdType;
    // Written by hand, so a new enumerator needs its own row here too.
    static constexpr EnumName<E> table[] = {{"Default", E::Default},
                                            {"SpeedUp", E::SpeedUp},
                                            {"Bomb", E::Bomb},
                                            {"Cluster", E::Cluster},
                                            {"ClusterReplica", E::ClusterReplica},
                                            {"Poland", E::Poland}};
};

template <>
struct krovnik::platform::EnumNames<krovnik::GameState> {
    using E = krovnik::GameState;
    // Renaming an entry changes how stored data must spell it, even if the enumerator stays the
    // same.
    static constexpr EnumName<E> table[] = {{"Start", E::Start},
                                            {"BirdMovingToSlingshot", E::BirdMovingToSlingshot},
                                            {"Playing", E::Playing},
                                            {"Won", E::Won},
                                            {"Lost", E::Lost}};
};

template <>
struct krovnik::platform::EnumNames<krovnik::SlingshotState> {
    using E = krovnik::SlingshotState;
    static constexpr EnumName<E> table[] = {
        {"Idle", E::Idle}, {"UserPulling", E::UserPulling}, {"BirdFlying", E::BirdFlying}};
};
