#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "platform/core/Object.h"

namespace krovnik::platform {

// A non-owning reference to an engine object that tests false once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}                                                     // NOLINT(google-explicit-constructor)
    Ref(T* obj) : _ptr(obj), _life(obj != nullptr ? obj->life() : nullptr) {}  // NOLINT(google-explicit-constructor)
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

    T* get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &checked(); }
    T& operator*() const { return checked(); }
    // True when the reference once named an object that has since been destroyed.
    bool destroyed() const { return _life && !_life->alive; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T& checked() const {
        T* p = get();
        if (p == nullptr) {
            throw std::logic_error(destroyed() ? "the object of this reference has been destroyed"
                                               : "the reference is not assigned");
        }
        return *p;
    }

    T* _ptr = nullptr;
    std::shared_ptr<ObjectLife> _life;
};

}  // namespace krovnik::platform
