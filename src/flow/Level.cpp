#include "flow/Level.h"

#include "flow/LevelManager.h"
#include "platform/core/GameObject.h"

namespace krovnik {

void Level::Awake() {
    _levelId = ParseLevelName(gameObject().name());
}

}  // namespace krovnik
