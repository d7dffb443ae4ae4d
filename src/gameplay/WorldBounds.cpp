/*
 * Sweeps the tagged bodies every frame and deactivates those outside the rectangle. This does not
 * go through Health::Destroy, so it earns no points.
 */
#include "gameplay/WorldBounds.h"

#include <vector>

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace krovnik {

using namespace platform;

void WorldBounds::Update() {
    // Reused: this runs every frame.
    static std::vector<GameObject*> found;
    for (const char* tag : {"Bird", "Pig", "Brick"}) {
        GameObject::FindGameObjectsWithTag(tag, found);
        for (GameObject* obj : found) {
            // The edges count as inside, so a body at exactly x = 100 stays with the default
            // bounds. A NaN coordinate fails the comparisons and is switched off too.
            if (obj->activeInHierarchy() && !Contains(obj->transform().position())) {
                obj->SetActive(false);
            }
        }
    }
}

void WorldBounds::Describe(platform::Fields<WorldBounds>& f) {
    f("Min", &WorldBounds::Min).Range(platform::kPositions);
    f("Max", &WorldBounds::Max).Range(platform::kPositions);
}

}  // namespace krovnik
