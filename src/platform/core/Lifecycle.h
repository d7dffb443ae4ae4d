#pragma once

#include <span>
#include <vector>

namespace krovnik::platform {

class Behaviour;
class Component;
class GameObject;

// Runs the lifecycle calls when objects and components come alive, go dormant or are destroyed.
// Engine-internal: game code uses SetActive, SetEnabled, AddComponent and Object::Destroy.
class Lifecycle {
public:
    // Awake (first time) for every component of the subtrees that are now active in the hierarchy,
    // then OnEnable for every enabled one: all Awakes of the batch before any OnEnable.
    static void Activate(std::span<GameObject* const> roots);
    static void Activate(GameObject& root);
    // Recomputes the subtree's hierarchy flags after its root or an ancestor was switched off.
    static void Deactivate(GameObject& root);
    // A component added to an object that may be active.
    static void Attached(Component& c);
    // A behaviour's own flag changed.
    static void EnabledChanged(Behaviour& b);
    // OnDisable and OnDestroy for the subtree, then frees it.
    static void DestroyObject(GameObject& obj);
    static void DestroyComponent(Component& c);

private:
    static void GoLive(Component& c);
    static void GoDormant(Component& c);
    static void CollectActive(GameObject& obj, bool parentActive, std::vector<GameObject*>& out);
};

}  // namespace krovnik::platform
