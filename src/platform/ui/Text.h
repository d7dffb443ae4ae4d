#pragma once

#include <memory>
#include <string>

#include "platform/core/Vector.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace krovnik::platform {

template <class T>
class Fields;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// A UTF-8 string in a DejaVu font, placed in the element's rectangle by alignment and wrapped at its width
// (wrap = false keeps each line whole); each line of wrapped text is aligned on its own. fontSize is in canvas units,
// so text scales with the canvas and the object. The colour is color x the material's colour, so texts that share a
// material change together.
class Text final : public Graphic {
public:
    static void Describe(Fields<Text>& f);
    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font{"DejaVuSans"};
    bool wrap = true;

    void Render(RenderContext& context) override;
    // Size of the drawn text in canvas units at the current scale (0 before the first draw).
    Vector2 preferredSize() const { return _preferred; }

private:
    std::shared_ptr<Texture> _rendered;
    std::string _renderedText;
    std::string _renderedFont;
    int _renderedPixels = 0;
    int _renderedWrap = -1;
    int _renderedColumn = -1;
    Vector2 _preferred{};
};

}  // namespace krovnik::platform
