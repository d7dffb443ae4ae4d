#include "gameplay/BirdKind.h"

#include <cstddef>
#include <iterator>

#include "flow/Level.h"
#include "gameplay/SlingShot.h"

namespace krovnik {

namespace {

// In the order of BirdType. The small birds of a split have a pool of their own, and no level counts them.
constexpr BirdKind kKinds[] = {
    {BirdType::Default, "Default", "Boyar", "Boyars", &Level::Boyars, TapAbility::None, false, &SlingShot::ThrowSpeed,
     "prefabs/birds/Boyar"},
    {BirdType::SpeedUp, "SpeedUp", "Lada", "Ladas", &Level::Ladas, TapAbility::SpeedUp, false, &SlingShot::ThrowSpeed,
     "prefabs/birds/Lada"},
    {BirdType::Bomb, "Bomb", "Nuke", "Nukes", &Level::Nukes, TapAbility::None, true, &SlingShot::ThrowSpeed,
     "prefabs/birds/Nuke"},
    {BirdType::Cluster, "Cluster", "Soviet", "Soviets", &Level::Soviets, TapAbility::Split, false,
     &SlingShot::ThrowSpeed, "prefabs/birds/Soviet"},
    {BirdType::ClusterReplica, "ClusterReplica", "Cluster", "", nullptr, TapAbility::None, false,
     &SlingShot::ThrowSpeed, "prefabs/birds/Cluster"},
    {BirdType::Poland, "Poland", "Poland", "Polands", &Level::Polands, TapAbility::None, false,
     &SlingShot::ThrowSpeedPoland, "prefabs/birds/Poland"},
};

constexpr bool InEnumOrderAndNamed() {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        if (static_cast<std::size_t>(kKinds[i].type) != i || kKinds[i].name != platform::EnumToName(kKinds[i].type)) {
            return false;
        }
    }
    return std::size(kKinds) == std::size(platform::EnumNames<BirdType>::table);
}
// KindOf indexes the table by the enum's value; the names are the enum's own.
static_assert(InEnumOrderAndNamed());

}  // namespace

int BirdKind::CountIn(const Level& level) const {
    return count != nullptr ? level.*count : 0;
}

std::span<const BirdKind> BirdKinds() {
    return kKinds;
}

const BirdKind& KindOf(BirdType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < std::size(kKinds) ? kKinds[i] : kKinds[0];
}

int LevelBirdCount(const Level& level) {
    int n = 0;
    for (const BirdKind& kind : kKinds) {
        n += kind.CountIn(level);
    }
    return n;
}

}  // namespace krovnik
