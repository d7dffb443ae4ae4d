#pragma once

#include <string_view>

#include "platform/anim/AnimationClip.h"

namespace krovnik::platform {

class GameObject;

namespace anim_detail {

// The object at `path` below `root` ("" is root itself), or nullptr.
GameObject* FindTarget(GameObject& root, std::string_view path);
// False when the object has nothing that the property names (no alpha target).
bool Read(GameObject& target, AnimatedProperty property, float& value);
bool Write(GameObject& target, AnimatedProperty property, float value);

}  // namespace anim_detail
}  // namespace krovnik::platform
