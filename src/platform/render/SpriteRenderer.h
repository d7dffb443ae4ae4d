#pragma once

#include <memory>

#include "platform/core/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

namespace krovnik::platform {

template <class T>
class Fields;

// Draws a sprite at its object's transform, the sprite's pivot on the object's position. Flips mirror the
// picture about the pivot. Nothing is drawn without a sprite.
class SpriteRenderer final : public Renderer {
public:
    static void Describe(Fields<SpriteRenderer>& f);
    std::shared_ptr<platform::Sprite> Sprite;
    platform::Color Color = platform::Color::white();
    bool FlipX = false;
    bool FlipY = false;

    Bounds bounds() const override;
    void Render(RenderContext& context) override;

private:
    void Corners(Vector3 out[4]) const;
};

}  // namespace krovnik::platform
