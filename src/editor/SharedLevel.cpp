/*
 * Plays or edits a level that arrives as text. A share code is decoded at once, and the result
 * rides on an object that outlives scene loads until the game scene's two managers exist; it then
 * goes either to the editor or to Offer. Offer places the level, opens a map, selects level 0 and
 * writes the check's mark into the confirmation panel. An unreadable code is reported to the
 * caller, while a level refused later only reaches the log.
 */
#include "editor/SharedLevel.h"

#include <exception>

#include "editor/LevelEditor.h"
#include "editor/LevelFile.h"
#include "flow/GameController.h"
#include "flow/LevelManager.h"
#include "platform/content/ContentError.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace krovnik {

using namespace platform;

namespace {

// The check's mark in the confirmation panel, under its title, while the player's level is the one selected.
class SharedNote final : public Behaviour {
protected:
    void Update() override {
        // Only the text is emptied: the object stays in the panel, where ShowNote finds it for the
        // next offer.
        if (LevelManager::Instance && LevelManager::Instance->CurrentLevel() != SharedLevel::Number) {
            if (auto* text = GetComponent<Text>()) {
                text->Value.clear();
            }
        }
    }
};

void ShowNote(const std::string& note) {
    GameObject* view = LevelManager::Instance->ConfirmationView;
    if (view == nullptr) {
        return;
    }
    // A second offer reuses the note of the first, so two texts never lie over each other.
    Transform* existing = view->transform().Find("SharedNote");
    GameObject* object = existing != nullptr ? &existing->gameObject() : nullptr;
    if (object == nullptr) {
        object = GameObject::Create("SharedNote", &view->transform());
        auto* rect = object->AddComponent<RectTransform>();
        rect->SizeDelta = {700, 70};
        rect->SetAnchoredPosition({0, 130});
        auto* text = object->AddComponent<Text>();
        text->FontSize = 40;
        text->Alignment = TextAnchor::MiddleCenter;
        text->Color = Color{0.25f, 0.15f, 0.05f, 1};
        text->RaycastTarget = false;
        object->AddComponent<SharedNote>();
    }
    object->GetComponent<Text>()->Value = note;
}

}  // namespace

void SharedLevel::Offer(std::string_view text, const std::string& file, const std::string& note) {
    // Placed first because it may throw: the exception then leaves before the map or the panel has
    // changed.
    LevelFile::Place(text, file, SceneManager::GetActiveScene(), true);
    // Level 0 borrows episode 1, whose map, backgrounds and own music it gets.
    GameController::Instance->Play(1);
    LevelManager::Instance->SelectLevel(Number, "0");
    if (Text* caption = LevelManager::Instance->ConfirmationText) {
        caption->Value = "SHARED LEVEL";
    }
    ShowNote(note);
}

namespace {

// Survives the load of the game scene and offers the level in the first frame in which the scene's Starts
// have run.
class CodeOpener final : public Behaviour {
public:
    CodeOpener(ShareCode::Decoded decoded, bool edit) : _decoded(std::move(decoded)), _edit(edit) {}

protected:
    void Update() override {
        // Offered before GameController's Start had run, the map would be covered again, as that
        // Start shows the start view.
        if (!GameController::Instance || !LevelManager::Instance) {
            return;
        }
        if (_edit) {
            std::string why;
            if (!LevelEditor::Instance) {
                Log::Error("The shared level cannot be edited: the scene has no editor");
            } else if (!LevelEditor::Instance->EditFile(_decoded.file, _decoded.check, why)) {
                Log::Error("The shared level cannot be edited: " + why);
            }
            Object::Destroy(&gameObject());
            return;
        }
        // Caught here so that the Destroy below is reached; otherwise the same level would be
        // tried again in the next frame.
        try {
            SharedLevel::Offer(_decoded.file, "the shared level", _decoded.check.Text());
        } catch (const std::exception& e) {
            Log::Error(std::string("The shared level cannot be played: ") + e.what());
        }
        Object::Destroy(&gameObject());
    }

private:
    ShareCode::Decoded _decoded;
    bool _edit;
};

// Decodes before it creates anything, so a false return leaves no object behind. True means only
// that the code was readable; `why` is written only on failure.
bool Open(std::string_view code, bool edit, std::string& why) {
    ShareCode::Decoded decoded;
    try {
        decoded = ShareCode::Decode(code);
    } catch (const ShareCode::Error& e) {
        why = e.what();
        return false;
    }
    GameObject* opener = GameObject::Create("CodeOpener");
    opener->AddComponent<CodeOpener>(std::move(decoded), edit);
    SceneManager::DontDestroyOnLoad(opener);
    return true;
}

}  // namespace

bool SharedLevel::OfferCodeAtOnce(std::string_view code, std::string& why) {
    return Open(code, false, why);
}

bool SharedLevel::EditCodeAtOnce(std::string_view code, std::string& why) {
    return Open(code, true, why);
}

}  // namespace krovnik
