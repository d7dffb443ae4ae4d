#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/schedule/Routine.h"

namespace krovnik::platform {

class Behaviour;

// The per-frame work of live behaviours: pending Starts, Update and LateUpdate lists, running routines and
// delayed calls by name. Lists keep their order; removals leave holes that are closed after each pass, so
// nothing is allocated in steady play.
class Scheduler {
public:
    static void RunStarts();
    static void RunUpdates();
    static void RunLateUpdates();
    static void RunRoutines();
    static void RunDelayedCalls();

    static RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    static void StopRoutine(Behaviour& owner, RoutineHandle handle);
    static void StopAllRoutines(Behaviour& owner);
    static std::size_t runningRoutines();

    static void Invoke(Behaviour& target, int binding, float delay);
    // binding -1 cancels every pending call of the target.
    static void CancelInvoke(Behaviour& target, int binding);
    static bool IsInvoking(const Behaviour& target, int binding);

    // Lifecycle hooks.
    static void BehaviourLive(Behaviour& b);
    static void BehaviourDormant(Behaviour& b);
    static void Forget(Behaviour& b);
    static void Reset();

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* owner;
        std::uint64_t id;
        bool stopped;
        bool running;
    };
    struct DelayedCall {
        Behaviour* target;
        std::shared_ptr<ObjectLife> life;
        int binding;
        double due;
        std::int64_t frame;
        bool cancelled;
    };
    static void RunList(std::vector<Behaviour*>& list, int& holes, bool late);
    static void Compact(std::vector<Behaviour*>& list, int& holes, bool late);
    static bool Ready(const RoutineWait& w);
    static void DestroyEntry(RoutineEntry& e);
    static void Resume(std::size_t index);
    static void AddToLists(Behaviour& b);
    static void RemoveFromLists(Behaviour& b);

    static inline std::vector<Behaviour*> s_pendingStarts;
    static inline std::vector<Behaviour*> s_updates;
    static inline std::vector<Behaviour*> s_lateUpdates;
    static inline int s_updateHoles = 0;
    static inline int s_lateUpdateHoles = 0;
    static inline std::vector<RoutineEntry> s_routines;
    static inline std::uint64_t s_nextRoutineId = 1;
    static inline std::vector<DelayedCall> s_delayed;
};

}  // namespace krovnik::platform
