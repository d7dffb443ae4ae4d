#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/schedule/Routine.h"
#include "runtime/AutoService.h"

namespace krovnik {

// A parameterless callback run once when the application starts.
using ApplicationStart = std::function<void()>;

// The handlers of AppRuntime::OnApplicationStart. Adding and removing replace the list as a whole under a
// lock, so they are safe from any thread while the list is being run.
class ApplicationStartEvent {
public:
    using Subscription = std::uint64_t;

    // Returns the id that removes this handler again.
    Subscription Add(ApplicationStart handler);
    void Remove(Subscription id);
    bool empty() const;

private:
    friend class AppRuntime;
    struct Entry {
        Subscription id;
        ApplicationStart handler;
    };
    using List = std::vector<Entry>;
    std::shared_ptr<const List> Snapshot() const;

    mutable std::mutex _mutex;
    std::shared_ptr<const List> _handlers = std::make_shared<const List>();
    Subscription _nextId = 1;
};

// Deferred work that must outlive the calling component or scene: routines, delayed and next-frame calls on a
// service that makes itself on first use and survives scene loads. Everything except subscribing runs on the
// main thread; deferred methods never run inside the call that scheduled them. After the application-quit
// notification nothing is started any more.
class AppRuntime final : public AutoService<AppRuntime> {
public:
    // Runs `routine` on the service (its first step now); none once the application is quitting.
    static platform::RoutineHandle StartRoutine(platform::Routine routine);
    // Stops a routine that StartRoutine started.
    static void StopRoutine(platform::RoutineHandle routine);
    // Calls `method` once, `delay` seconds of game time later (0: in the next frame).
    static void Invoke(std::function<void()> method, float delay);
    // Calls `method` once, in the next frame.
    static void InvokeNextFrame(std::function<void()> method);

    // Handlers run once, in the order added, before the service's first frame. Added later: never run.
    ApplicationStartEvent OnApplicationStart;

protected:
    // Announces the application start instead of the base's check.
    void Start() override;

private:
    static platform::Routine InvokeLater(std::function<void()> method, float delay);
    static platform::Routine InvokeLaterFrame(std::function<void()> method);

    struct Statics {
        bool applicationStarted = false;
    };
    static Statics& S() { return RunState<Statics>(); }
};

}  // namespace krovnik
