/*
 * Keeps copies of template objects, grouped by template entry, and hands them out by name so that
 * they can be used again. Start builds the pools; later each Instantiate overload goes through
 * Take, which gets a copy from GetPooledObject, places it and activates it. The lists hold copies
 * in use as well as free ones: a copy is free while it is not active in the hierarchy, so
 * deactivating it is what returns it. ObjectTemplates, _pooledObjects and _refused are matched by
 * index, and an object's name ties it to its entry.
 */
#include "runtime/ObjectPooler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace krovnik {

using platform::Fields;
using platform::GameObject;
using platform::Log;
using platform::Ref;
using platform::Vector3;

void Pool::Describe(Fields<Pool>& f) {
    f("Template", &Pool::Template);
    // With a Buffer of 0 the pool starts empty, and GetPooledObject makes copies on demand.
    f("Buffer", &Pool::Buffer).Range(0, 1000);
}

void ObjectPooler::Describe(Fields<ObjectPooler>& f) {
    f("ObjectTemplates", &ObjectPooler::ObjectTemplates);
}

void ObjectPooler::Validate(const platform::ContentErrorContext& at) const {
    for (std::size_t i = 0; i < ObjectTemplates.size(); ++i) {
        // Looks only at earlier entries, so each pair is compared once and the later entry is the
        // one reported. Entries without a template are passed over here; BuildPools logs them.
        for (std::size_t k = 0; k < i; ++k) {
            const auto& a = ObjectTemplates[i].Template;
            const auto& b = ObjectTemplates[k].Template;
            if (a && b && a->name() == b->name()) {
                at.Fail("ObjectTemplates[" + std::to_string(i) + "].Template",
                        "pool name \"" + a->name() + "\" is already used by entry " + std::to_string(k));
            }
        }
    }
}

ObjectPooler::ObjectPooler() {
    // Makes the method available to by-name calls such as Invoke.
    Bind("CountPooledObjects", &ObjectPooler::CountPooledObjects);
}

void ObjectPooler::Awake() {
    Instance = this;
}

void ObjectPooler::Start() {
    BuildPools();
}

bool ObjectPooler::Usable(std::size_t entry) const {
    // The size test covers entries that BuildPools has not processed, for example those added to
    // ObjectTemplates afterwards. It also guards _pooledObjects, which BuildPools gives the same
    // size.
    return entry < _refused.size() && !_refused[entry];
}

void ObjectPooler::BuildPools() {
    _containerObject = GameObject::Create("ObjectPool");
    // Both lists get their full size before any copy is made, because PoolObject indexes them by
    // entry.
    _pooledObjects.assign(ObjectTemplates.size(), {});
    _refused.assign(ObjectTemplates.size(), false);

    std::string duplicates;
    for (std::size_t i = 0; i < ObjectTemplates.size(); ++i) {
        const auto& tmpl = ObjectTemplates[i].Template;
        if (!tmpl) {
            _refused[i] = true;
            Log::Error("ObjectPooler entry " + std::to_string(i) + " has no template");
            continue;
        }
        for (std::size_t j = 0; j < i; ++j) {
            // Skipping refused entries also avoids reading the name of a missing template. With
            // three entries of one name, the second and third are each refused against the first,
            // and the message lists the name twice.
            if (!_refused[j] && ObjectTemplates[j].Template->name() == tmpl->name()) {
                _refused[i] = true;
                duplicates += (duplicates.empty() ? "'" : ", '") + tmpl->name() + "'";
                break;
            }
        }
    }
    if (!duplicates.empty()) {
        Log::Error("ObjectPooler: pool names used by more than one entry: " + duplicates +
                   "; only the first entry of each is used");
    }

    // Filling waits until all refusals are known. PoolObject walks every entry, so in a single
    // pass a later duplicate, not yet refused, would receive the copies too.
    for (std::size_t i = 0; i < ObjectTemplates.size(); ++i) {
        if (!Usable(i)) {
            continue;
        }
        const Pool& pool = ObjectTemplates[i];
        for (int n = 0; n < pool.Buffer; ++n) {
            GameObject* copy = pool.Template->Instantiate();
            // The copy needs the template's exact name before PoolObject, which matches on it, and
            // must be inactive to count as free.
            copy->SetName(pool.Template->name());
            copy->SetActive(false);
            PoolObject(copy);
        }
    }
}

