/*
 * Turns a sprite into a textured quad. Corners places the sprite's local bounds in the world,
 * bounds() wraps a box round the result, and Render converts the same corners to pixels and pairs
 * them with texture coordinates. Corners dereferences Sprite, so both callers test it first.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"

namespace krovnik::platform {

void SpriteRenderer::Corners(Vector3 out[4]) const {
    Bounds local = Sprite->bounds();
    Vector3 lo = local.min();
    Vector3 hi = local.max();
    // The pivot is the local origin, so negating a coordinate mirrors about it: x from -0.25 to
    // 0.75 becomes 0.25 to -0.75.
    float sx = FlipX ? -1.0f : 1.0f;
    float sy = FlipY ? -1.0f : 1.0f;
    const Vector3 localCorners[4] = {
        {lo.x * sx, lo.y * sy, 0}, {hi.x * sx, lo.y * sy, 0}, {hi.x * sx, hi.y * sy, 0}, {lo.x * sx, hi.y * sy, 0}};
    const Transform& t = transform();
    Vector3 pos = t.position();
    Quaternion rot = t.rotation();
    Vector3 scale = t.lossyScale();
    for (int i = 0; i < 4; ++i) {
        // Scale comes first, along the object's own axes, then rotation, then the move to the
        // object's position.
        out[i] = pos + rot * Vector3::Scale(scale, localCorners[i]);
    }
}

Bounds SpriteRenderer::bounds() const {
    if (!Sprite) {
        return {transform().position(), {}};
    }
    Vector3 c[4];
    Corners(c);
    // Starting from a real corner keeps the world origin out of the box.
    Bounds b{c[0], {}};
    for (int i = 1; i < 4; ++i) {
        b.Encapsulate(c[i]);
    }
    return b;
}

void SpriteRenderer::Render(RenderContext& context) {
    if (!Sprite || !Sprite->texture) {
        return;
    }
    SDL_Texture* tex = Sprite->texture->Native(context.renderer);
    // Null also while a worker is still decoding the picture; a later frame draws it.
    if (tex == nullptr) {
        return;
    }
    Vector3 c[4];
    Corners(c);
    SDL_FPoint px[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = context.WorldToPixel(c[i]);
    }
    const float tw = static_cast<float>(Sprite->texture->width());
    const float th = static_cast<float>(Sprite->texture->height());
    const Rect& r = Sprite->rect;
    // For a 256 pixel wide texture, a rect at x 64 with width 32 gives u from 0.25 to 0.375.
    float u0 = r.x / tw, u1 = r.xMax() / tw, v0 = r.y / th, v1 = r.yMax() / th;
    // Texture rows run top-down; the quad's first corners are the bottom ones.
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    context.Picture(*Sprite->texture, tex, px, uv, RenderContext::ToSdl(Tinted(Color)));
}

}  // namespace krovnik::platform
