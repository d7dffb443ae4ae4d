#include "platform/content/Prefab.h"

#include "platform/core/GameObject.h"

namespace krovnik::platform {

Prefab::Prefab(std::string name, Builder build, bool active)
    : _name(std::move(name)), _build(std::move(build)), _active(active) {}

GameObject* Prefab::Instantiate(Transform* parent) const {
    GameObject* root = GameObject::Create(_name, parent);
    // Built inactive, so that Awake and OnEnable run only once the whole copy stands.
    root->SetActive(false);
    if (_build) {
        _build(*root);
    }
    root->SetName(_name);
    root->SetActive(_active);
    return root;
}

}  // namespace krovnik::platform
