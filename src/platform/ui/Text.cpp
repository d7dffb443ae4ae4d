#include "platform/ui/Text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

namespace {

int LineWidth(TTF_Font* f, const std::string& line) {
    int w = 0;
    int h = 0;
    return f != nullptr && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0 ? w : INT_MAX;
}

// The largest size from `lo` to `hi` that `fits` (which holds for every size below one that does); 0 for none.
template <class Fits>
int LargestFitting(int lo, int hi, const Fits& fits) {
    int best = 0;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

// The font of the largest size from `pixels` down to `minPixels` at which `line` is at most `box` pixels wide;
// when even the smallest is too wide, `line` is cut to what fits at that size and ends in an ellipsis. Only
// measured, never drawn, so a line of any length costs no picture.
TTF_Font* FitLine(const std::string& font, int pixels, int minPixels, int box, std::string& line) {
    TTF_Font* f = Font::Get(font, pixels);
    if (f == nullptr || LineWidth(f, line) <= box) {
        return f;
    }
    minPixels = std::clamp(minPixels, 1, pixels);
    if (int best = LargestFitting(minPixels, pixels - 1,
                                  [&](int size) { return LineWidth(Font::Get(font, size), line) <= box; })) {
        return Font::Get(font, best);
    }
    f = Font::Get(font, minPixels);
    const std::string ellipsis = "\u2026";
    int room = box - LineWidth(f, ellipsis);
    int extent = 0;
    int count = 0;
    if (f == nullptr || room <= 0 || TTF_MeasureUTF8(f, line.c_str(), room, &extent, &count) != 0) {
        count = 0;
    }
    // `count` is in characters: keep that many UTF-8 sequences.
    std::size_t bytes = 0;
    for (int k = 0; k < count && bytes < line.size(); ++k) {
        do {
            ++bytes;
        } while (bytes < line.size() && (static_cast<unsigned char>(line[bytes]) & 0xc0) == 0x80);
    }
    while (bytes > 0 && line[bytes - 1] == ' ') {
        --bytes;
    }
    line = line.substr(0, bytes) + ellipsis;
    return f;
}

int WrappedHeight(TTF_Font* f, const std::string& text, int wrapPixels) {
    if (f == nullptr) {
        return INT_MAX;
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapPixels);
    const int h = s != nullptr ? s->h : INT_MAX;
    SDL_FreeSurface(s);
    return h;
}

// As FitLine for wrapped text: the largest size down to `minPixels` at which `text`, wrapped at `wrapPixels`,
// is at most `boxHeight` pixels high; past that, `text` is cut to the most that fits at the smallest size and
// ends in an ellipsis. Measured by rendering, so meant for short texts (a name, a line or two).
TTF_Font* FitWrapped(const std::string& font, int pixels, int minPixels, int wrapPixels, int boxHeight,
                     std::string& text) {
    TTF_Font* f = Font::Get(font, pixels);
    if (f == nullptr || WrappedHeight(f, text, wrapPixels) <= boxHeight) {
        return f;
    }
    minPixels = std::clamp(minPixels, 1, pixels);
    if (int best = LargestFitting(minPixels, pixels - 1, [&](int size) {
            return WrappedHeight(Font::Get(font, size), text, wrapPixels) <= boxHeight;
        })) {
        return Font::Get(font, best);
    }
    f = Font::Get(font, minPixels);
    std::vector<std::size_t> ends{0};  // where each UTF-8 sequence ends
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) {
            ends.push_back(i);
        }
    }
    auto cut = [&](std::size_t k) {
        std::size_t bytes = ends[k];
        while (bytes > 0 && text[bytes - 1] == ' ') {
            --bytes;
        }
        return text.substr(0, bytes) + "\u2026";
    };
    std::size_t keep = 0;
    for (std::size_t lo = 1, hi = ends.size() - 1; lo <= hi;) {
        const std::size_t mid = (lo + hi) / 2;
        if (WrappedHeight(f, cut(mid), wrapPixels) <= boxHeight) {
            keep = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    text = cut(keep);
    return f;
}

// Lines rendered once for every Text that shows the same words the same way: a burst of captions is a handful
// of strings. The last key is the outline's width in pixels: 0 for the fill, else the rim drawn under it.
using RenderKey = std::tuple<std::string, std::string, int, int, int, int, int, int>;
struct SharedRendering {
    std::weak_ptr<Texture> texture;
    std::string shown;
};
std::map<RenderKey, SharedRendering>& RenderedTexts() {
    static std::map<RenderKey, SharedRendering> texts;
    return texts;
}

// `line` in white, `outline` pixels fatter all round when it is above 0 (the fill then sits `outline` pixels
// in from the top-left); wrapped lines break where the fill's do.
std::shared_ptr<Texture> RenderLine(TTF_Font* f, const std::string& line, int wrapPixels, int col, int outline) {
    const SDL_Color white{255, 255, 255, 255};
    // Wrapped lines are placed inside the surface by SDL_ttf (left unless told): each line takes the text's
    // own horizontal alignment. Fonts are shared, so alignment and outline are set for every rendering.
    static constexpr int kWrapAlign[3] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    TTF_SetFontWrappedAlign(f, kWrapAlign[col]);
    TTF_SetFontOutline(f, outline);
    SDL_Surface* s = wrapPixels > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, line.c_str(), white, wrapPixels + 2 * outline)
                                    : TTF_RenderUTF8_Blended(f, line.c_str(), white);
    TTF_SetFontOutline(f, 0);
    if (s == nullptr) {
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(s);
    texture->keepPixels = false;
    return texture;
}

void Share(const RenderKey& key, const std::shared_ptr<Texture>& texture, const std::string& shown) {
    auto& shared = RenderedTexts();
    if (shared.size() >= 256) {
        std::erase_if(shared, [](const auto& entry) { return entry.second.texture.expired(); });
    }
    shared[key] = {texture, shown};
}

}  // namespace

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
    // Fitted text never passes its rectangle: its width is rounded down.
    int wrapPixels = !Wrap     ? 0
                     : BestFit ? static_cast<int>(std::floor(r.width * sx))
                               : static_cast<int>(std::lround(r.width * sx));
    if (Wrap && wrapPixels < 1) {
        wrapPixels = 1;
    }
    const int col = static_cast<int>(Alignment) % 3;
    // Fitted: a line to the rectangle's width (box > 0), wrapped text to its height (box < 0).
    int box = 0;
    if (BestFit) {
        box = Wrap ? -std::max(1, static_cast<int>(std::lround(r.height * sy)))
                   : std::max(1, static_cast<int>(std::lround(r.width * sx)));
    }
    const int outline = OutlineWidth > 0.0f ? std::max(1, static_cast<int>(std::lround(OutlineWidth * sy))) : 0;
    if (!_rendered || _renderedText != Value || _renderedPixels != pixels || _renderedWrap != wrapPixels ||
        _renderedFont != Font || _renderedColumn != col || _renderedBox != box || _renderedOutline != outline ||
        (outline > 0 && !_outline)) {
        _rendered.reset();
        _outline.reset();
        _renderedText = Value;
        _renderedPixels = pixels;
        _renderedWrap = wrapPixels;
        _renderedFont = Font;
        _renderedColumn = col;
        _renderedBox = box;
        _renderedOutline = outline;
        _shown = Value;
        const int minPixels = box != 0 ? static_cast<int>(std::lround(MinFontSize * sy)) : 0;
        const RenderKey key{Value, Font, pixels, wrapPixels, col, box, minPixels, 0};
        const RenderKey rimKey{Value, Font, pixels, wrapPixels, col, box, minPixels, outline};
        auto& shared = RenderedTexts();
        if (auto it = shared.find(key); it != shared.end()) {
            _rendered = it->second.texture.lock();
            _shown = _rendered ? it->second.shown : Value;
        }
        if (auto it = shared.find(rimKey); outline > 0 && it != shared.end()) {
            _outline = it->second.texture.lock();
        }
        if (!_rendered || (outline > 0 && !_outline)) {
            _shown = Value;
            TTF_Font* f = box > 0   ? FitLine(Font, pixels, minPixels, box, _shown)
                          : box < 0 ? FitWrapped(Font, pixels, minPixels, wrapPixels, -box, _shown)
                                    : Font::Get(Font, pixels);
            if (f != nullptr) {
                _rendered = RenderLine(f, _shown, wrapPixels, col, 0);
                if (_rendered) {
                    Share(key, _rendered, _shown);
                }
                if (outline > 0 && _rendered) {
                    _outline = RenderLine(f, _shown, wrapPixels, col, outline);
                    if (_outline) {
                        Share(rimKey, _outline, _shown);
                    } else {
                        _rendered.reset();
                    }
                }
            }
        }
    }
    if (!_rendered) {
        return;
    }
    SDL_Texture* tex = _rendered->Native(context.renderer);
    SDL_Texture* rim = _outline ? _outline->Native(context.renderer) : nullptr;
    if (tex == nullptr || (_outline && rim == nullptr)) {
        if (_rendered->surface() == nullptr || (_outline && _outline->surface() == nullptr)) {
            // Its pixels went to a renderer that is gone: rendered again next frame, by all that share it.
            std::erase_if(RenderedTexts(), [&](const auto& entry) {
                auto texture = entry.second.texture.lock();
                return texture == _rendered || (_outline && texture == _outline);
            });
            _rendered.reset();
            _outline.reset();
        }
        return;
    }
    float w = _rendered->width() / sx;
    float h = _rendered->height() / sy;
    _preferred = {w, h};
    int row = static_cast<int>(Alignment) / 3;
    float x = col == 0 ? r.xMin() : (col == 1 ? r.center().x - w * 0.5f : r.xMax() - w);
    float y = row == 0 ? r.yMax() - h : (row == 1 ? r.center().y - h * 0.5f : r.yMin());
    const platform::Color fill = drawColor();
    if (_outline) {
        const float ox = static_cast<float>(outline) / sx;
        const float oy = static_cast<float>(outline) / sy;
        const platform::Color rimColor{OutlineColor.r, OutlineColor.g, OutlineColor.b, OutlineColor.a * fill.a};
        DrawLine(context, *_outline, rim, x - ox, y - oy, rimColor);
    }
    DrawLine(context, *_rendered, tex, x, y, fill);
}

