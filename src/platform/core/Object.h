#pragma once

#include <cstdint>
#include <memory>

namespace krovnik::platform {

// Shared with every Ref to an object; cleared when the object is destroyed.
struct ObjectLife {
    bool alive = true;
};

// Base of every engine object (scene objects and components). Owned by its scene, never by game code.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::int64_t GetInstanceID() const { return _instanceId; }
    const std::shared_ptr<ObjectLife>& life() const { return _life; }

    // Destroys the object at the end of the frame (a scene object with its children and components).
    static void Destroy(Object* obj);
    // Destroys the object now, with its OnDisable and OnDestroy. Not for use while the engine walks the scene.
    static void DestroyImmediate(Object* obj);

private:
    std::shared_ptr<ObjectLife> _life;
    std::int64_t _instanceId;
};

}  // namespace krovnik::platform
