#pragma once

namespace krovnik {

// Kind of a bird, set on each bird template.
enum class BirdType { Default = 0, SpeedUp = 1, Bomb = 2, Cluster = 3, ClusterReplica = 4, Poland = 5 };

enum class BirdState { BeforeThrown = 0, Thrown = 1, Replica = 2 };

// State of the turn loop.
enum class GameState { Start = 0, BirdMovingToSlingshot = 1, Playing = 2, Won = 3, Lost = 4 };

enum class SlingshotState { Idle = 0, UserPulling = 1, BirdFlying = 2 };

}  // namespace krovnik
