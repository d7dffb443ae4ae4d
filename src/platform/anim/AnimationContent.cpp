/*
 * Connects the animation types to the content system, so that scene files and asset names can
 * reach them. Each loader turns an asset name into a .json path and hands the file to the type's
 * own Load, with the last part of the name as the default name. The alpha accessors registered at
 * the end give curves a way to read and write the colour of graphics.
 */
#include "platform/anim/AnimationContent.h"

#include <filesystem>
#include <string>

#include "platform/anim/AnimatedAlpha.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RuntimeAnimatorController.h"
#include "platform/content/Assets.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace krovnik::platform {

namespace {

// "animations/ShowPopup" is named "ShowPopup" unless its file says otherwise.
std::string LastPart(std::string_view name) {
    std::size_t slash = name.rfind('/');
    // The last slash counts: "animations/ui/Fade" gives "Fade", and a name without a slash stays
    // whole.
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// G needs a public Color whose member a can be read and set as a float.
template <class G>
void RegisterGraphicAlpha() {
    AnimatedAlpha::Register<G>([](const G& g) { return g.Color.a; }, [](G& g, float a) { g.Color.a = a; });
}

}  // namespace

void RegisterAnimationContent() {
    ComponentRegistry::Register<Animation>("Animation");
    ComponentRegistry::Register<Animator>("Animator");
    Assets::RegisterLoader<AnimationClip>([](std::string_view name) -> std::shared_ptr<AnimationClip> {
        std::filesystem::path path = Assets::PathOf(name, ".json");
        // A missing file gives nullptr, while a file that exists but is faulty makes Load throw
        // ContentError.
        return std::filesystem::is_regular_file(path) ? AnimationClip::Load(path, LastPart(name)) : nullptr;
    });
    Assets::RegisterLoader<RuntimeAnimatorController>(
        [](std::string_view name) -> std::shared_ptr<RuntimeAnimatorController> {
            std::filesystem::path path = Assets::PathOf(name, ".json");
            return std::filesystem::is_regular_file(path) ? RuntimeAnimatorController::Load(path, LastPart(name))
                                                          : nullptr;
        });
    AnimatedAlpha::Register<SpriteRenderer>([](const SpriteRenderer& r) { return r.Color.a; },
                                            [](SpriteRenderer& r, float a) { r.Color.a = a; });
    RegisterGraphicAlpha<Image>();
    RegisterGraphicAlpha<RawImage>();
    RegisterGraphicAlpha<Text>();
}

}  // namespace krovnik::platform
