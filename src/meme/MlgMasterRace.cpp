/*
 * Picks between two appearances by comparing the clock with MlgDate. Awake looks up the optional
 * Image and SpriteRenderer, OnEnable gives them the matching picture, and Update hides objects
 * that do not belong to the current side of the date.
 */
#include "meme/MlgMasterRace.h"

#include "platform/content/Fields.h"
#include "platform/core/DateTime.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"

namespace krovnik {

using platform::DateTime;

bool MlgMasterRace::IsReal() {
    return DateTime::UtcNow() > MlgDate;
}

void MlgMasterRace::Awake() {
    _objectImage = GetComponent<platform::Image>();
    _objectSprite = GetComponent<platform::SpriteRenderer>();
}

void MlgMasterRace::OnEnable() {
    // Unless both pictures are assigned, the renderers keep what they show. The choice is made at
    // enabling, so a date passing later changes the picture at the next enabling.
    if (!Content.Real || !Content.Fake) {
        return;
    }
    if (_objectSprite != nullptr) {
        _objectSprite->Sprite = IsReal() ? Content.Real : Content.Fake;
    }
    if (_objectImage != nullptr) {
        _objectImage->Sprite = IsReal() ? Content.Real : Content.Fake;
    }
}

void MlgMasterRace::Update() {
    // An object-only, non-fake object disappears until the date has passed.
    if (IsObjectOnly) {
        if (!IsFakeObject && !IsReal()) {
            gameObject().SetActive(false);
        }
        return;
    }
    if (IsFakeObject && IsReal()) {
        gameObject().SetActive(false);
    }
}

void MlgContent::Describe(platform::Fields<MlgContent>& f) {
    f("Real", &MlgContent::Real);
    f("Fake", &MlgContent::Fake);
}

void MlgMasterRace::Describe(platform::Fields<MlgMasterRace>& f) {
    f("IsObjectOnly", &MlgMasterRace::IsObjectOnly);
    f("IsFakeObject", &MlgMasterRace::IsFakeObject);
    f("Content", &MlgMasterRace::Content);
}

}  // namespace krovnik
