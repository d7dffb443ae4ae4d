/*
 * Locates or builds the two-level object tree that services live in, a root and a child per class
 * name, and derives that name from type information. Each lookup goes by name before anything is
 * created, so an object already there is reused.
 */
#include "runtime/AutoService.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"

namespace krovnik {

using platform::GameObject;

GameObject& AutoServiceBase::FindOrCreateRoot() {
    if (GameObject* root = GameObject::Find(RootObjectName)) {
        return *root;
    }
    GameObject* root = GameObject::Create(std::string(RootObjectName));
    platform::SceneManager::DontDestroyOnLoad(root);
    return *root;
}

GameObject& AutoServiceBase::FindOrCreateServiceObject(GameObject& root, const std::string& typeName) {
    if (GameObject* obj = GameObject::Find(std::string(RootObjectName) + "/" + typeName)) {
        return *obj;
    }
    return *GameObject::Create(typeName, &root.transform());
}

std::string AutoServiceBase::SimpleTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments, then the namespaces.
    if (std::size_t angle = full.find('<'); angle != std::string::npos) {
        // Template arguments go first because they can hold "::" themselves: a::Box<b::Item>
        // becomes a::Box and then Box, while the reverse order would leave "Item>".
        full.erase(angle);
    }
    if (std::size_t colons = full.rfind("::"); colons != std::string::npos) {
        full.erase(0, colons + 2);
    }
    return full;
}

}  // namespace krovnik
