/*
 * Lets a physics test see which contacts an object received, and builds box scenery for it to
 * touch.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace krovnik::test {

// Records the notifications its object receives.
class ContactLog : public platform::Behaviour {
public:
    struct Hit {
        // Held as its own string, so a hit still names the other object after that object is
        // destroyed; the body pointers below keep nothing alive.
        std::string other;
        platform::Rigidbody2D* otherBody;
        // Null for trigger hits, which also carry a zero velocity.
        platform::Rigidbody2D* ownBody;
        platform::Vector2 relativeVelocity;
        bool trigger;
    };
    // Collisions and triggers share this list in order of arrival, and nothing here empties it
    // between phases of a test.
    std::vector<Hit> hits;

    void OnCollisionEnter2D(const platform::Collision2D& c) override {
        hits.push_back({c.gameObject().name(), c.rigidbody(), c.otherRigidbody(), c.relativeVelocity(), false});
    }
    void OnTriggerEnter2D(platform::Collider2D& other) override {
        hits.push_back({other.name(), other.attachedRigidbody(), nullptr, {}, true});
    }
};

// A box collider (static scenery until a Rigidbody2D joins it).
inline platform::GameObject* MakeBox(platform::GameObject* go, platform::Vector2 at, platform::Vector2 size) {
    go->transform().SetPosition(at);
    go->AddComponent<platform::BoxCollider2D>()->SetSize(size);
    return go;
}

}  // namespace krovnik::test
