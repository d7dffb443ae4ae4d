#include "platform/content/Prefab.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace krovnik::platform {

Prefab::Prefab(std::string name, Builder build, bool active)
    : _name(std::move(name)), _build(std::move(build)), _active(active) {}

GameObject* Prefab::Instantiate(Transform* parent) const {
    return Instantiate(parent != nullptr ? parent->gameObject().scene() : SceneManager::GetActiveScene(), parent);
}

GameObject* Prefab::Instantiate(Scene& scene, Transform* parent) const {
    GameObject* root = Build(scene, parent);
    root->SetActive(_active);
    return root;
}

GameObject* Prefab::Build(Scene& scene, Transform* parent) const {
    GameObject* root = scene.CreateObject(_name, parent != nullptr ? &parent->gameObject() : nullptr);
    // Built inactive, so that Awake and OnEnable run only once the whole copy stands.
    root->SetActive(false);
    if (_build) {
        try {
            _build(*root);
        } catch (...) {
            // Nothing of it woke up, so it goes without callbacks.
            Object::DestroyImmediate(root);
            throw;
        }
    }
    root->SetName(_name);
    return root;
}

}  // namespace krovnik::platform
