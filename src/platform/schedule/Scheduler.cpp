/*
 * Runs the per-frame work of behaviours from static lists. A behaviour enters through
 * BehaviourLive, waits in the Start queue and then moves to the update lists, storing its own slot
 * so that removal needs no search. Routines and delayed calls have entries of their own. Code
 * called from a pass may add or remove entries at that moment, so passes go by index, removals
 * blank or flag an entry, and erasing waits for the end of a pass.
 */
#include "platform/schedule/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace krovnik::platform {

namespace {

// A failing callback is logged and the pass goes on with the next behaviour. Only std::exception
// is caught; anything else thrown leaves the pass.
template <class F>
void Guarded(Behaviour& b, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of '" + b.name() + "' failed: " + e.what());
    }
}

}  // namespace

// A negative slot means not listed, so a repeated call adds no duplicate. With three entries
// listed, the new one gets slot 3.
void Scheduler::AddToLists(Behaviour& b) {
    if (!b._noUpdate && b._updateSlot < 0) {
        b._updateSlot = static_cast<int>(s_updates.size());
        s_updates.push_back(&b);
    }
    if (!b._noLateUpdate && b._lateUpdateSlot < 0) {
        b._lateUpdateSlot = static_cast<int>(s_lateUpdates.size());
        s_lateUpdates.push_back(&b);
    }
}

// The entry is blanked, not erased: erasing would shift the entries behind it and make their
// stored slots wrong, even in the middle of RunList.
void Scheduler::RemoveFromLists(Behaviour& b) {
    if (b._updateSlot >= 0) {
        s_updates[static_cast<std::size_t>(b._updateSlot)] = nullptr;
        b._updateSlot = -1;
        ++s_updateHoles;
    }
    if (b._lateUpdateSlot >= 0) {
        s_lateUpdates[static_cast<std::size_t>(b._lateUpdateSlot)] = nullptr;
        b._lateUpdateSlot = -1;
        ++s_lateUpdateHoles;
    }
}

void Scheduler::BehaviourLive(Behaviour& b) {
    if (!b._started) {
        if (!b._startQueued) {
            b._startQueued = true;
            b._startSlot = static_cast<int>(s_pendingStarts.size());
            s_pendingStarts.push_back(&b);
        }
        return;
    }
    AddToLists(b);
}

// A queued Start stays queued; RunStarts drops it if the behaviour is still inactive, and
// BehaviourLive can then queue it again.
void Scheduler::BehaviourDormant(Behaviour& b) {
    RemoveFromLists(b);
}

void Scheduler::RunStarts() {
    // Starts queued by these Starts run in the same pass.
    for (std::size_t i = 0; i < s_pendingStarts.size(); ++i) {
        Behaviour* b = s_pendingStarts[i];
        if (b == nullptr) {
            continue;
        }
        b->_startQueued = false;
        b->_startSlot = -1;
        if (!b->isActiveAndEnabled() || b->_started) {
            continue;
        }
        // Set before the call, so a Start that throws is not tried again and a behaviour
        // re-enabled inside its own Start goes straight to the update lists.
        b->_started = true;
        Guarded(*b, "Start", [&] { b->Start(); });
        if (b->isActiveAndEnabled()) {
            AddToLists(*b);
        }
    }
    s_pendingStarts.clear();
}

// Closes the holes and rewrites the slots: [A, null, C] becomes [A, C], and the slot of C goes
// from 2 to 1.
void Scheduler::Compact(std::vector<Behaviour*>& list, int& holes, bool late) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
        if (Behaviour* b = list[r]) {
            (late ? b->_lateUpdateSlot : b->_updateSlot) = static_cast<int>(w);
            list[w++] = b;
        }
    }
    list.resize(w);
    holes = 0;
}

void Scheduler::RunList(std::vector<Behaviour*>& list, int& holes, bool late) {
    // Behaviours that come alive during the pass get their first call next frame.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = list[i];
        if (b == nullptr) {
            continue;
        }
        if (late) {
            Guarded(*b, "LateUpdate", [&] { b->LateUpdate(); });
            // The flag may have been set by the time the call returns; the entry then drops out.
            // The slot test avoids counting a hole twice if the behaviour left the list during the
            // call.
            if (b->_noLateUpdate && b->_lateUpdateSlot >= 0) {
                list[i] = nullptr;
                b->_lateUpdateSlot = -1;
                ++holes;
            }
        } else {
            Guarded(*b, "Update", [&] { b->Update(); });
            if (b->_noUpdate && b->_updateSlot >= 0) {
                list[i] = nullptr;
                b->_updateSlot = -1;
                ++holes;
            }
        }
    }
    if (holes > 0) {
        Compact(list, holes, late);
    }
}

void Scheduler::RunUpdates() {
    RunList(s_updates, s_updateHoles, false);
}
void Scheduler::RunLateUpdates() {
    RunList(s_lateUpdates, s_lateUpdateHoles, true);
}

bool Scheduler::Ready(const RoutineWait& w) {
    // A wait recorded in frame 10 is not looked at before frame 11, even if its time or predicate
    // is already met.
    if (Time::frameCount() <= w.frame) {
        return false;
    }
    switch (w.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::GameTime:
            return Time::time() >= w.until;
        case RoutineWait::Kind::RealTime:
            return Time::unscaledTime() >= w.until;
        case RoutineWait::Kind::Until:
            return (*w.predicate)();
        case RoutineWait::Kind::Operation:
            return w.operation->IsDone();
    }
    return true;
}

