#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace krovnik {

// One shared instance of a plain (non-component) class, made on first use from any thread.
//
//     class Catalog : public Singleton<Catalog> {
//         friend class Singleton<Catalog>;
//         Catalog() = default;   // private or protected: nobody else can make one
//     };
//
// A T whose parameterless constructor is public does not compile (checked when Instance is used).
// Dispose runs OnDispose and forgets the instance; the next Instance makes a fresh one. A disposed object's
// memory is kept until the program ends, so a reference taken before Dispose never dangles.
template <class T>
class Singleton {
public:
    Singleton() = default;
    virtual ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // Double-checked: the lock is taken only while no instance exists.
    static T& Instance() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T derives from Singleton<T>");
        static_assert(!std::is_default_constructible_v<T>,
                      "A private or protected constructor is missing for T: declare T() private or protected and "
                      "befriend Singleton<T>");
        if (T* existing = _instance.load(std::memory_order_seq_cst)) {
            return *existing;
        }
        std::lock_guard<std::mutex> guard(_lock);
        if (T* existing = _instance.load(std::memory_order_seq_cst)) {
            return *existing;
        }
        T* made = new T();
        _instance.store(made, std::memory_order_seq_cst);
        return *made;
    }

    virtual void Dispose() {
        OnDispose();
        if (T* old = _instance.exchange(nullptr, std::memory_order_seq_cst)) {
            std::lock_guard<std::mutex> guard(_lock);
            Retired().emplace_back(old);
        }
    }

protected:
    virtual void OnDispose() {}

private:
    static std::vector<std::unique_ptr<T>>& Retired() {
        static std::vector<std::unique_ptr<T>> retired;
        return retired;
    }

    static inline std::mutex _lock;
    static inline std::atomic<T*> _instance{nullptr};
};

}  // namespace krovnik
