#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/render/Material.h"

namespace krovnik::platform {

class Canvas;
class GameObject;
class RectTransform;
class RenderContext;

// Base of the drawable UI elements. Drawn in its RectTransform's rectangle in the colour
// color x material colour x tint (the tint is a button's state colour). A raycast target catches the pointer.
class Graphic : public Behaviour {
public:
    platform::Color Color = platform::Color::white();
    std::shared_ptr<platform::Material> Material;
    bool RaycastTarget = true;
    platform::Color tint = platform::Color::white();

    static void RequireComponents(GameObject& go);
    // Null when the object has none (then the element has no size).
    RectTransform* rectTransform() const;
    platform::Color drawColor() const;

    virtual void Render(RenderContext& context) = 0;

protected:
    Graphic() = default;
    // The rectangle's corners in pixels (bottom-left, bottom-right, top-right, top-left).
    bool PixelCorners(const RenderContext& context, float out[8]) const;
};

}  // namespace krovnik::platform
