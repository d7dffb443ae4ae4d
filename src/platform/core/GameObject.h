#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace krovnik::platform {

class Scene;

namespace detail {
// `c` as a T, or null. A dynamic_cast compares type names with strcmp along the class chain, and the game asks
// for components thousands of times a frame: the answer is worked out once per dynamic type and T, and kept
// (per thread) by the address of the dynamic type's type_info. Were one type to have two such records (two
// shared objects), each would still give the right answer.
template <class T>
T* ComponentAs(Component* c) {
    struct Known {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    constexpr std::size_t kSlots = 64;
    thread_local Known known[kSlots];
    const std::type_info* type = &typeid(*c);
    Known& k = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots];
    if (k.type != type) {
        T* t = dynamic_cast<T*>(c);
        k.type = type;
        k.is = t != nullptr;
        k.offset = t != nullptr ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
        return t;
    }
    return k.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k.offset) : nullptr;
}
}  // namespace detail

// A named, tagged object of a scene with a transform and components.
class GameObject final : public Object {
public:
    // A new, active, empty object at the root of the active scene (or under `parent`).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Transform& transform() const { return *_transform; }
    Scene& scene() const { return *_scene; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    // Activating runs Awake (first time) then OnEnable for the whole subtree; deactivating runs OnDisable
    // and stops its routines.
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        if constexpr (requires(GameObject & g) { T::RequireComponents(g); }) {
            T::RequireComponents(*this);
        }
        return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    // Attaches a component made elsewhere (the content loader's registry); runs its lifecycle if active.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get())) {
                out.push_back(t);
            }
        }
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Calls the method bound under `method` on every behaviour of this object; logs an error if none binds it.
    void SendMessage(std::string_view method);

    // "/Root/Child" by path from a scene root (inactive objects included), or a bare name: the first active
    // object of that name.
    static GameObject* Find(std::string_view pathOrName);
    // Active objects only.
    static GameObject* FindWithTag(std::string_view tag);
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Transform;
    friend class Lifecycle;
    GameObject(std::string name, Scene* scene);
    void RemoveComponent(Component* c);

    std::string _name;
    std::string _tag = "Untagged";
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyQueued = false;
    // Counts changes of an object's activeInHierarchy or tag, so that lists of active objects can be kept.
    // Untagged objects (trajectory dots, pooled sounds, pop-ups) come and go every few frames: they count apart,
    // so that they do not make the lists of bricks, birds and pigs be worked out again.
    static inline std::uint64_t s_activeChanges[2] = {0, 0};
    static std::uint64_t& ActiveChanges(std::string_view tag) { return s_activeChanges[tag == "Untagged" ? 0 : 1]; }
    void CountActiveChange() const { ++ActiveChanges(_tag); }
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) {
        return nullptr;
    }
    if (T* t = GetComponent<T>()) {
        return t;
    }
    for (Transform* child : _transform->children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) {
        return;
    }
    GetComponents<T>(out);
    for (Transform* child : _transform->children()) {
        child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
}

}  // namespace krovnik::platform