void Text::DrawLine(RenderContext& context, Texture& rendered, SDL_Texture* tex, float x, float y,
                    const platform::Color& color) const {
    const Transform& t = transform();
    Vector3 scale = t.lossyScale();
    const float w = rendered.width() / std::fabs(scale.x);
    const float h = rendered.height() / std::fabs(scale.y);
    // Only the rectangle that holds glyphs, as one quad: a line's empty margins are left out without the cost
    // of drawing it piece by piece (a burst of captions is many lines).
    const auto& regions = rendered.regions();
    if (regions.empty()) {
        return;
    }
    DecodedImage::Region glyphs = regions.front();
    for (const DecodedImage::Region& g : regions) {
        glyphs = {std::min(glyphs.x0, g.x0), std::min(glyphs.y0, g.y0), std::max(glyphs.x1, g.x1),
                  std::max(glyphs.y1, g.y1), false};
    }
    const auto texW = static_cast<float>(rendered.width());
    const auto texH = static_cast<float>(rendered.height());
    const float u0 = static_cast<float>(glyphs.x0) / texW;
    const float u1 = static_cast<float>(glyphs.x1) / texW;
    const float vTop = static_cast<float>(glyphs.y0) / texH;
    const float vBottom = static_cast<float>(glyphs.y1) / texH;
    const float left = x + w * u0;
    const float right = x + w * u1;
    const float bottom = y + h * (1.0f - vBottom);
    const float top = y + h * (1.0f - vTop);
    // Whole pixels keep glyphs sharp.
    const Vector3 local[4] = {{left, bottom, 0}, {right, bottom, 0}, {right, top, 0}, {left, top, 0}};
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
    const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
    context.Quad(tex, px, uv, RenderContext::ToSdl(color));
}

}  // namespace krovnik::platform