// An empty handle marks a dead entry, so a second call does nothing and the owner's count drops
// once. RunRoutines erases the entry later.
void Scheduler::DestroyEntry(RoutineEntry& e) {
    if (e.handle) {
        e.handle.destroy();
        e.handle = nullptr;
        --e.owner->_routineCount;
    }
}

void Scheduler::Resume(std::size_t index) {
    // The entry may move while the routine runs (it can start routines), so it is re-read by index.
    s_routines[index].running = true;
    Routine::Handle h = s_routines[index].handle;
    h.resume();
    RoutineEntry& e = s_routines[index];
    e.running = false;
    // A stop asked for while the routine ran is carried out here, since a coroutine may only be
    // destroyed while it is suspended.
    if (e.stopped || h.done()) {
        DestroyEntry(e);
    }
}

RoutineHandle Scheduler::StartRoutine(Behaviour& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) {
        Log::Error("A routine cannot be started on '" + owner.name() + "': the object is inactive");
        return {};
    }
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    std::uint64_t id = s_nextRoutineId++;
    s_routines.push_back({h, &owner, id, false, false});
    ++owner._routineCount;
    Resume(s_routines.size() - 1);
    return RoutineHandle{id};
}

void Scheduler::StopRoutine(Behaviour& owner, RoutineHandle handle) {
    for (auto& e : s_routines) {
        if (e.id == handle.id && e.owner == &owner && e.handle) {
            e.stopped = true;
            if (!e.running) {
                DestroyEntry(e);
            }
            return;
        }
    }
}

void Scheduler::StopAllRoutines(Behaviour& owner) {
    if (owner._routineCount == 0) {
        return;
    }
    for (auto& e : s_routines) {
        if (e.owner == &owner && e.handle) {
            e.stopped = true;
            if (!e.running) {
                DestroyEntry(e);
            }
        }
    }
}

std::size_t Scheduler::runningRoutines() {
    return static_cast<std::size_t>(
        std::count_if(s_routines.begin(), s_routines.end(), [](const RoutineEntry& e) { return e.handle; }));
}

void Scheduler::RunRoutines() {
    std::size_t n = s_routines.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = s_routines[i];
        if (!e.handle || e.stopped || !Ready(e.handle.promise().wait)) {
            continue;
        }
        Resume(i);
    }
    std::erase_if(s_routines, [](const RoutineEntry& e) { return !e.handle; });
}

// The entry shares the target's life record, so RunDelayedCalls can tell that the target is gone
// without touching the raw pointer. At time 5, a delay of 2 is due at 7.
void Scheduler::Invoke(Behaviour& target, int binding, float delay) {
    s_delayed.push_back({&target, target.life(), binding, Time::time() + delay, Time::frameCount(), false});
}

void Scheduler::CancelInvoke(Behaviour& target, int binding) {
    for (auto& d : s_delayed) {
        if (d.target == &target && (binding < 0 || d.binding == binding)) {
            d.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(const Behaviour& target, int binding) {
    return std::any_of(s_delayed.begin(), s_delayed.end(), [&](const DelayedCall& d) {
        return d.target == &target && !d.cancelled && d.life->alive && (binding < 0 || d.binding == binding);
    });
}

void Scheduler::RunDelayedCalls() {
    std::size_t n = s_delayed.size();
    for (std::size_t i = 0; i < n; ++i) {
        DelayedCall& d = s_delayed[i];
        if (d.cancelled || !d.life->alive) {
            d.cancelled = true;
            continue;
        }
        if (Time::frameCount() <= d.frame || Time::time() < d.due) {
            continue;
        }
        // Marked before the call, so IsInvoking no longer counts it while it runs. Target and
        // binding are copied because the call may add to s_delayed and move its entries.
        d.cancelled = true;
        Behaviour* target = d.target;
        int binding = d.binding;
        Guarded(*target, "A delayed call", [&] { target->CallBinding(binding, {}); });
    }
    std::erase_if(s_delayed, [](const DelayedCall& d) { return d.cancelled; });
}

void Scheduler::Forget(Behaviour& b) {
    RemoveFromLists(b);
    auto slot = static_cast<std::size_t>(b._startSlot);
    // The entry is compared with the behaviour itself because Reset empties the queue without
    // updating the slots that behaviours keep.
    if (b._startQueued && b._startSlot >= 0 && slot < s_pendingStarts.size() && s_pendingStarts[slot] == &b) {
        s_pendingStarts[slot] = nullptr;
    }
    b._startQueued = false;
    b._startSlot = -1;
    StopAllRoutines(b);
}

// The handles do not own their coroutines, so each live one is destroyed before the list is
// cleared. Ids keep counting, so an old RoutineHandle cannot match a later routine.
void Scheduler::Reset() {
    for (auto& e : s_routines) {
        if (e.handle) {
            e.handle.destroy();
            e.handle = nullptr;
        }
    }
    s_routines.clear();
    s_pendingStarts.clear();
    s_updates.clear();
    s_lateUpdates.clear();
    s_updateHoles = 0;
    s_lateUpdateHoles = 0;
    s_delayed.clear();
}

}  // namespace krovnik::platform
