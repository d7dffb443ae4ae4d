/*
 * Owns a scene's objects and keeps two side indexes over them: the roots, and the objects by tag.
 * Both hold bare pointers to objects owned by _objects, so creating, adopting and releasing must
 * keep them in step. Tag queries use a cached list of active objects, while path and name searches
 * walk down from the roots.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <iterator>

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace krovnik::platform {

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    // Objects go without callbacks here; SceneManager runs OnDisable/OnDestroy before it drops a scene.
    _roots.clear();
    _tagged.clear();
    // Popping frees the newest object first; clearing the vector would leave the order to the
    // library.
    while (!_objects.empty()) {
        _objects.pop_back();
    }
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name), this));
    GameObject* raw = obj.get();
    _objects.push_back(std::move(obj));
    IndexTag(raw);
    // A new object starts as a root; SetParent then takes it out of _roots and, if the parent is
    // in another scene, moves it there.
    AddRoot(raw);
    if (parent != nullptr) {
        raw->transform().SetParent(&parent->transform(), false);
    }
    return raw;
}

// Leaves _roots alone: a caller that adopts a root must also call AddRoot.
void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    obj->_scene = this;
    IndexTag(obj.get());
    _objects.push_back(std::move(obj));
}

// Hands ownership to the caller, or returns null if this scene does not own obj. obj->_scene still
// names this scene until Adopt changes it.
std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    UnindexTag(obj);
    RemoveRoot(obj);
    for (auto it = _objects.begin(); it != _objects.end(); ++it) {
        if (it->get() == obj) {
            std::unique_ptr<GameObject> out = std::move(*it);
            _objects.erase(it);
            return out;
        }
    }
    return nullptr;
}

void Scene::AddRoot(GameObject* obj) {
    _roots.push_back(obj);
}

void Scene::RemoveRoot(GameObject* obj) {
    auto it = std::find(_roots.begin(), _roots.end(), obj);
    if (it != _roots.end()) {
        _roots.erase(it);
    }
}

void Scene::IndexTag(GameObject* obj) {
    // AppendTagged rebuilds its list only when the change count moves, so joining or leaving a tag
    // has to count as a change too.
    obj->CountActiveChange();
    for (Tagged& t : _tagged) {
        if (t.tag == obj->tag()) {
            t.all.push_back(obj);
            return;
        }
    }
    _tagged.push_back({obj->tag(), {obj}, {}});
}

void Scene::UnindexTag(GameObject* obj) {
    obj->CountActiveChange();
    for (Tagged& t : _tagged) {
        if (t.tag == obj->tag()) {
            auto it = std::find(t.all.begin(), t.all.end(), obj);
            if (it != t.all.end()) {
                t.all.erase(it);
            }
            return;
        }
    }
}

void Scene::AppendTagged(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const Tagged& t : _tagged) {
        if (t.tag == tag) {
            // Asked for several times a frame, over every level's objects; most frames nothing changes.
            const std::uint64_t changes = GameObject::ActiveChanges(t.tag);
            if (t.seen != changes) {
                t.active.clear();
                std::copy_if(t.all.begin(), t.all.end(), std::back_inserter(t.active),
                             [](const GameObject* o) { return o->activeInHierarchy(); });
                t.seen = changes;
            }
            // Adds to out without clearing it, so one list can collect from several scenes.
            out.insert(out.end(), t.active.begin(), t.active.end());
            return;
        }
    }
}

// For "/A/B/C" the root name is "A" and Transform::Find gets "B/C". Roots may share a name, so a
// failed descent goes on to the next root. Inactive objects are found too.
GameObject* Scene::FindByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : _roots) {
        if (r->name() != rootName) {
            continue;
        }
        if (slash == std::string_view::npos) {
            return r;
        }
        if (Transform* t = r->transform().Find(path.substr(slash + 1))) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// Depth first, parent before children. Nothing below an inactive object is active in the
// hierarchy, so its whole branch is skipped.
static GameObject* FindActiveIn(GameObject* obj, std::string_view name) {
    if (!obj->activeInHierarchy()) {
        return nullptr;
    }
    if (obj->name() == name) {
        return obj;
    }
    for (Transform* c : obj->transform().children()) {
        if (GameObject* found = FindActiveIn(&c->gameObject(), name)) {
            return found;
        }
    }
    return nullptr;
}

GameObject* Scene::FindActiveByName(std::string_view name) const {
    for (GameObject* r : _roots) {
        if (GameObject* found = FindActiveIn(r, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace krovnik::platform
