#include "platform/render/Sprite.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"

namespace krovnik::platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    Rect r{0, 0, 0, 0};
    if (texture) {
        r = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    return Create(std::move(texture), r, {0.5f, 0.5f}, pixelsPerUnit);
}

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
    auto sprite = Create(texture);
    sprite->name = std::string(name);
    std::filesystem::path side = Assets::PathOf(name, ".json");
    if (!std::filesystem::exists(side)) {
        return sprite;
    }
    const std::string shown = Assets::DisplayPath(side);
    try {
        std::ifstream in(side);
        nlohmann::json j = nlohmann::json::parse(in);
        if (!j.is_object()) {
            throw ContentError({shown, "", "", ""}, "expected an object");
        }
        for (const auto& [key, value] : j.items()) {
            if (key == "pixelsPerUnit") {
                if (!value.is_number() || value.get<float>() <= 0.0f) {
                    throw ContentError({shown, "", "", key}, "expected a positive number");
                }
                sprite->pixelsPerUnit = value.get<float>();
            } else if (key == "pivot") {
                if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
                    throw ContentError({shown, "", "", key}, "expected [x, y]");
                }
                sprite->pivot = {value[0].get<float>(), value[1].get<float>()};
            } else if (key == "rect") {
                if (!value.is_array() || value.size() != 4) {
                    throw ContentError({shown, "", "", key}, "expected [x, y, width, height]");
                }
                Rect r;
                float* parts[] = {&r.x, &r.y, &r.width, &r.height};
                for (std::size_t i = 0; i < 4; ++i) {
                    if (!value[i].is_number()) {
                        throw ContentError({shown, "", "", key}, "expected [x, y, width, height]");
                    }
                    *parts[i] = value[i].get<float>();
                }
                if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.xMax() > texture->width() ||
                    r.yMax() > texture->height()) {
                    throw ContentError({shown, "", "", key}, "rectangle lies outside the image");
                }
                sprite->rect = r;
            } else {
                throw ContentError({shown, "", "", key}, "unknown field");
            }
        }
    } catch (const nlohmann::json::exception& e) {
        throw ContentError({shown, "", "", ""}, std::string("bad JSON: ") + e.what());
    }
    return sprite;
}

}  // namespace krovnik::platform
