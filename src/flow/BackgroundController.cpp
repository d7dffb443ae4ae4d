#include "flow/BackgroundController.h"

#include "flow/GameController.h"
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

}  // namespace krovnik
