#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

class GameObject;
class RectTransform;
class Sprite;
class Text;

// UI built in code rather than from a scene file: the desktop's service overlays and the level editor.
namespace ui_build {

// The sprite of that name, or null (a plain rectangle then) when there is none or it cannot be read.
std::shared_ptr<Sprite> TrySprite(std::string_view name);
// Sizes and places the object's rect transform, adding one where there is none.
RectTransform& Place(GameObject& go, Vector2 size, Vector2 at);
// A centred, unclickable label in a box of its own under `parent`.
Text* AddText(GameObject& parent, const char* name, const std::string& value, int size, Color color, Vector2 box,
              Vector2 at);

}  // namespace ui_build

}  // namespace krovnik::platform
