/*
 * Takes the level number from the object's name once, on waking, and works with that number from
 * then on. Each enabling asks LevelManager for the lock again, so a win since the last showing
 * opens the button.
 */
#include "flow/LevelButton.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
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
    _btn->Interactable = !LevelManager::Instance->IsLevelLocked(_level);
}

void LevelButton::SelectLevel() {
    if (LevelManager::Instance) {
        LevelManager::Instance->SelectLevel(_level, LevelName);
    }
}

void LevelButton::Describe(platform::Fields<LevelButton>& f) {
    f("LevelName", &LevelButton::LevelName);
}

}  // namespace krovnik
