/*
 * Builds sprites from a texture, a pixel rectangle, a pivot and a scale, either directly or from
 * an asset. LoadAsset first makes a sprite of the whole PNG and then lets an optional JSON file of
 * the same name override single settings. A missing PNG gives null, while an unreadable PNG or a
 * JSON file that is not an object throws.
 */
#include "platform/render/Sprite.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"

namespace krovnik::platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero, negative and NaN values fail the comparison and become 100, so the stored scale is
    // positive.
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    Rect r{0, 0, 0, 0};
    if (texture) {
        r = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    // The size is read above, before the texture is moved away. Without a texture the rectangle is
    // empty.
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

// Bounds relative to the pivot, which lies at the origin. A 2 by 4 sprite with pivot (0.5, 0.5)
// reaches from (-1, -2) to (1, 2); with pivot (0, 0) it reaches from (0, 0) to (2, 4).
Bounds Sprite::bounds() const {
    Vector2 s = size();
    Vector3 min{-pivot.x * s.x, -pivot.y * s.y, 0};
    return Bounds::FromMinMax(min, min + Vector3{s.x, s.y, 0});
}

std::shared_ptr<Sprite> Sprite::LoadAsset(std::string_view name) {
    std::filesystem::path png = Assets::PathOf(name, ".png");
    if (!std::filesystem::exists(png)) {
        return nullptr;
    }
    auto texture = Texture::Load(png);
    if (!texture) {
        throw ContentError({Assets::DisplayPath(png), "", "", ""}, "not a readable PNG image");
    }
    // Passes a copy of the pointer, as the rectangle check below still needs the texture.
    auto sprite = Create(texture);
    sprite->name = std::string(name);
    std::filesystem::path side = Assets::PathOf(name, ".json");
    if (!std::filesystem::exists(side)) {
        return sprite;
    }
    const std::string shown = Assets::DisplayPath(side);
    std::ifstream in(side, std::ios::binary);
    const Json j = ParseContentJson(std::string(std::istreambuf_iterator<char>(in), {}), shown);
    if (!j.is_object()) {
        throw ContentError({shown, "", "", ""}, "expected an object");
    }
    for (const auto& [key, value] : j.items()) {
        FieldReader at({shown, "", "", key}, nullptr, nullptr);
        if (key == "pixelsPerUnit") {
            // A sprite must come out smaller than the world, however large its image.
            FieldKind<float>::Read(value, sprite->pixelsPerUnit, at.Within({1, 1e4}));
        } else if (key == "pivot") {
            // Values outside 0..1 are accepted, so the pivot may lie beyond the sprite's edges.
            FieldKind<Vector2>::Read(value, sprite->pivot, at.Within({-10, 10}));
        } else if (key == "rect") {
            float f[4];
            content_detail::ReadFloats(value, f, 4, 4, "[x, y, width, height]", at);
            Rect r{f[0], f[1], f[2], f[3]};
            // The rectangle must have an area and stay within the image. In a 64x64 image [32, 0,
            // 32, 64] is accepted, as its right edge is exactly 64, but [32, 0, 33, 64] reaches 65
            // and is refused.
            if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.xMax() > texture->width() ||
                r.yMax() > texture->height()) {
                at.Fail("rectangle lies outside the image");
            }
            sprite->rect = r;
        } else {
            at.Fail("unknown field");
        }
    }
    return sprite;
}

}  // namespace krovnik::platform
