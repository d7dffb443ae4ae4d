/*
 * Gives each object an increasing id and a shared life flag, and routes destruction: Destroy
 * queues on the current engine, DestroyImmediate hands over to Lifecycle by dynamic type.
 */
#include "platform/core/Object.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"

namespace krovnik::platform {

namespace {
std::int64_t g_nextInstanceId = 1;
}

Object::Object() : _life(std::make_shared<ObjectLife>()), _instanceId(g_nextInstanceId++) {}

Object::~Object() {
    _life->alive = false;
}

void Object::Destroy(Object* obj) {
    if (obj == nullptr || !obj->_life->alive) {
        return;
    }
    // Without a current engine there is no queue to wait in, so the object goes at once.
    if (Engine* e = Engine::current()) {
        e->QueueDestroy(obj);
    } else {
        DestroyImmediate(obj);
    }
}

void Object::DestroyImmediate(Object* obj) {
    if (obj == nullptr || !obj->_life->alive) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        Lifecycle::DestroyObject(*go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        Lifecycle::DestroyComponent(*c);
    }
}

}  // namespace krovnik::platform
