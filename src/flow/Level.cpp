/*
 * Takes the level's number from its object's name, turns a score into stars, and declares the
 * level file's fields with their ranges.
 */
#include "flow/Level.h"

#include <string>

#include "flow/LevelManager.h"
#include "gameplay/BirdKind.h"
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
        // With scores 1000 and 2000 set, 1999 earns two stars; a third-star score not above the
        // second's is ignored.
        if (ThreeStarScore > TwoStarScore && score >= ThreeStarScore) {
            ++stars;
        }
    }
    return stars;
}

void Level::Describe(platform::Fields<Level>& f) {
    for (const BirdKind& kind : BirdKinds()) {
        // Kinds without a count get no field.
        if (kind.count != nullptr) {
            f(std::string(kind.countField), kind.count).Range(0, Level::MaxCount);
        }
    }
    f("TwoStarScore", &Level::TwoStarScore).Range(0, 1e9);
    f("ThreeStarScore", &Level::ThreeStarScore).Range(0, 1e9);
}

}  // namespace krovnik
