#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

#include "platform/schedule/AsyncOperation.h"
#include "platform/schedule/Waits.h"

namespace krovnik::platform {

class Behaviour;

// What a suspended routine waits for; read by the scheduler once per frame.
struct RoutineWait {
    enum class Kind { None, NextFrame, GameTime, RealTime, Until, Operation };
    Kind kind = Kind::None;
    std::int64_t frame = 0;  // frame in which the wait was issued
    double until = 0.0;
    const std::function<bool()>* predicate = nullptr;
    const AsyncOperation* operation = nullptr;
};

// A resumable routine: a C++20 coroutine that co_awaits the waits of Waits.h.
//     Routine Blink() { while (true) { co_await WaitForSeconds{0.5f}; Toggle(); } }
// Start it with Behaviour::StartRoutine; its first step runs at once, up to its first co_await.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(const WaitUntil& w);
        Awaiter await_transform(const AsyncOperation& op);

        // Frames come from a free list, so running routines costs no heap allocation in steady play.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(_handle); }
    // Hands the coroutine to the scheduler.
    Handle Release() {
        Handle h = _handle;
        _handle = nullptr;
        return h;
    }

private:
    Handle _handle;
};

// Names one started routine, so that it can be stopped; 0 is none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace krovnik::platform
