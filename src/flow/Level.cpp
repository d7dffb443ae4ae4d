#include "flow/Level.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

void Level::Awake() {
    _levelId = ParseLevelName(gameObject().name());
}

int Level::StarsFor(int score) const {
    int stars = 1;
    if (TwoStarScore > 0 && score >= TwoStarScore) {
        ++stars;
        if (ThreeStarScore > TwoStarScore && score >= ThreeStarScore) {
            ++stars;
        }
    }
    return stars;
}

void Level::Describe(platform::Fields<Level>& f) {
    f("Boyars", &Level::Boyars).Range(0, Level::MaxCount);
    f("Ladas", &Level::Ladas).Range(0, Level::MaxCount);
    f("Nukes", &Level::Nukes).Range(0, Level::MaxCount);
    f("Soviets", &Level::Soviets).Range(0, Level::MaxCount);
    f("Polands", &Level::Polands).Range(0, Level::MaxCount);
    f("TwoStarScore", &Level::TwoStarScore).Range(0, 1e9);
    f("ThreeStarScore", &Level::ThreeStarScore).Range(0, 1e9);
}

}  // namespace krovnik
