#include "flow/LevelMap.h"

#include <string>

#include "flow/LevelButton.h"
#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/content/Prefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void LevelMap::Describe(Fields<LevelMap>& f) {
    f("Levels", &LevelMap::Levels);
    f("ButtonPrefab", &LevelMap::ButtonPrefab);
    f("FirstLevel", &LevelMap::FirstLevel).Range(1, 9999);
    f("Columns", &LevelMap::Columns).Range(1, LevelManager::EpisodeLevels);
    f("Origin", &LevelMap::Origin);
    f("Spacing", &LevelMap::Spacing);
}

void LevelMap::Awake() {
    if (Levels == nullptr || !ButtonPrefab || Columns < 1) {
        Log::Error("LevelMap on '" + name() + "' needs Levels, ButtonPrefab and Columns");
        return;
    }
    int count = Levels->transform().childCount();
    for (int i = 0; i < count; ++i) {
        std::string number = std::to_string(FirstLevel + i);
        // Named before it wakes: the button reads its level number from its name.
        GameObject* button = ButtonPrefab->Build(gameObject().scene(), &transform());
        button->SetName(number);
        if (auto* b = button->GetComponent<LevelButton>()) {
            b->LevelName = number;
        }
        if (auto* label = button->GetComponentInChildren<Text>(true)) {
            label->text = number;
        }
        float x = Origin.x + Spacing.x * static_cast<float>(i % Columns);
        float y = Origin.y - Spacing.y * static_cast<float>(i / Columns);
        button->transform().SetLocalPosition({x, y, 0.0f});
        button->SetActive(true);
    }
}

}  // namespace krovnik
