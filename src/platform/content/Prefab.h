#pragma once

#include <functional>
#include <memory>
#include <string>

namespace krovnik::platform {

class GameObject;
class Transform;

// An object template. Copies are built from its data (a prefab file, or a builder in code), never copied
// from a live object, so a copy starts as the designer made it.
class Prefab {
public:
    // Fills a fresh root object (named after the prefab, inactive while it is built) with components and
    // children. It must not switch the root on: `active` is the template's own flag, applied afterwards.
    using Builder = std::function<void(GameObject& root)>;

    Prefab(std::string name, Builder build, bool active = true);

    // The template's name: the name of every copy.
    const std::string& name() const { return _name; }
    bool activeSelf() const { return _active; }

    // A new copy at the root of the active scene (or under `parent`). Its lifecycle runs once the whole copy
    // stands, and only if the template's own active flag is on.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string _name;
    Builder _build;
    bool _active;
};

}  // namespace krovnik::platform
