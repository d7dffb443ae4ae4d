/*
 * Connects the render components and their asset types to the content system. The Describe
 * functions give each serialised field a name, a member to fill and, for many numbers, an accepted
 * range; the renderer components share three fields through DescribeRenderer. The two loaders turn
 * an asset name into a file path, answer null when no such file exists and throw ContentError when
 * its content is unusable. RegisterRenderComponents hands all of this to ComponentRegistry and
 * Assets, and the RenderSystem constructor calls it.
 */
#include "platform/render/RenderRegistration.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <typeindex>

#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

namespace krovnik::platform {

namespace {

// assets/materials/NAME.json: {"color": [r, g, b, a]}.
std::shared_ptr<Material> LoadMaterial(std::string_view name) {
    // A missing file is an ordinary outcome (null), while a present but malformed one is reported
    // as an error with the display path. The caller can thus tell "no such material" from "broken
    // material".
    std::filesystem::path file = Assets::PathOf(name, ".json");
    if (!std::filesystem::exists(file)) {
        return nullptr;
    }
    const std::string shown = Assets::DisplayPath(file);
    auto m = std::make_shared<Material>();
    m->name = std::string(name);
    std::ifstream in(file, std::ios::binary);
    const Json j = ParseContentJson(std::string(std::istreambuf_iterator<char>(in), {}), shown);
    if (!j.is_object()) {
        throw ContentError({shown, "", "", ""}, "expected an object");
    }
    // The colour is read straight into the new material, so an empty object {} is valid and leaves
    // Material's default colour in place. Each key goes into its reader's location, which lets an
    // error name the exact field.
    for (const auto& [key, value] : j.items()) {
        FieldReader at({shown, "", "", key}, nullptr, nullptr);
        if (key != "color") {
            at.Fail("unknown field");
        }
        FieldKind<Color>::Read(value, m->Color, at);
    }
    return m;
}

std::shared_ptr<Texture> LoadTexture(std::string_view name) {
    std::filesystem::path file = Assets::PathOf(name, ".png");
    if (!std::filesystem::exists(file)) {
        return nullptr;
    }
    // The existence check above means that null here can only be a decoding problem, hence an
    // exception instead of another null.
    auto t = Texture::Load(file);
    if (!t) {
        throw ContentError({Assets::DisplayPath(file), "", "", ""}, "not a readable PNG image");
    }
    return t;
}

// A template because Fields is typed by the concrete component: the base class members are
// registered through Fields<T> for whichever T calls this.
template <class T>
void DescribeRenderer(Fields<T>& f) {
    f("SortingLayerName", &Renderer::SortingLayerName);
    // The limits are those of a signed 16-bit integer, although the member itself is an int.
    f("SortingOrder", &Renderer::SortingOrder).Range(-32768, 32767);
    f("SharedMaterial", &Renderer::SharedMaterial);
}

}  // namespace

void Camera::Describe(Fields<Camera>& f) {
    f("Orthographic", &Camera::Orthographic);
    f("OrthographicSize", &Camera::OrthographicSize).Range(kLengths);
    f("NearClipPlane", &Camera::NearClipPlane).Range(kPositions);
    f("FarClipPlane", &Camera::FarClipPlane).Range(kPositions);
    f("BackgroundColor", &Camera::BackgroundColor);
}

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
    DescribeRenderer(f);
    f("Sprite", &SpriteRenderer::Sprite);
    f("Color", &SpriteRenderer::Color);
    f("FlipX", &SpriteRenderer::FlipX);
    f("FlipY", &SpriteRenderer::FlipY);
}

void LineRenderer::Describe(Fields<LineRenderer>& f) {
    DescribeRenderer(f);
    f("StartWidth", &LineRenderer::StartWidth).Range(kLengths);
    f("EndWidth", &LineRenderer::EndWidth).Range(kLengths);
    f("StartColor", &LineRenderer::StartColor);
    f("EndColor", &LineRenderer::EndColor);
    f("UseWorldSpace", &LineRenderer::UseWorldSpace);
    f("Positions", &LineRenderer::Positions).Range(kPositions);
}

void TrailRenderer::Describe(Fields<TrailRenderer>& f) {
    DescribeRenderer(f);
    f("Time", &TrailRenderer::Time).Range(kSeconds);
    f("StartWidth", &TrailRenderer::StartWidth).Range(kLengths);
    f("EndWidth", &TrailRenderer::EndWidth).Range(kLengths);
    f("StartColor", &TrailRenderer::StartColor);
    f("EndColor", &TrailRenderer::EndColor);
    f("MinVertexDistance", &TrailRenderer::MinVertexDistance).Range(kLengths);
    f("Emitting", &TrailRenderer::Emitting);
}

void RegisterRenderComponents() {
    ComponentRegistry::Register<Camera>("Camera");
    ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
    ComponentRegistry::Register<LineRenderer>("LineRenderer");
    ComponentRegistry::Register<TrailRenderer>("TrailRenderer");
    // A loader that is already present for the type stays in force, so one registered before this
    // call takes precedence over the default here. The same holds for the two checks below.
    if (!Assets::HasLoader(typeid(Sprite))) {
        Assets::RegisterLoader<Sprite>(&Sprite::LoadAsset);
    }
    if (!Assets::HasLoader(typeid(Texture))) {
        Assets::RegisterLoader<Texture>(&LoadTexture);
    }
    if (!Assets::HasLoader(typeid(Material))) {
        Assets::RegisterLoader<Material>(&LoadMaterial);
    }
}

}  // namespace krovnik::platform
