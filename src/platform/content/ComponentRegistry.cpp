/*
 * Holds the registered component types in one list and searches it by name or by C++ type. Add
 * keeps both unique, so a lookup has at most one answer. Find hands out pointers into the list,
 * which hold until Clear.
 */
#include "platform/content/ComponentRegistry.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace krovnik::platform {

namespace {

std::deque<ComponentRegistry::Type>& Types() {
    // A deque keeps the entries in place, so Find results stay valid.
    static std::deque<ComponentRegistry::Type> types;
    return types;
}

}  // namespace

void ComponentRegistry::Add(Type type) {
    for (const Type& t : Types()) {
        bool sameName = t.name == type.name;
        bool sameType = t.type == type.type;
        if (sameName && sameType) {
            return;
        }
        if (sameName || sameType) {
            throw std::logic_error("component registration of '" + type.name + "' clashes with '" + t.name + "'");
        }
    }
    Types().push_back(std::move(type));
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    for (const Type& t : Types()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index type) {
    for (const Type& t : Types()) {
        if (t.type == type) {
            return &t;
        }
    }
    return nullptr;
}

const ComponentRegistry::Type* ComponentRegistry::Of(const Component& c) {
    // Goes by the exact class of the object: one derived from a registered class is not found
    // through its base.
    return Find(typeid(c));
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const Type& t : Types()) {
        names.push_back(t.name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ComponentRegistry::Clear() {
    Types().clear();
}

std::string ContentTypeName(std::type_index type) {
    if (const auto* t = ComponentRegistry::Find(type)) {
        return t->name;
    }
    // Serves a Transform that is not registered. Other unregistered types get the general phrase
    // below, so that the caller's message still reads as a sentence.
    if (type == typeid(Transform)) {
        return "Transform";
    }
    return "component of the required type";
}

}  // namespace krovnik::platform
