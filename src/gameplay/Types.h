#pragma once

namespace krovnik {

// Kind of a bird, set on each bird template.
enum class BirdType { Default = 0, SpeedUp = 1, Bomb = 2, Cluster = 3, ClusterReplica = 4, Poland = 5 };

// The kind's name, as scene files and stored settings spell it.
constexpr const char* BirdTypeName(BirdType type) {
    switch (type) {
        case BirdType::Default:
            return "Default";
        case BirdType::SpeedUp:
            return "SpeedUp";
        case BirdType::Bomb:
            return "Bomb";
        case BirdType::Cluster:
            return "Cluster";
        case BirdType::ClusterReplica:
            return "ClusterReplica";
        case BirdType::Poland:
            return "Poland";
    }
    return "Unknown";
}

enum class BirdState { BeforeThrown = 0, Thrown = 1, Replica = 2 };

// State of the turn loop.
enum class GameState { Start = 0, BirdMovingToSlingshot = 1, Playing = 2, Won = 3, Lost = 4 };

enum class SlingshotState { Idle = 0, UserPulling = 1, BirdFlying = 2 };

}  // namespace krovnik
