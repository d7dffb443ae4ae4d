/*
 * Writes an episode's earned and possible stars into the Text beside it, counted anew when the
 * object is enabled and again in Start.
 */
#include "flow/EpisodeStars.h"

#include <string>

#include "flow/Level.h"
#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void EpisodeStars::Describe(Fields<EpisodeStars>& f) {
    f("Levels", &EpisodeStars::Levels);
}

void EpisodeStars::OnEnable() {
    Refresh();
}

void EpisodeStars::Start() {
    Refresh();
}

void EpisodeStars::Refresh() {
    auto* text = GetComponent<Text>();
    if (text == nullptr || Levels == nullptr) {
        return;
    }
    int earned = 0;
    int levels = 0;
    for (Transform* level : Levels->transform().children()) {
        // Level roots are inactive, so their Level components have not woken to read the name.
        const int number = LevelNumberOf(level->gameObject().name());
        // A child whose name gives no positive number adds to neither side; 28 numbered levels
        // make a total of 84 when MaxStars is 3.
        if (number > 0) {
            earned += LevelManager::EarnedStars(number);
            ++levels;
        }
    }
    text->Value = std::to_string(earned) + " / " + std::to_string(levels * Level::MaxStars);
}

}  // namespace krovnik
