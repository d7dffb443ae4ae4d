/*
 * Reads an animator file into a list of loaded clips and a default index, and looks clips up for
 * playing. Load reads the text and FromJson checks it, loading each named clip on the way, so a
 * controller is built only once the whole file has passed. Faults are reported with the file and
 * the field.
 */
#include "platform/anim/RuntimeAnimatorController.h"

#include "platform/anim/AnimationFile.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/core/JsonText.h"

namespace krovnik::platform {

using Json = nlohmann::json;

using anim_detail::Fail;

// An index out of range falls back to 0: with two clips, 5 becomes 0. The check reads the _clips
// member, which is declared before _default and so already filled; the parameter has been moved
// from by then.
RuntimeAnimatorController::RuntimeAnimatorController(std::string name,
                                                     std::vector<std::shared_ptr<AnimationClip>> clips,
                                                     std::size_t defaultIndex)
    : _name(std::move(name)), _clips(std::move(clips)), _default(defaultIndex < _clips.size() ? defaultIndex : 0) {}

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::FromJson(std::string_view text,
                                                                               std::string defaultName,
                                                                               const std::string& file) {
    Json j = anim_detail::ParseObject(text, file, "\"clips\"");
    for (const auto& [key, value] : j.items()) {
        if (key != "clips" && key != "default") {
            Fail(file, key, "unknown field");
        }
    }
    if (!j.contains("clips") || !j["clips"].is_array()) {
        Fail(file, "clips", "expected an array of animation asset names");
    }
    std::vector<std::shared_ptr<AnimationClip>> clips;
    for (std::size_t i = 0; i < j["clips"].size(); ++i) {
        const Json& c = j["clips"][i];
        std::string at = "clips[" + std::to_string(i) + "]";
        if (!c.is_string()) {
            Fail(file, at, "expected an asset name, got " + JsonPreview(c));
        }
        // A clip's own error is passed on under this file and array position, so the message shows
        // both where the clip is named and what is wrong in it.
        try {
            clips.push_back(Assets::Load<AnimationClip>(c.get<std::string>()));
        } catch (const ContentError& e) {
            Fail(file, at, e.what());
        }
    }
    std::size_t index = 0;
    if (j.contains("default")) {
        const Json& d = j["default"];
        bool found = false;
        // The is_string test keeps get_ref from throwing on another type, which then ends as not
        // found. Clip names are compared, not asset names, and the first match wins: for clips
        // named "Wow" and "Wow2", "Wow2" gives index 1.
        for (std::size_t i = 0; d.is_string() && i < clips.size() && !found; ++i) {
            if (clips[i]->name() == d.get_ref<const std::string&>()) {
                index = i;
                found = true;
            }
        }
        if (!found) {
            Fail(file, "default", "no clip named " + JsonPreview(d) + " among the clips");
        }
    }
    return std::make_shared<RuntimeAnimatorController>(std::move(defaultName), std::move(clips), index);
}

std::shared_ptr<RuntimeAnimatorController> RuntimeAnimatorController::Load(const std::filesystem::path& path,
                                                                           std::string defaultName) {
    std::string file = Assets::DisplayPath(path);
    return FromJson(anim_detail::ReadFile(path, file, "animator"), std::move(defaultName), file);
}

const AnimationClip* RuntimeAnimatorController::defaultClip() const {
    // The check for an empty list is needed because _default is 0 even then.
    return _clips.empty() ? nullptr : _clips[_default].get();
}

const AnimationClip* RuntimeAnimatorController::FindClip(std::string_view name) const {
    for (const auto& c : _clips) {
        if (c->name() == name) {
            return c.get();
        }
    }
    return nullptr;
}

}  // namespace krovnik::platform
