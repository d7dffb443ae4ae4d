#include "flow/LevelButtonLook.h"

#include "flow/LevelManager.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

void LevelButtonLook::Describe(Fields<LevelButtonLook>& f) {
    f("OpenSprite", &LevelButtonLook::OpenSprite);
    f("WonSprite", &LevelButtonLook::WonSprite);
    f("LockedSprite", &LevelButtonLook::LockedSprite);
}

void LevelButtonLook::OnEnable() {
    auto* image = GetComponent<Image>();
    auto* button = GetComponent<Button>();
    if (image == nullptr || button == nullptr) {
        return;
    }
    int level = ParseLevelName(name());
    std::shared_ptr<Sprite> look = OpenSprite;
    if (!button->Interactable) {
        look = LockedSprite;
    } else if (level > 0 && LevelManager::LoadLevel(level) != 0) {
        look = WonSprite;
    }
    if (look) {
        image->Sprite = look;
    }
    // The locked picture carries its padlock where the number would stand.
    if (auto* label = gameObject().GetComponentInChildren<Text>(true);
        label != nullptr && label != GetComponent<Text>()) {
        label->SetEnabled(button->Interactable);
    }
}

}  // namespace krovnik
