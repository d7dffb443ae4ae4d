#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace krovnik::platform {

// The component types that scene and prefab files may name, each with its field table. Each library registers
// its types from one registration function (static initialisers in static libraries would be dropped):
//   ComponentRegistry::Register<SlingShot>("SlingShot");
// A type may declare `void Validate(ContentErrorContext&)` (const or not), run once its file is read and
// resolved.
class ComponentRegistry {
public:
    struct Type {
        std::string name;
        std::type_index type;
        // Adds a fresh component (with the components it requires) to `obj`.
        std::function<Component*(GameObject& obj)> add;
        // Reads one field; false when the type has no field of that name.
        std::function<bool(Component& c, std::string_view field, const Json& value, const FieldReader& at)> read;
        std::function<void(Component& c, ContentErrorContext& at)> validate;  // may be empty
        // Components the object must also carry (Fields<T>::Requires).
        std::vector<std::pair<std::type_index, bool (*)(const GameObject&)>> needs;
    };

    // Registers T under `name`. Registering the same type under the same name again does nothing; another
    // type under a taken name, or a type under a second name, is a programming error (std::logic_error).
    template <class T>
    static void Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        Type t{std::move(name),
               typeid(T),
               [](GameObject& obj) -> Component* { return obj.AddComponent<T>(); },
               [](Component& c, std::string_view field, const Json& value, const FieldReader& at) {
                   const auto* entry = Fields<T>::Of().Find(field);
                   if (entry == nullptr) {
                       return false;
                   }
                   entry->Read(static_cast<T&>(c), value, at);
                   return true;
               },
               nullptr,
               {}};
        for (const auto& need : Fields<T>::Of().needs()) {
            t.needs.emplace_back(need.type, need.present);
        }
        if constexpr (requires(T & c, ContentErrorContext & e) { c.Validate(e); }) {
            t.validate = [](Component& c, ContentErrorContext& e) { static_cast<T&>(c).Validate(e); };
        }
        Add(std::move(t));
    }

    static const Type* Find(std::string_view name);
    static const Type* Find(std::type_index type);
    // The registered type of this component (by its dynamic type), or nullptr.
    static const Type* Of(const Component& c);
    static std::vector<std::string> Names();
    // Forgets every registration (tests).
    static void Clear();

private:
    static void Add(Type type);
};

}  // namespace krovnik::platform
