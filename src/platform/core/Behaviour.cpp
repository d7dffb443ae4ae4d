/*
 * Resolves method names through _bindings, the table that Bind fills, and passes routine and
 * delayed-call requests to Scheduler. A name becomes an index into that table, and delayed calls
 * hand Scheduler the index, so entries must keep their positions while calls are pending.
 * CallMethod runs the binding at once, matching the argument against the bound signature.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/schedule/Scheduler.h"

namespace krovnik::platform {

Behaviour::~Behaviour() {
    Scheduler::Forget(*this);
}

// Setting the current value again does nothing, so Lifecycle hears only of real changes.
void Behaviour::SetEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    // Stored before the notification, so code that runs inside it already reads the new value.
    _enabled = enabled;
    Lifecycle::EnabledChanged(*this);
}

// The base versions run once: the scheduler then drops the behaviour from that list.
void Behaviour::Update() {
    // An override must not call this base version, or it sets the flag as well and loses its own
    // updates.
    _noUpdate = true;
}
void Behaviour::LateUpdate() {
    _noLateUpdate = true;
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return Scheduler::StartRoutine(*this, std::move(routine));
}
void Behaviour::StopRoutine(RoutineHandle handle) {
    Scheduler::StopRoutine(*this, handle);
}
void Behaviour::StopAllRoutines() {
    Scheduler::StopAllRoutines(*this);
}

// The first match wins, so a later binding with the same name is never reached by name.
int Behaviour::FindBinding(std::string_view name) const {
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool Behaviour::HasMethod(std::string_view method) const {
    return FindBinding(method) >= 0;
}

// Bindings that take an argument are skipped. The returned view points into the binding's own
// string, so it must not outlive that entry.
std::string_view Behaviour::BoundName(void (Behaviour::*method)()) const {
    for (const Binding& b : _bindings) {
        if (const auto* m = std::get_if<void (Behaviour::*)()>(&b.method); m != nullptr && *m == method) {
            return b.name;
        }
    }
    return {};
}

// The name is looked up now, not when the delay ends, so an unknown one is logged at the call and
// nothing is scheduled.
void Behaviour::Invoke(std::string_view method, float delay) {
    int b = FindBinding(method);
    if (b < 0) {
        Log::Error("Trying to Invoke method: " + name() + "." + std::string(method) + " couldn't be called.");
        return;
    }
    Scheduler::Invoke(*this, b, delay);
}

void Behaviour::CancelInvoke(std::string_view method) {
    int b = FindBinding(method);
    // Without this check an unknown name would pass -1, which the overload below uses to cancel
    // every pending call.
    if (b >= 0) {
        Scheduler::CancelInvoke(*this, b);
    }
}

void Behaviour::CancelInvoke() {
    Scheduler::CancelInvoke(*this, -1);
}

bool Behaviour::IsInvoking(std::string_view method) const {
    int b = FindBinding(method);
    return b >= 0 && Scheduler::IsInvoking(*this, b);
}

// True means the name was found; an argument of the wrong type is logged but still returns true.
bool Behaviour::CallMethod(std::string_view method, const MethodArg& arg) {
    int b = FindBinding(method);
    if (b < 0) {
        Log::Error("Method " + std::string(method) + " is not bound on '" + name() + "'");
        return false;
    }
    CallBinding(b, arg);
    return true;
}

namespace {
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

// The index is not range-checked, so it must come from FindBinding and be at least 0.
void Behaviour::CallBinding(int index, const MethodArg& arg) {
    const Binding& binding = _bindings[static_cast<std::size_t>(index)];
    auto wrongArg = [&] {
        Log::Error("Method " + binding.name + " of '" + name() + "' got an argument of the wrong type");
    };
    std::visit(Overloaded{
                   [&](void (Behaviour::*m)()) { (this->*m)(); },
                   [&](void (Behaviour::*m)(int)) {
                       if (auto* v = std::get_if<int>(&arg)) {
                           (this->*m)(*v);
                       } else {
                           wrongArg();
                       }
                   },
                   [&](void (Behaviour::*m)(float)) {
                       // An int widens to float, so 3 arrives as 3.0f; the int case above does not
                       // accept a float in return.
                       if (auto* v = std::get_if<float>(&arg)) {
                           (this->*m)(*v);
                       } else if (auto* i = std::get_if<int>(&arg)) {
                           (this->*m)(static_cast<float>(*i));
                       } else {
                           wrongArg();
                       }
                   },
                   [&](void (Behaviour::*m)(bool)) {
                       if (auto* v = std::get_if<bool>(&arg)) {
                           (this->*m)(*v);
                       } else {
                           wrongArg();
                       }
                   },
                   [&](void (Behaviour::*m)(const std::string&)) {
                       if (auto* v = std::get_if<std::string>(&arg)) {
                           (this->*m)(*v);
                       } else {
                           wrongArg();
                       }
                   },
               },
               binding.method);
}

}  // namespace krovnik::platform
