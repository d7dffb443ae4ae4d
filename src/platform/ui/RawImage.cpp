/*
 * Draws the chosen part of a texture, or a plain quad, straight onto the element's pixel corners,
 * with no fitting to the picture's proportions.
 */
#include "platform/ui/RawImage.h"

#include "platform/render/RenderContext.h"
#include "platform/render/Texture.h"

namespace krovnik::platform {

void RawImage::Render(RenderContext& context) {
    float c[8];
    if (!PixelCorners(context, c)) {
        return;
    }
    SDL_Texture* tex = nullptr;
    if (Texture) {
        tex = Texture->Native(context.renderer);
        // A texture is set but has no native handle: draw nothing, not a plain block.
        if (tex == nullptr) {
            return;
        }
    }
    // uvRect counts up from the bottom; texture rows count down from the top.
    float u0 = UvRect.xMin(), u1 = UvRect.xMax();
    // A UvRect with y 0.5 and height 0.5 gives 0.5 and 0, the picture's upper half.
    float v0 = 1.0f - UvRect.yMin(), v1 = 1.0f - UvRect.yMax();
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const SDL_FPoint px[4] = {{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}};
    if (tex != nullptr) {
        context.Picture(*Texture, tex, px, uv, RenderContext::ToSdl(drawColor()));
    } else {
        context.Quad(nullptr, px, uv, RenderContext::ToSdl(drawColor()));
    }
}

}  // namespace krovnik::platform
