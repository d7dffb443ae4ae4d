#pragma once

#include <vector>

#include "platform/core/Vector.h"

namespace krovnik::platform {

class Collider2D;
class GameObject;

// The 2D physics world of the running application: settings and queries.
//
// The engine steps it at Time::fixedDeltaTime (0.02 s by default) from accumulated game time, so the time
// scale slows and stops it. Contact notifications are delivered after each step, never inside Box2D, so
// handlers may change bodies freely. Queries first move bodies to transforms written since the last step.
// Without a running application the queries find nothing.
class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);
    static int velocityIterations();
    static int positionIterations();
    static void SetIterations(int velocity, int position);
    // Resting bodies may sleep (on by default); a sleeping body reports zero velocity.
    static void SetAllowSleeping(bool allow);

    // The collider containing `point`; of several, the one with the lowest transform z (the one in front).
    // Triggers count.
    static Collider2D* OverlapPoint(Vector2 point);
    // Every collider overlapping the circle, by ascending z, then in creation order.
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);
    // The same into a reused buffer (cleared first); returns the count.
    static int OverlapCircle(Vector2 center, float radius, std::vector<Collider2D*>& results);

    // One step of `dt` seconds outside the frame loop (benchmarks, tools), with its notifications.
    static void Simulate(float dt);
    // Moves bodies to their transforms where these changed since the last step.
    static void SyncTransforms();
    // The inactive objects under `root` (itself included) give their Box2D bodies back until they are active
    // again: Box2D walks every body it holds at every step, enabled or not, so a closed level's bricks would
    // slow every later one. A body made again comes back at rest, where its transform is.
    static void ReleaseInactiveBodies(const GameObject& root);
    // Box2D bodies in the world, enabled or not.
    static int bodyCount();
};

}  // namespace krovnik::platform
