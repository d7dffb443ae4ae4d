/*
 * Draws one quad, textured or plain, over the element's rectangle. The rectangle is fitted to the
 * sprite in the element's own space and only then taken through the transform to pixels, so
 * rotation and scale act on the fitted shape.
 */
#include "platform/ui/Image.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

void Image::Render(RenderContext& context) {
    RectTransform* rt = rectTransform();
    if (rt == nullptr) {
        return;
    }
    SDL_Texture* tex = nullptr;
    SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Rect r = rt->rect();
    if (Sprite && Sprite->texture) {
        tex = Sprite->texture->Native(context.renderer);
        // A sprite whose texture gives no native handle draws nothing, rather than a plain
        // coloured block.
        if (tex == nullptr) {
            return;
        }
        const float tw = static_cast<float>(Sprite->texture->width());
        const float th = static_cast<float>(Sprite->texture->height());
        const Rect& s = Sprite->rect;
        // The sprite's rect is in texture pixels with y counted down from the top, so v1 belongs
        // to the bottom corners.
        float u0 = s.x / tw, u1 = s.xMax() / tw, v0 = s.y / th, v1 = s.yMax() / th;
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
        if (PreserveAspect && s.height > 0 && r.height > 0) {
            float want = s.width / s.height;
            // A 100x50 sprite wants 2; in a 300x100 rectangle the width drops to 200, and a pivot
            // of 0.5 moves x by 50. Sharing the spare room by pivot keeps the pivot at the local
            // origin.
            if (r.width / r.height > want) {
                float w = r.height * want;
                r.x += (r.width - w) * rt->Pivot.x;
                r.width = w;
            } else {
                float h = r.width / want;
                r.y += (r.height - h) * rt->Pivot.y;
                r.height = h;
            }
        }
    }
    const Transform& t = transform();
    const Vector3 local[4] = {
        {r.xMin(), r.yMin(), 0}, {r.xMax(), r.yMin(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMin(), r.yMax(), 0}};
    SDL_FPoint px[4];
    for (int i = 0; i < 4; ++i) {
        Vector3 w = t.TransformPoint(local[i]);
        px[i] = context.ScreenToPixel({w.x, w.y});
    }
    if (tex != nullptr) {
        context.Picture(*Sprite->texture, tex, px, uv, RenderContext::ToSdl(drawColor()));
    } else {
        context.Quad(nullptr, px, uv, RenderContext::ToSdl(drawColor()));
    }
}

}  // namespace krovnik::platform
