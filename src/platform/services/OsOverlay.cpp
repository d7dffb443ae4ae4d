/*
 * Builds a panel out of UI objects for a share sheet or a rating prompt and takes it down again.
 * Both Present methods go through Show, which closes what is on screen before it builds the new
 * view; the panel's button runs the same Close. _view tells whether something shows, and
 * _onComplete holds the sheet's handler until Close gives it its answer.
 */
#include "platform/services/OsOverlay.h"

#include <SDL.h>

#include "platform/content/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"

namespace krovnik::platform {

namespace {

using ui_build::AddText;
using ui_build::Place;
using ui_build::TrySprite;

}  // namespace

OsOverlay& OsOverlay::InstallIfNone() {
    static OsOverlay overlay;
    if (Os::presenter() == nullptr) {
        Os::SetPresenter(&overlay);
    }
    return overlay;
}

void OsOverlay::PresentShareSheet(const ShareSheet& sheet) {
    std::string body = sheet.text;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        body += "\n\n(copied to the clipboard)";
    }
    Show("Share", body, "Close");
    // Set after Show: Show calls Close, which would otherwise take this new handler and call it at
    // once with false.
    _onComplete = sheet.onComplete;
}

void OsOverlay::PresentRatingPrompt() {
    Show("Enjoying Krovnik?", "Thank you for playing!\nA rating in the store helps us a lot.", "Not now");
}

std::string OsOverlay::title() const {
    // Close leaves _title and _body as they are, so _view is asked first.
    return _view && _title ? _title->Value : std::string{};
}

std::string OsOverlay::text() const {
    return _view && _body ? _body->Value : std::string{};
}

void OsOverlay::Close() {
    if (GameObject* view = _view.get()) {
        Object::Destroy(view);
    }
    _view = nullptr;
    // The handler is taken out and the member emptied before the call, so it runs once, and a
    // sheet that it opens itself can store a new handler.
    std::function<void(bool)> done = std::move(_onComplete);
    _onComplete = nullptr;
    if (done) {
        done(false);
    }
}

void OsOverlay::Show(const std::string& title, const std::string& body, const std::string& closeLabel) {
    Close();
    GameObject* root = GameObject::Create("[OsOverlay]");
    SceneManager::DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->SortingOrder = 31000;  // over the game, under an advert

    GameObject* shade = GameObject::Create("Shade", &root->transform());
    shade->AddComponent<Image>()->Color = Color{0.0f, 0.0f, 0.0f, 0.6f};
    auto* rt = shade->GetComponent<RectTransform>();
    rt->AnchorMin = {0.0f, 0.0f};
    rt->AnchorMax = {1.0f, 1.0f};
    Place(*shade, {0.0f, 0.0f}, {0.0f, 0.0f});

    GameObject* panel = GameObject::Create("Panel", &root->transform());
    panel->AddComponent<Image>()->Sprite = TrySprite("sprites/ui/panel_confirm");
    Place(*panel, {960.0f, 600.0f}, {0.0f, 0.0f});
    _title = AddText(*panel, "Title", title, 50, Color::white(), {860.0f, 90.0f}, {0.0f, 240.0f});
    _body = AddText(*panel, "Body", body, 36, Color{0.11f, 0.11f, 0.13f, 1.0f}, {840.0f, 300.0f}, {0.0f, 30.0f});

    GameObject* close = GameObject::Create("Close", &panel->transform());
    close->AddComponent<Image>()->Sprite = TrySprite("sprites/ui/button_wide_green");
    Place(*close, {380.0f, 128.0f}, {0.0f, -206.0f});
    // The listener keeps a bare this, so the overlay must outlive its view; the one from
    // InstallIfNone is static.
    close->AddComponent<Button>()->OnClick.AddListener([this] { Close(); });
    AddText(*close, "Label", closeLabel, 42, Color::white(), {340.0f, 100.0f}, {0.0f, 4.0f});
    _view = root;
}

}  // namespace krovnik::platform
