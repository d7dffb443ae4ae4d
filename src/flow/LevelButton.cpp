#include "flow/LevelButton.h"

#include "flow/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"

namespace krovnik {

LevelButton::LevelButton() {
    Bind("SelectLevel", &LevelButton::SelectLevel);
}

void LevelButton::Awake() {
    _btn = GetComponent<platform::Button>();
    _level = ParseLevelName(gameObject().name());
}

void LevelButton::OnEnable() {
    if (_btn == nullptr || !LevelManager::Instance) {
        return;
    }
    LevelManager& levels = *LevelManager::Instance;
    _btn->interactable = !levels.IsLevelLocked(_level);
    // The first level of every episode is always playable.
    for (int k = 1; k <= levels.GetNumberOfLevels(); k += LevelManager::EpisodeLevels) {
        if (k == _level) {
            _btn->interactable = true;
        }
    }
}

void LevelButton::SelectLevel() {
    if (LevelManager::Instance) {
        LevelManager::Instance->SelectLevel(_level, LevelName);
    }
}

}  // namespace krovnik
