#include "platform/content/Prefab.h"

#include "platform/core/GameObject.h"

namespace krovnik::platform {

Prefab::Prefab(std::string name, Builder build) : _name(std::move(name)), _build(std::move(build)) {}

GameObject* Prefab::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(_name, parent);
    // Built inactive, so that Awake and OnEnable run only once the whole copy stands.
    root->SetActive(false);
    bool active = true;
    if (_build) {
        _build(*root);
        active = root->activeSelf();
        root->SetActive(false);
    }
    root->SetName(_name);
    root->SetActive(active);
    return root;
}

}  // namespace krovnik::platform
