#pragma once

namespace krovnik::platform {

// Registers the rigid body and the colliders for scene and prefab files. Safe to call more than once.
void RegisterPhysicsComponents();

}  // namespace krovnik::platform
