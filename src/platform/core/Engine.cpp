/*
 * Runs the frame loop over state shared statically by Time, Scheduler, Tween and SceneManager.
 * Each frame advances time, takes the fixed steps, runs the scheduled work, then destroys queued
 * objects and performs a pending scene load before the systems end the frame.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/schedule/Scheduler.h"
#include "platform/schedule/Tween.h"

namespace krovnik::platform {

Engine::Engine() {
    Time::Reset();
    Scheduler::Reset();
    Tween::Reset();
    SceneManager::Reset();
    s_current = this;
    ++s_generation;
}

Engine::~Engine() {
    // Queued objects go first, while the scenes and the scheduler have not yet been reset.
    FlushDestroyed();
    SceneManager::Reset();
    Scheduler::Reset();
    Tween::Reset();
    // A newer engine may already be current, and its pointer must stay.
    if (s_current == this) {
        s_current = nullptr;
    }
}

void Engine::AddSystem(EngineSystem* system) {
    _systems.push_back(system);
}

void Engine::RemoveSystem(EngineSystem* system) {
    std::erase(_systems, system);
}

void Engine::Frame(float dt) {
    for (EngineSystem* s : _systems) {
        s->BeginFrame();
    }
    Time::Advance(dt);

    // Physics runs in fixed steps of game time, so the time scale slows and stops it.
    _fixedAccumulator += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    // The remainder carries over: with a step of 0.02 and 0.05 accumulated, two steps run and
    // about 0.01 is left. The small tolerance keeps rounding from delaying a step that is due, and
    // a step of zero would otherwise loop forever.
    while (step > 0.0 && _fixedAccumulator + 1e-9 >= step) {
        _fixedAccumulator -= step;
        Time::s_fixedTime += step;
        for (EngineSystem* s : _systems) {
            s->FixedStep(static_cast<float>(step));
        }
    }

    Scheduler::RunStarts();
    Scheduler::RunUpdates();
    Tween::Advance();
    Scheduler::RunLateUpdates();
    Scheduler::RunRoutines();
    Tween::FireEndCallbacks();
    Scheduler::RunDelayedCalls();
    FlushDestroyed();
    SceneManager::RunPendingLoad();
    for (EngineSystem* s : _systems) {
        s->EndFrame();
    }
}

void Engine::Draw() {
    for (EngineSystem* s : _systems) {
        s->Draw();
    }
}

void Engine::QueueDestroy(Object* obj) {
    // The life record is kept beside the pointer so the flush can tell whether the object still
    // exists without touching it.
    _destroyQueue.push_back({obj, obj->life()});
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more; those go in the same flush.
    while (!_destroyQueue.empty()) {
        // Swapping leaves an empty queue for new requests, so the batch being walked does not
        // change.
        _destroyBatch.swap(_destroyQueue);
        for (auto& p : _destroyBatch) {
            if (p.life->alive) {
                Object::DestroyImmediate(p.obj);
            }
        }
        _destroyBatch.clear();
    }
}

void Engine::Quit() {
    if (_quit) {
        return;
    }
    // Set before the callbacks, so a Quit from inside one returns at once.
    _quit = true;
    std::vector<Behaviour*> all;
    for (Scene* scene : {&SceneManager::GetActiveScene(), &SceneManager::persistentScene()}) {
        scene->ForEachObject([&](GameObject& o) {
            if (o.activeInHierarchy()) {
                o.GetComponents<Behaviour>(all);
            }
        });
    }
    for (Behaviour* b : all) {
        try {
            b->OnApplicationQuit();
        } catch (const std::exception& e) {
            Log::Error("OnApplicationQuit of '" + b->name() + "' failed: " + e.what());
        }
    }
}

}  // namespace krovnik::platform
