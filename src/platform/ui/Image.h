#pragma once

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace krovnik::platform {

template <class T>
class Fields;

// A sprite stretched over the element's rectangle (preserveAspect fits it inside instead); without a sprite,
// a plain rectangle of its colour.
class Image final : public Graphic {
public:
    static void Describe(Fields<Image>& f);
    std::shared_ptr<platform::Sprite> Sprite;
    bool PreserveAspect = false;

    void Render(RenderContext& context) override;
};

}  // namespace krovnik::platform
