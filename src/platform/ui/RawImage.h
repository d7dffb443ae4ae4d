#pragma once

#include <memory>

#include "platform/core/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace krovnik::platform {

template <class T>
class Fields;

// A whole texture (or the part uvRect names, 0..1 from the bottom-left) over the element's rectangle, e.g. a
// downloaded icon. Without a texture, a plain rectangle of its colour.
class RawImage final : public Graphic {
public:
    static void Describe(Fields<RawImage>& f);
    std::shared_ptr<platform::Texture> Texture;
    Rect UvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Render(RenderContext& context) override;
};

}  // namespace krovnik::platform
