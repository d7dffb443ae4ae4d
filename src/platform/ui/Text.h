#pragma once

#include <memory>
#include <string>

#include "platform/core/Color.h"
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
// (Wrap = false keeps each line whole); each line of wrapped text is aligned on its own. FontSize is in canvas
// units, so text scales with the canvas and the object. The colour is Color x the material's colour, so texts
// that share a material change together.
class Text final : public Graphic {
public:
    static void Describe(Fields<Text>& f);
    std::string Value;
    int FontSize = 14;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    std::string Font{"DejaVuSans"};
    bool Wrap = true;
    // A line that does not wrap shrinks to fit the rectangle's width, wrapped text to fit its height, down to
    // MinFontSize; what is still too large there is cut and ends in an ellipsis.
    bool BestFit = false;
    int MinFontSize = 10;
    // A rim of OutlineColor OutlineWidth canvas units wide around every glyph (0: none), drawn under the
    // fill, so that a title reads over any background. Its colour is not the material's: a shared caption
    // colour recolours the fill only.
    platform::Color OutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float OutlineWidth = 0.0f;

    void Render(RenderContext& context) override;
    // Size of the drawn text in canvas units at the current scale (0 before the first draw).
    Vector2 preferredSize() const { return _preferred; }
    // The line as drawn: the text, or its fitted cut (empty before the first draw).
    const std::string& shownText() const { return _shown; }

private:
    void DrawLine(RenderContext& context, Texture& rendered, SDL_Texture* tex, float x, float y,
                  const platform::Color& color) const;

    std::shared_ptr<Texture> _rendered;
    std::shared_ptr<Texture> _outline;
    int _renderedOutline = 0;
    std::string _renderedText;
    std::string _renderedFont;
    int _renderedPixels = 0;
    int _renderedWrap = -1;
    int _renderedColumn = -1;
    int _renderedBox = -1;
    std::string _shown;
    Vector2 _preferred{};
};

}  // namespace krovnik::platform
