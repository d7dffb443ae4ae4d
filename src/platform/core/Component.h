#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace krovnik::platform {

class GameObject;
class Transform;

// Something attached to a scene object. Engine components (bodies, colliders, renderers) use the
// activation hooks; game components derive from Behaviour.
class Component : public Object {
public:
    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;

    // Behaviours have an enabled flag; other components are always enabled.
    virtual bool enabledSelf() const { return true; }
    // True between OnEnable and OnDisable: the object is active in the hierarchy and the component enabled.
    bool isActiveAndEnabled() const { return _live; }

protected:
    Component() = default;

    // Lifecycle, in the documented order: Awake once when first active, OnEnable on each activation or enable,
    // OnDisable on each deactivation or disable and before destruction, OnDestroy once (only after Awake).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Lifecycle;
    GameObject* _gameObject = nullptr;
    bool _awoken = false;
    bool _live = false;
    bool _destroyQueued = false;
};

}  // namespace krovnik::platform
