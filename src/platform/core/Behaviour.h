#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/schedule/Routine.h"

namespace krovnik::platform {

class Collision2D;
class Collider2D;

// The argument of a method called by name (buttons pass at most one).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

// A component with an enabled flag, per-frame work, routines and methods callable by name.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool enabledSelf() const override { return _enabled; }

    // Starts `routine` on this behaviour; its first step runs now. Refused (logged, none returned) when the
    // object is not active. Routines stop when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Calls a bound method by name `delay` seconds of game time later (0: on the next frame).
    // Pending calls survive disabling and deactivation and end with the component.
    void Invoke(std::string_view method, float delay);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Whether a method of that name is bound, and calling it now. Unknown names log an error.
    bool HasMethod(std::string_view method) const;
    bool CallMethod(std::string_view method, const MethodArg& arg = {});
    // The name under which a parameterless `method` is bound on this behaviour; empty when it is not bound.
    template <class T>
    requires std::is_base_of_v<Behaviour, T> std::string_view BoundName(void (T::*method)())
    const { return BoundName(static_cast<void (Behaviour::*)()>(method)); }
    std::string_view BoundName(void (Behaviour::*method)()) const;

protected:
    Behaviour() = default;

    // Lists a method once, in the constructor, so that tweens, delayed calls, messages and buttons reach it.
    template <class T>
    void Bind(std::string name, void (T::*method)()) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        _bindings.push_back({std::move(name), static_cast<void (Behaviour::*)()>(method)});
    }
    template <class T, class A>
    requires(std::is_same_v<A, int> || std::is_same_v<A, float> ||
             std::is_same_v<A, bool>) void Bind(std::string name, void (T::*method)(A)) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        _bindings.push_back({std::move(name), static_cast<void (Behaviour::*)(A)>(method)});
    }
    template <class T>
    void Bind(std::string name, void (T::*method)(const std::string&)) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        _bindings.push_back({std::move(name), static_cast<void (Behaviour::*)(const std::string&)>(method)});
    }

    // Per-frame work. A behaviour that does not override them costs nothing after its first frame.
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnApplicationQuit() {}

public:
    // Physics notifications, delivered after the step in which the contact began.
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}

private:
    friend class Engine;
    friend class Lifecycle;
    friend class Scheduler;
    friend class GameObject;

    using Method = std::variant<void (Behaviour::*)(), void (Behaviour::*)(int), void (Behaviour::*)(float),
                                void (Behaviour::*)(bool), void (Behaviour::*)(const std::string&)>;
    struct Binding {
        std::string name;
        Method method;
    };
    int FindBinding(std::string_view name) const;
    void CallBinding(int index, const MethodArg& arg);

    std::vector<Binding> _bindings;
    bool _enabled = true;
    bool _started = false;
    bool _startQueued = false;
    bool _noUpdate = false;      // Update is not overridden
    bool _noLateUpdate = false;  // LateUpdate is not overridden
    int _updateSlot = -1;
    int _lateUpdateSlot = -1;
    int _startSlot = -1;  // place in the pending-Start list while queued
    int _routineCount = 0;
};

}  // namespace krovnik::platform
