#include "flow/Level.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

void Level::Awake() {
    _levelId = ParseLevelName(gameObject().name());
}

void Level::Describe(platform::Fields<Level>& f) {
    f("Boyars", &Level::Boyars);
    f("Ladas", &Level::Ladas);
    f("Nukes", &Level::Nukes);
    f("Soviets", &Level::Soviets);
    f("Polands", &Level::Polands);
}

}  // namespace krovnik
