#include "gameplay/WorldBounds.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace krovnik {

using namespace platform;

void WorldBounds::Update() {
    // Reused: this runs every frame.
    static std::vector<GameObject*> found;
    for (const char* tag : {"Bird", "Pig", "Brick"}) {
        GameObject::FindGameObjectsWithTag(tag, found);
        for (GameObject* obj : found) {
            if (obj->activeInHierarchy() && !Contains(obj->transform().position())) {
                obj->SetActive(false);
            }
        }
    }
}

}  // namespace krovnik
