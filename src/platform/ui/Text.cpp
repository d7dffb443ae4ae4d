#include "platform/ui/Text.h"

#include <SDL_ttf.h>

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

void Text::Render(RenderContext& context) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr || Value.empty()) {
        return;
    }
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    float sx = std::fabs(scale.x);
    float sy = std::fabs(scale.y);
    int pixels = static_cast<int>(std::lround(FontSize * sy));
    if (pixels < 1 || sx < 1e-6f) {
        return;
    }
    Rect r = rt->rect();
    int wrapPixels = Wrap ? static_cast<int>(std::lround(r.width * sx)) : 0;
    if (Wrap && wrapPixels < 1) {
        wrapPixels = 1;
    }
    if (!_rendered || _renderedText != Value || _renderedPixels != pixels || _renderedWrap != wrapPixels ||
        _renderedFont != Font) {
        _rendered.reset();
        _renderedText = Value;
        _renderedPixels = pixels;
        _renderedWrap = wrapPixels;
        _renderedFont = Font;
        if (TTF_Font* f = Font::Get(Font, pixels)) {
            const SDL_Color white{255, 255, 255, 255};
            SDL_Surface* s = wrapPixels > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, Value.c_str(), white, wrapPixels)
                                            : TTF_RenderUTF8_Blended(f, Value.c_str(), white);
            if (s != nullptr) {
                _rendered = std::make_shared<Texture>(s);
            }
        }
    }
    if (!_rendered) {
        return;
    }
    SDL_Texture* tex = _rendered->Native(context.renderer);
    if (tex == nullptr) {
        return;
    }
    float w = _rendered->width() / sx;
    float h = _rendered->height() / sy;
    _preferred = {w, h};
    int a = static_cast<int>(Alignment);
    int col = a % 3;
    int row = a / 3;
    float x = col == 0 ? r.xMin() : (col == 1 ? r.center().x - w * 0.5f : r.xMax() - w);
    float y = row == 0 ? r.yMax() - h : (row == 1 ? r.center().y - h * 0.5f : r.yMin());
    // Whole pixels keep glyphs sharp.
    const Vector3 local[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
    SDL_FPoint px[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 p = t.TransformPoint(local[i]);
        px[i] = context.ScreenToPixel({p.x, p.y});
    }
    if (t.rotation() == Quaternion::identity()) {
        float dx = std::round(px[0].x) - px[0].x;
        float dy = std::round(px[0].y) - px[0].y;
        for (auto& p : px) {
            p.x += dx;
            p.y += dy;
        }
    }
    const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    context.Quad(tex, px, uv, RenderContext::ToSdl(drawColor()));
}

}  // namespace krovnik::platform
