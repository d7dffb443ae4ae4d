/*
 * Gives drawable elements their common groundwork: a RectTransform added where the object lacks
 * one, the blended colour, and the layout's corners turned into pixels.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

void Graphic::RequireComponents(GameObject& go) {
    if (go.GetComponent<RectTransform>() == nullptr) {
        go.AddComponent<RectTransform>();
    }
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    // No material counts as white, which leaves the product unchanged. Alpha multiplies too: 0.5
    // in Color and 0.5 in tint give 0.25.
    platform::Color m = Material ? Material->Color : platform::Color::white();
    return {Color.r * m.r * tint.r, Color.g * m.g * tint.g, Color.b * m.b * tint.b, Color.a * m.a * tint.a};
}

bool Graphic::PixelCorners(const RenderContext& context, float out[8]) const {
    RectTransform* rt = rectTransform();
    // On false `out` is left unwritten, so callers check the result first.
    if (rt == nullptr) {
        return false;
    }
    Vector3 w[4];
    rt->GetWorldCorners(w);
    // World corners run bl, tl, tr, br; quads take bl, br, tr, tl.
    const int order[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        SDL_FPoint p = context.ScreenToPixel({w[order[i]].x, w[order[i]].y});
        out[2 * i] = p.x;
        out[2 * i + 1] = p.y;
    }
    return true;
}

}  // namespace krovnik::platform
