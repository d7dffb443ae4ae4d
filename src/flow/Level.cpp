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

void Level::Describe(platform::Fields<Level>& f) {
    for (const BirdKind& kind : BirdKinds()) {
        if (kind.count != nullptr) {
            f(std::string(kind.countField), kind.count).Range(0, Level::MaxCount);
        }
    }
}

}  // namespace krovnik
