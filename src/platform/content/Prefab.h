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
    // children; sets the root's own active flag last.
    using Builder = std::function<void(GameObject& root)>;

    Prefab(std::string name, Builder build);

    // The template's name: the name of every copy.
    const std::string& name() const { return _name; }

    // A new copy at the root of the active scene (or under `parent`). Its lifecycle runs once the whole copy
    // stands, and only if the template's own active flag is on.
    GameObject* Instantiate(Transform* parent = nullptr) const;

private:
    std::string _name;
    Builder _build;
};

}  // namespace krovnik::platform
