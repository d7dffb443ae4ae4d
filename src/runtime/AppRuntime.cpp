/*
 * Runs deferred work on one service object and announces the application start to its subscribers.
 * The static calls wrap a method in a small coroutine that waits first, then hand it to the
 * service's own scheduler. Start handlers live in an immutable list that is swapped under a lock,
 * so a running pass keeps the list it began with.
 */
#include "runtime/AppRuntime.h"

#include <algorithm>

#include "platform/schedule/Waits.h"

namespace krovnik {

using platform::Routine;
using platform::RoutineHandle;

ApplicationStartEvent::Subscription ApplicationStartEvent::Add(ApplicationStart handler) {
    std::lock_guard<std::mutex> guard(_mutex);
    // The current list is copied, never edited, because a snapshot may still be iterating over it.
    auto next = std::make_shared<List>(*_handlers);
    Subscription id = _nextId++;
    next->push_back({id, std::move(handler)});
    _handlers = std::move(next);
    return id;
}

// An unknown id removes nothing, and ids are not handed out again, so removing twice is harmless.
void ApplicationStartEvent::Remove(Subscription id) {
    std::lock_guard<std::mutex> guard(_mutex);
    auto next = std::make_shared<List>(*_handlers);
    std::erase_if(*next, [id](const Entry& e) { return e.id == id; });
    _handlers = std::move(next);
}

bool ApplicationStartEvent::empty() const {
    return Snapshot()->empty();
}

std::shared_ptr<const ApplicationStartEvent::List> ApplicationStartEvent::Snapshot() const {
    std::lock_guard<std::mutex> guard(_mutex);
    return _handlers;
}

RoutineHandle AppRuntime::StartRoutine(Routine routine) {
    // Tested before Instance(), which can create the service, so that quitting doesn't bring up a
    // new one.
    if (!IsRunning()) {
        return {};
    }
    AppRuntime* service = Instance();
    if (service == nullptr) {
        return {};
    }
    // The Behaviour:: qualifier is needed: the static function of the same name hides the base's,
    // and without it this would call itself.
    return service->Behaviour::StartRoutine(std::move(routine));
}

void AppRuntime::StopRoutine(RoutineHandle routine) {
    if (AppRuntime* service = Instance()) {
        service->Behaviour::StopRoutine(routine);
    }
}

void AppRuntime::Invoke(std::function<void()> method, float delay) {
    StartRoutine(InvokeLater(std::move(method), delay));
}

void AppRuntime::InvokeNextFrame(std::function<void()> method) {
    StartRoutine(InvokeLaterFrame(std::move(method)));
}

// Parameters are taken by value so that they live in the coroutine and outlast the caller.
Routine AppRuntime::InvokeLater(std::function<void()> method, float delay) {
    co_await platform::WaitForSeconds{delay};
    method();
}

Routine AppRuntime::InvokeLaterFrame(std::function<void()> method) {
    co_await platform::NextFrame{};
    method();
}

void AppRuntime::Start() {
    if (S().applicationStarted) {
        return;
    }
    // A snapshot: handlers may subscribe or unsubscribe (from any thread) while the list runs.
    auto handlers = OnApplicationStart.Snapshot();
    for (const auto& entry : *handlers) {
        entry.handler();  // a failing handler stops the rest and leaves the start unannounced
    }
    S().applicationStarted = true;
}

}  // namespace krovnik
