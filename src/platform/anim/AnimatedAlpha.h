#pragma once

#include <functional>
#include <type_traits>
#include <typeindex>

#include "platform/core/Component.h"

namespace krovnik::platform {

class GameObject;

// How animation curves read and write the colour alpha of a component type. Each renderer type registers
// once, from its library's registration function:
//   AnimatedAlpha::Register<SpriteRenderer>([](const SpriteRenderer& r) { return r.color.a; },
//                                           [](SpriteRenderer& r, float a) { r.color.a = a; });
class AnimatedAlpha {
public:
    template <class T>
    static void Register(std::function<float(const T&)> get, std::function<void(T&, float)> set) {
        static_assert(std::is_base_of_v<Component, T>);
        Add(
            typeid(T), [get = std::move(get)](const Component& c) { return get(static_cast<const T&>(c)); },
            [set = std::move(set)](Component& c, float a) { set(static_cast<T&>(c), a); });
    }

    // The alpha of the first registered component of `obj`; false when it has none.
    static bool Get(const GameObject& obj, float& alpha);
    static bool Set(GameObject& obj, float alpha);

private:
    static void Add(std::type_index type, std::function<float(const Component&)> get,
                    std::function<void(Component&, float)> set);
};

}  // namespace krovnik::platform
