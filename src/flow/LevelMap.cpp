/*
 * Builds the buttons once, on waking, from the children that Levels has at that moment, so the
 * levels must already stand there; one added later gets no button. A level's name serves as the
 * button's object name, its LevelName and its label.
 */
#include "flow/LevelMap.h"

#include <algorithm>
#include <string>

#include "flow/LevelButton.h"
#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void LevelMap::Describe(Fields<LevelMap>& f) {
    f("Levels", &LevelMap::Levels);
    f("ButtonPrefab", &LevelMap::ButtonPrefab);
    f("Columns", &LevelMap::Columns).Range(1, LevelManager::EpisodeLevels);
    f("Origin", &LevelMap::Origin);
    f("Spacing", &LevelMap::Spacing);
}

void LevelMap::Awake() {
    // Columns divides the index below, so anything under 1 stops here.
    if (Levels == nullptr || !ButtonPrefab || Columns < 1) {
        Log::Error("LevelMap on '" + name() + "' needs Levels, ButtonPrefab and Columns");
        return;
    }
    const int count = Levels->transform().childCount();
    int i = 0;
    for (Transform* level : Levels->transform().children()) {
        const std::string& number = level->gameObject().name();
        // Named before it wakes: the button reads its level number from its name.
        GameObject* button = ButtonPrefab->Build(gameObject().scene(), &transform());
        button->SetName(number);
        if (auto* b = button->GetComponent<LevelButton>()) {
            b->LevelName = number;
        }
        if (auto* label = button->GetComponentInChildren<Text>(true)) {
            label->Value = number;
        }
        const int row = i / Columns;
        // A short last row is centred by its own length. With 10 levels in 7 columns, index 7 is
        // in row 1 with inRow 3, so at the default origin and spacing x is 170 * (0 - 1) = -170
        // and y is 300 - 165 = 135.
        const int inRow = std::min(Columns, count - row * Columns);
        float x = Origin.x + Spacing.x * (static_cast<float>(i % Columns) - static_cast<float>(inRow - 1) / 2.0f);
        float y = Origin.y - Spacing.y * static_cast<float>(row);
        button->transform().SetLocalPosition({x, y, 0.0f});
        button->SetActive(true);
        ++i;
    }
}

}  // namespace krovnik