void ObjectPooler::PoolObject(GameObject* obj) {
    // Every entry of that name, not only the first (a refused duplicate is no entry).
    for (std::size_t i = 0; i < ObjectTemplates.size(); ++i) {
        // An object whose name fits no usable entry is left as it is, neither moved nor recorded.
        if (!Usable(i) || ObjectTemplates[i].Template->name() != obj->name()) {
            continue;
        }
        GameObject* container = _containerObject.get();
        // If the container object is gone, the object is left without a parent instead.
        obj->transform().SetParent(container != nullptr ? &container->transform() : nullptr, true);
        _pooledObjects[i].emplace_back(obj);
    }
}

GameObject* ObjectPooler::GetPooledObject(std::string_view objectName) {
    for (std::size_t i = 0; i < ObjectTemplates.size(); ++i) {
        if (!Usable(i) || ObjectTemplates[i].Template->name() != objectName) {
            continue;
        }
        for (const Ref<GameObject>& ref : _pooledObjects[i]) {
            // A copy that someone destroyed despite the rules is skipped, never handed out.
            GameObject* copy = ref.get();
            // The first free copy in list order wins. It stays free until activated, so two calls
            // with no activation in between return the same copy.
            if (copy != nullptr && !copy->activeInHierarchy()) {
                return copy;
            }
        }
        // Buffer is a starting size, not a limit: when no copy is free the pool grows by one. The
        // new copy is recorded at once, so it can be reused after it is deactivated.
        const auto& tmpl = ObjectTemplates[i].Template;
        GameObject* copy = tmpl->Instantiate();
        copy->SetName(tmpl->name());
        PoolObject(copy);
        return copy;
    }
    return nullptr;
}

GameObject* ObjectPooler::Take(std::string_view objectName, const Vector3* position, const Vector3* rotation,
                               GameObject** go) {
    GameObject* copy = GetPooledObject(objectName);
    // Written before the null check, so on failure the caller's pointer becomes null instead of
    // keeping an old value.
    if (go != nullptr) {
        *go = copy;
    }
    if (copy == nullptr) {
        Log::Error("Object '" + std::string(objectName) + "' is not assigned in ObjectPooler");
        return nullptr;
    }
    // Placement comes before activation, so code that runs on activation sees the new position and
    // rotation. A null argument leaves the value the copy already had, which may stem from its
    // last use.
    if (position != nullptr) {
        copy->transform().SetPosition(*position);
    }
    if (rotation != nullptr) {
        copy->transform().SetEulerAngles(*rotation);
    }
    copy->SetActive(true);
    return copy;
}

GameObject* ObjectPooler::Instantiate(std::string_view objectName) {
    return Take(objectName, nullptr, nullptr, nullptr);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vector3 position) {
    Take(objectName, &position, nullptr, nullptr);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vector3 position, GameObject*& go) {
    Take(objectName, &position, nullptr, &go);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vector3 position, Vector3 rotation) {
    Take(objectName, &position, &rotation, nullptr);
}

void ObjectPooler::Instantiate(std::string_view objectName, Vector3 position, Vector3 rotation, GameObject*& go) {
    Take(objectName, &position, &rotation, &go);
}

void ObjectPooler::CountPooledObjects() {
    std::vector<std::pair<std::string, int>> counts;  // in the order first met
    // Counts copies in use and free ones alike, under the name each has now, so a renamed copy
    // appears on a line of its own. Destroyed copies are left out.
    for (const auto& list : _pooledObjects) {
        for (const Ref<GameObject>& ref : list) {
            const GameObject* copy = ref.get();
            if (copy == nullptr) {
                continue;
            }
            auto it =
                std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == copy->name(); });
            if (it == counts.end()) {
                counts.emplace_back(copy->name(), 1);
            } else {
                ++it->second;
            }
        }
    }
    for (const auto& [name, count] : counts) {
        Log::Info(name + " " + std::to_string(count));
    }
}

}  // namespace krovnik
