/*
 * Carries out blasts as timed routines. Both MakeExplosion forms fetch a pooled visual and pass it
 * to Explode, which waits, pushes the bodies in the circle, sets off their Health and shows the
 * visual half a second later. Because Explode spans several frames, it holds Refs, which turn
 * empty when their object is gone, instead of plain pointers.
 */
#include "gameplay/Explosion.h"

#include <vector>

#include "gameplay/Health.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "runtime/ObjectPooler.h"

namespace krovnik {

using namespace platform;

void Explosion::Awake() {
    Instance = this;
}

void Explosion::MakeExplosion(Vector2 pos, float power, float radius) {
    GameObject* nuke = ObjectPooler::Instance->GetPooledObject("EXPLOSION");
    if (nuke == nullptr) {
        return;  // no visual, no blast
    }
    StartRoutine(Explode(nuke, pos, 0.0f, power, radius));
}

// The delayed form always uses the component's own Power and Radius.
void Explosion::MakeExplosion(Vector2 pos, float delay) {
    GameObject* nuke = ObjectPooler::Instance->GetPooledObject("EXPLOSION");
    if (nuke == nullptr) {
        return;
    }
    StartRoutine(Explode(nuke, pos, delay, Power, Radius));
}

Routine Explosion::Explode(GameObject* nuke, Vector2 position, float delay, float power, float radius) {
    Ref<GameObject> visual(nuke);
    co_await WaitForSeconds{delay};
    if (visual) {
        visual->transform().SetPosition({position.x, position.y, 0.0f});
    }
    // Searched after the delay, so the blast hits what is in range when it goes off, not when it
    // was ordered.
    std::vector<Collider2D*> hits = Physics2D::OverlapCircleAll(position, radius);
    // Bodies may be switched off by what happens to earlier ones; keep references that notice.
    std::vector<Ref<Collider2D>> colliders(hits.begin(), hits.end());
    for (auto& c : colliders) {
        if (!c) {
            continue;
        }
        auto* body = c->gameObject().GetComponent<Rigidbody2D>();
        // Without a rigid body an object is not pushed, and its Health is not set off either.
        if (body == nullptr) {
            continue;
        }
        // The push comes first, while the body is still active; ExplodeObject may switch it off.
        AddExplosionForce(*body, power, {position.x, position.y, 0.0f}, radius, UpForce);
        if (auto* health = c->gameObject().GetComponent<Health>()) {
            health->ExplodeObject();
        }
    }
    co_await WaitForSeconds{0.5f};
    if (visual) {
        visual->SetActive(true);
    }
}

void Explosion::AddExplosionForce(Rigidbody2D& body, float explosionForce, Vector3 explosionPosition,
                                  float explosionRadius) {
    Vector3 d = body.transform().position() - explosionPosition;
    // Force falls off in a straight line from the centre to zero at the radius: with radius 5, a
    // body 2 units away gets 0.6 of it. The radius must not be zero.
    float falloff = 1.0f - d.magnitude() / explosionRadius;
    Vector3 dir = d.normalized();
    body.AddForce(Vector2{dir.x, dir.y} * explosionForce * falloff, ForceMode2D::Force);
}

void Explosion::AddExplosionForce(Rigidbody2D& body, float explosionForce, Vector3 explosionPosition,
                                  float explosionRadius, float upliftModifier) {
    AddExplosionForce(body, explosionForce, explosionPosition, explosionRadius);
    // Adds a lift that does not depend on the distance: power 7, modifier 2 and radius 5 give 7 *
    // (1 - 0.4) = 4.2 upwards.
    body.AddForce(Vector2{0.0f, 1.0f} * explosionForce * (1.0f - upliftModifier / explosionRadius), ForceMode2D::Force);
}

void Explosion::Describe(platform::Fields<Explosion>& f) {
    f("Radius", &Explosion::Radius).Range(platform::kLengths);
    f("Power", &Explosion::Power);
    f("UpForce", &Explosion::UpForce);
}

}  // namespace krovnik
