#include "flow/BackgroundController.h"

#include "flow/GameController.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

void BackgroundController::Awake() {
    Instance = this;
}

void BackgroundController::OpenLevel(int /*level*/) {
    const int episode = GameController::Instance ? GameController::Instance->CurrentEpisode() : 0;
    for (const Backgrounds& record : Episodes) {
        for (platform::GameObject* obj : record.Background) {
            if (obj != nullptr) {
                obj->SetActive(record.Episode == episode);
            }
        }
    }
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
