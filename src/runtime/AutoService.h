#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "runtime/RunState.h"

#ifndef KROVNIK_SERVICES_ROOT_NAME
#define KROVNIK_SERVICES_ROOT_NAME "[Services]"
#endif

namespace krovnik {

// The part of every service that does not depend on its type.
class AutoServiceBase : public platform::Behaviour {
public:
    // Name of the root object that holds every service; set by the build (KROVNIK_SERVICES_ROOT_NAME).
    static constexpr std::string_view RootObjectName = KROVNIK_SERVICES_ROOT_NAME;
    static_assert(RootObjectName.find('/') == std::string_view::npos, "the services' root name is not a path");

protected:
    AutoServiceBase() = default;

    // The active object named RootObjectName, else a new one at the scene root that survives scene loads.
    static platform::GameObject& FindOrCreateRoot();
    // The child of the root named `typeName`, made if missing.
    static platform::GameObject& FindOrCreateServiceObject(platform::GameObject& root, const std::string& typeName);
    // The class name without namespace or template arguments.
    static std::string SimpleTypeName(const std::type_info& type);
};

// A component that makes itself on first use: `T::Instance()` creates an object named after T under the
// services' root object, which survives scene loads, and adds T to it. T derives as
// `class AudioUtility : public AutoService<AudioUtility>`.
//
// Instance is never cleared once set: a service whose object was destroyed is not made again (Instance then
// returns none). After a T received the application-quit notification, a request that finds no instance
// creates nothing. A T placed in a scene by hand raises an error before its first frame, unless Instance
// was asked for before.
template <class T>
class AutoService : public AutoServiceBase {
public:
    static T* Instance() {
        State& s = S();
        if (s.assigned) {
            return s.instance.get();
        }
        if (!s.isRunning) {
            return nullptr;
        }
        if (s.isInstantiating) {
            throw std::logic_error("'" + TypeName() +
                                   "' asked for its own Instance while it was being created (in its "
                                   "Awake); use the component itself there");
        }
        s.isInstantiating = true;
        T* created = GetInstance();
        s.instance = created;
        s.assigned = true;
        return created;
    }

protected:
    AutoService() = default;

    // True from the first use of T until a T receives the application-quit notification.
    static bool IsRunning() { return S().isRunning; }

    // Catches a T that a designer attached by hand.
    void Start() override {
        if (!S().assigned) {
            throw std::logic_error("'" + TypeName() +
                                   "' creates itself on first use and must not be attached to a scene object by hand");
        }
    }

    void OnApplicationQuit() override { S().isRunning = false; }

private:
    struct State {
        platform::Ref<T> instance;
        platform::GameObject* serviceObject = nullptr;
        bool assigned = false;
        bool isInstantiating = false;
        bool isRunning = true;
    };
    static State& S() { return RunState<State>(); }

    static const std::string& TypeName() {
        static const std::string name = SimpleTypeName(typeid(T));
        return name;
    }

    static T* GetInstance() {
        platform::GameObject& root = FindOrCreateRoot();
        platform::GameObject& obj = FindOrCreateServiceObject(root, TypeName());
        S().serviceObject = &obj;
        // T's Awake runs inside this call (and adds what T requires).
        return obj.AddComponent<T>();
    }
};

}  // namespace krovnik
