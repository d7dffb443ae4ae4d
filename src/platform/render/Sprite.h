#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Rect.h"
#include "platform/core/Vector.h"
#include "platform/render/Bounds.h"
#include "platform/render/Texture.h"

namespace krovnik::platform {

// A picture cut from a texture: a pixel rectangle (from the texture's top-left corner), a pivot (0..1 of the
// rectangle, from its bottom-left corner) and a scale of pixels per world unit.
//
// Files: assets/sprites/NAME.png is the sprite "sprites/NAME" with 100 pixels per unit, centre pivot and the
// whole image. An optional side file NAME.json overrides them: {"pixelsPerUnit": 50, "pivot": [0.5, 0],
// "rect": [x, y, w, h]}.
class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f);
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

    // Size in world units.
    Vector2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // In the sprite's own space, the pivot at the origin.
    Bounds bounds() const;

    // The asset loader: nullptr when there is no PNG; ContentError for a broken side file.
    static std::shared_ptr<Sprite> LoadAsset(std::string_view name);
};

}  // namespace krovnik::platform
