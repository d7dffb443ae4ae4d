/*
 * Gives a level its number, parsed from its object's name on waking, and describes its bird counts
 * as fields limited to 0 to 99.
 */
#include "flow/Level.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

void Level::Awake() {
    // Until this runs, LevelId returns 0.
    _levelId = ParseLevelName(gameObject().name());
}

void Level::Describe(platform::Fields<Level>& f) {
    f("Boyars", &Level::Boyars).Range(0, Level::MaxCount);
    f("Ladas", &Level::Ladas).Range(0, Level::MaxCount);
    f("Nukes", &Level::Nukes).Range(0, Level::MaxCount);
    f("Soviets", &Level::Soviets).Range(0, Level::MaxCount);
    f("Polands", &Level::Polands).Range(0, Level::MaxCount);
}

}  // namespace krovnik
