/*
 * Lets curves animate alpha without knowing the renderer types. Add fills one program-wide table
 * that maps a component type to its getter and setter, and Get and Set use Find to match an
 * object's components against it. Types must be registered before their alpha is animated.
 */
#include "platform/anim/AnimatedAlpha.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace krovnik::platform {

namespace {

struct Binding {
    std::type_index type;
    std::function<float(const Component&)> get;
    std::function<void(Component&, float)> set;
};

std::vector<Binding>& Bindings() {
    static std::vector<Binding> bindings;
    return bindings;
}

// Component order decides, not registration order: the first component with a registered type
// wins. The returned pointer refers into the table, so adding another type may invalidate it.
const Binding* Find(const GameObject& obj, Component*& target) {
    for (const auto& c : obj.components()) {
        const Component& component = *c;  // clang warns on typeid(*pointer)
        for (const Binding& b : Bindings()) {
            // Compares the exact dynamic type, so a class derived from a registered one needs its
            // own registration.
            if (b.type == typeid(component)) {
                target = c.get();
                return &b;
            }
        }
    }
    return nullptr;
}

}  // namespace

void AnimatedAlpha::Add(std::type_index type, std::function<float(const Component&)> get,
                        std::function<void(Component&, float)> set) {
    // Registering a type again replaces its functions, which keeps one entry per type.
    for (Binding& b : Bindings()) {
        if (b.type == type) {
            b.get = std::move(get);
            b.set = std::move(set);
            return;
        }
    }
    Bindings().push_back({type, std::move(get), std::move(set)});
}

bool AnimatedAlpha::Get(const GameObject& obj, float& alpha) {
    Component* target = nullptr;
    const Binding* b = Find(obj, target);
    if (b == nullptr) {
        return false;
    }
    alpha = b->get(*target);
    return true;
}

bool AnimatedAlpha::Set(GameObject& obj, float alpha) {
    Component* target = nullptr;
    const Binding* b = Find(obj, target);
    if (b == nullptr) {
        return false;
    }
    b->set(*target, alpha);
    return true;
}

}  // namespace krovnik::platform
