#include "platform/ui/Image.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/ui/RectTransform.h"

namespace krovnik::platform {

namespace {
void DrawQuad(RenderContext& context, SDL_Texture* tex, const float c[8], const SDL_FPoint uv[4], Color color) {
    const SDL_FPoint px[4] = {{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}};
    context.Quad(tex, px, uv, RenderContext::ToSdl(color));
}
}  // namespace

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
        if (tex == nullptr) {
            return;
        }
        const float tw = static_cast<float>(Sprite->texture->width());
        const float th = static_cast<float>(Sprite->texture->height());
        const Rect& s = Sprite->rect;
        float u0 = s.x / tw, u1 = s.xMax() / tw, v0 = s.y / th, v1 = s.yMax() / th;
        uv[0] = {u0, v1};
        uv[1] = {u1, v1};
        uv[2] = {u1, v0};
        uv[3] = {u0, v0};
        if (PreserveAspect && s.height > 0 && r.height > 0) {
            float want = s.width / s.height;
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
    float c[8];
    for (int i = 0; i < 4; ++i) {
        Vector3 w = t.TransformPoint(local[i]);
        SDL_FPoint p = context.ScreenToPixel({w.x, w.y});
        c[2 * i] = p.x;
        c[2 * i + 1] = p.y;
    }
    DrawQuad(context, tex, c, uv, drawColor());
}

}  // namespace krovnik::platform
