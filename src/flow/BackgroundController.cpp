#include "flow/BackgroundController.h"

#include <algorithm>

#include "flow/GameController.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

namespace krovnik {

namespace {

// The pictures of one record's background objects, inactive ones included.
std::vector<std::shared_ptr<platform::Texture>> PicturesOf(const Backgrounds& record) {
    std::vector<std::shared_ptr<platform::Texture>> pictures;
    std::vector<platform::SpriteRenderer*> renderers;
    for (platform::GameObject* obj : record.Background) {
        if (obj == nullptr) {
            continue;
        }
        renderers.clear();
        obj->GetComponentsInChildren(renderers, true);
        for (platform::SpriteRenderer* r : renderers) {
            if (r->Sprite && r->Sprite->texture) {
                pictures.push_back(r->Sprite->texture);
            }
        }
    }
    return pictures;
}

bool Shown(const Backgrounds& record) {
    return std::any_of(record.Background.begin(), record.Background.end(),
                       [](const platform::GameObject* obj) { return obj != nullptr && obj->activeInHierarchy(); });
}

}  // namespace

void BackgroundController::Awake() {
    Instance = this;
    // Three large layers an episode: only the episode in play keeps its pictures (PrepareEpisode).
    for (const Backgrounds& record : Episodes) {
        for (const auto& picture : PicturesOf(record)) {
            picture->preparedWithScene = false;
        }
    }
}

void BackgroundController::PrepareEpisode(int episode) {
    std::vector<std::shared_ptr<platform::Texture>> keep;
    for (const Backgrounds& record : Episodes) {
        if (record.Episode == episode) {
            // A level opened at once after its episode was chosen shows the sky for a frame or two rather than
            // stop a frame for three large decodes.
            for (auto& picture : PicturesOf(record)) {
                picture->PrepareAhead();
                keep.push_back(std::move(picture));
            }
        }
    }
    // The background on show stays until the level opens (behind an episode's map, say): released, it would
    // only be decoded again, in one frame, for the next draw.
    for (const Backgrounds& record : Episodes) {
        if (record.Episode != episode && !Shown(record)) {
            for (const auto& picture : PicturesOf(record)) {
                if (std::find(keep.begin(), keep.end(), picture) == keep.end()) {
                    picture->Release();
                }
            }
        }
    }
}

void BackgroundController::OpenLevel(int /*level*/) {
    ShowEpisode(GameController::Instance ? GameController::Instance->CurrentEpisode() : 0);
}

void BackgroundController::ShowEpisode(int episode) {
    for (const Backgrounds& record : Episodes) {
        for (platform::GameObject* obj : record.Background) {
            if (obj != nullptr) {
                obj->SetActive(record.Episode == episode);
            }
        }
    }
    PrepareEpisode(episode);
}

const std::vector<std::shared_ptr<platform::AudioClip>>* BackgroundController::MusicOf(int episode) const {
    for (const Backgrounds& record : Episodes) {
        if (record.Episode == episode && !record.Music.empty()) {
            return &record.Music;
        }
    }
    return nullptr;
}

void Backgrounds::Describe(platform::Fields<Backgrounds>& f) {
    f("Episode", &Backgrounds::Episode).Range(0, 99);
    f("Background", &Backgrounds::Background);
    f("Music", &Backgrounds::Music);
}

void BackgroundController::Describe(platform::Fields<BackgroundController>& f) {
    f("Episodes", &BackgroundController::Episodes);
}

}  // namespace krovnik
