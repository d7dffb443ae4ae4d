#pragma once

#include <memory>
#include <string>

#include "platform/core/EnumNames.h"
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
template <>
struct EnumNames<TextAnchor> {
    static constexpr EnumName<TextAnchor> table[] = {
        {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};
};

// A UTF-8 string in a DejaVu font, placed in the element's rectangle by alignment and wrapped at its width
// (wrap = false keeps each line whole). fontSize is in canvas units, so text scales with the canvas and the
// object. The colour is color x the material's colour, so texts that share a material change together.
class Text final : public Graphic {
public:
    static void Describe(Fields<Text>& f);
    std::string Value;
    int FontSize = 14;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    std::string Font{"DejaVuSans"};
    bool Wrap = true;

    void Render(RenderContext& context) override;
    // Size of the drawn text in canvas units at the current scale (0 before the first draw).
    Vector2 preferredSize() const { return _preferred; }

private:
    std::shared_ptr<Texture> _rendered;
    std::string _renderedText;
    std::string _renderedFont;
    int _renderedPixels = 0;
    int _renderedWrap = -1;
    Vector2 _preferred{};
};

}  // namespace krovnik::platform
