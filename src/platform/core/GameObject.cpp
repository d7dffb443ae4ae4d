/*
 * Builds objects with their component list, switches them on and off, and finds them by name, path
 * or tag. Creation goes through a scene, the parent's or else the active one. Changes of state are
 * passed on to Lifecycle, which runs the callbacks, and changes of tag to the scene's index.
 * Searches ask the active scene before the persistent one.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace krovnik::platform {

GameObject::GameObject(std::string name, Scene* scene) : _name(std::move(name)), _scene(scene) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->_gameObject = this;
    _transform = t.get();
    // The transform is component 0, so the destructor, popping from the back, reaches it last.
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition, the transform last.
    while (!_components.empty()) {
        _components.pop_back();
    }
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene& scene = parent != nullptr ? parent->gameObject().scene() : SceneManager::GetActiveScene();
    return scene.CreateObject(std::move(name), parent != nullptr ? &parent->gameObject() : nullptr);
}

void GameObject::SetTag(std::string tag) {
    if (tag == _tag) {
        return;
    }
    // Unindexed while _tag still holds the old value, and indexed again once it holds the new one.
    _scene->UnindexTag(this);
    _tag = std::move(tag);
    _scene->IndexTag(this);
}

void GameObject::SetActive(bool active) {
    if (active == _activeSelf) {
        return;
    }
    _activeSelf = active;
    Transform* parent = _transform->parent();
    bool parentActive = parent == nullptr || parent->gameObject().activeInHierarchy();
    // Under an inactive parent just the flag is stored. CollectActive reads it when the parent is
    // switched on.
    if (!parentActive) {
        return;
    }
    if (active) {
        Lifecycle::Activate(*this);
    } else {
        Lifecycle::Deactivate(*this);
    }
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    // Owner and list entry are set first, because Awake may run in here and look up its object or
    // sibling components.
    Lifecycle::Attached(*c);
    return c;
}

void GameObject::RemoveComponent(Component* c) {
    for (auto it = _components.begin(); it != _components.end(); ++it) {
        if (it->get() == c) {
            _components.erase(it);
            return;
        }
    }
}

void GameObject::SendMessage(std::string_view method) {
    bool received = false;
    // Walked by index, since a called method may add components and so reallocate the vector.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(_components[i].get())) {
            if (b->HasMethod(method)) {
                received = true;
                b->CallMethod(method);
            }
        }
    }
    if (!received) {
        Log::Error("SendMessage " + std::string(method) + " has no receiver on '" + _name + "'");
    }
}

GameObject* GameObject::Find(std::string_view pathOrName) {
    Scene* scenes[] = {&SceneManager::GetActiveScene(), &SceneManager::persistentScene()};
    // A slash anywhere makes it a path: "/Root/Pig" goes to FindByPath, "Pig" to FindActiveByName.
    bool isPath = pathOrName.find('/') != std::string_view::npos;
    for (Scene* s : scenes) {
        GameObject* found = isPath ? s->FindByPath(pathOrName) : s->FindActiveByName(pathOrName);
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> all;
    FindGameObjectsWithTag(tag, all);
    return all.empty() ? nullptr : all.front();
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    // Earlier contents are dropped, so a caller can reuse one vector between searches.
    out.clear();
    SceneManager::GetActiveScene().AppendTagged(tag, out);
    SceneManager::persistentScene().AppendTagged(tag, out);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    FindGameObjectsWithTag(tag, out);
    return out;
}

}  // namespace krovnik::platform
