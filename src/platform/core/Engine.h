#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace krovnik::platform {

// A platform service that the frame loop drives (input, physics, drawing, web requests).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Start of the frame, before the clocks advance: input is sampled, requests are polled.
    virtual void BeginFrame() {}
    // One physics step of `dt` seconds, with its contact notifications.
    virtual void FixedStep(float /*dt*/) {}
    // After the scene work of the frame, before drawing.
    virtual void EndFrame() {}
    virtual void Draw() {}
};

// The frame loop over the scenes. One engine exists at a time; it owns the scenes and the scheduler state.
//
// One Frame(dt), in this order: systems' BeginFrame (input); the clocks advance; physics steps (as many
// fixed steps as the accumulated game time asks, each delivering its notifications); pending Starts; Update;
// LateUpdate; routines resume; tweens advance and call back; due delayed calls run; queued destructions;
// a requested scene load; systems' EndFrame; Draw.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return s_current; }
    // Counts the engines made in this process, so that state kept outside the scenes (the services) can
    // start afresh with a new engine.
    static std::uint64_t generation() { return s_generation; }

    // Systems are driven in the order added; the engine does not own them.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    void Frame(float dt);
    void Draw();
    // OnApplicationQuit for every behaviour of an active object, once.
    void Quit();
    bool hasQuit() const { return _quit; }

    // Object::Destroy lands here; flushed at the end of the frame.
    void QueueDestroy(Object* obj);

private:
    void FlushDestroyed();

    static inline Engine* s_current = nullptr;
    static inline std::uint64_t s_generation = 0;
    std::vector<EngineSystem*> _systems;
    struct PendingDestroy {
        Object* obj;
        std::shared_ptr<ObjectLife> life;
    };
    std::vector<PendingDestroy> _destroyQueue;
    std::vector<PendingDestroy> _destroyBatch;
    double _fixedAccumulator = 0.0;
    bool _quit = false;
};

}  // namespace krovnik::platform
