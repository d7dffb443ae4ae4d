#pragma once

#include <functional>
#include <memory>
#include <string>

namespace krovnik::platform {

class GameObject;
class Scene;
class Transform;

// An object template. Copies are built from its data (a prefab file, or a builder in code), never copied
// from a live object, so a copy starts as the designer made it.
class Prefab {
public:
    // Fills a fresh root object (named after the prefab, inactive while it is built) with components and
    // children. It must not switch the root on: `active` is the template's own flag, applied afterwards.
    // It may throw; the half-built copy is then removed.
    using Builder = std::function<void(GameObject& root)>;

    Prefab(std::string name, Builder build, bool active = true);

    // The template's name: the name of every copy.
    const std::string& name() const { return _name; }
    bool activeSelf() const { return _active; }

    // A new copy at the root of the active scene (or under `parent`). Its lifecycle runs once the whole copy
    // stands, and only if the template's own active flag is on. If building fails, nothing of the copy stays
    // and the builder's exception goes on.
    GameObject* Instantiate(Transform* parent = nullptr) const;
    // The same in a given scene (a scene being loaded); `parent` must belong to it.
    GameObject* Instantiate(Scene& scene, Transform* parent = nullptr) const;
    // A whole copy that is left inactive, whatever the template's flag.
    GameObject* Build(Scene& scene, Transform* parent = nullptr) const;

private:
    std::string _name;
    Builder _build;
    bool _active;
};

}  // namespace krovnik::platform
