/*
 * Supplies a coroutine's frame memory, its waits and its ownership. Each co_await passes through
 * an await_transform, which records the wait in the promise and returns an awaiter that always
 * suspends; the holder of the handle reads the record and decides when to resume. The free lists
 * have no lock, so frames must be created and destroyed on one thread.
 */
#include "platform/schedule/Routine.h"

#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

namespace {

// Size classes of 64 bytes up to 4 KiB; larger frames go to the heap.
constexpr std::size_t kClassSize = 64;
constexpr std::size_t kClasses = 64;

// The link lies in the freed block itself, so the list needs no memory of its own.
struct FreeNode {
    FreeNode* next;
};
FreeNode* g_free[kClasses] = {};

std::size_t ClassOf(std::size_t size) {
    // Rounds up: 65 bytes is class 2, a block of 128.
    return (size + kClassSize - 1) / kClassSize;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses) {
        if (FreeNode* n = g_free[c]) {
            g_free[c] = n->next;
            return n;
        }
        // The whole class size is allocated, since the block may later serve a larger frame of the
        // same class.
        return ::operator new(c* kClassSize);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    // The size is the one operator new was given, so the block returns to the list it belongs to.
    std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(p);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    ::operator delete(p);
}

void Routine::promise_type::unhandled_exception() {
    // Logging without rethrowing keeps the exception from whoever resumed the routine, which then
    // ends as if it had returned.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("A routine failed: ") + e.what());
    } catch (...) {
        Log::Error("A routine failed");
    }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    // The deadline is absolute: 0.5 seconds asked for at time 12 gives 12.5.
    wait = {RoutineWait::Kind::GameTime, Time::frameCount(), Time::time() + w.seconds, nullptr, nullptr};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    wait = {RoutineWait::Kind::RealTime, Time::frameCount(), Time::unscaledTime() + w.seconds, nullptr, nullptr};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    wait = {RoutineWait::Kind::NextFrame, Time::frameCount(), 0.0, nullptr, nullptr};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(const WaitUntil& w) {
    // Only a pointer is kept. A WaitUntil written in the co_await expression lives in the
    // coroutine frame until the routine resumes; a named one must last as long.
    wait = {RoutineWait::Kind::Until, Time::frameCount(), 0.0, &w.predicate, nullptr};
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(const AsyncOperation& op) {
    wait = {RoutineWait::Kind::Operation, Time::frameCount(), 0.0, nullptr, &op};
    return {};
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // Assigning over a routine still owned here ends it, even in the middle of a wait.
        if (_handle) {
            _handle.destroy();
        }
        _handle = o._handle;
        o._handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) {
        _handle.destroy();
    }
}

}  // namespace krovnik::platform
