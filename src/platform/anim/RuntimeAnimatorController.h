#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace krovnik::platform {

// The clips an Animator plays, and which one it starts with. Read from assets/animators/NAME.json:
//   { "clips": ["animations/Wow", "animations/Wow2"], "default": "Wow" }   ("default": a clip name; else the first)
class RuntimeAnimatorController {
public:
    RuntimeAnimatorController(std::string name, std::vector<std::shared_ptr<AnimationClip>> clips,
                              std::size_t defaultIndex = 0);

    // Throws ContentError naming `file` for a file that is not a valid controller, or a clip that fails to load.
    static std::shared_ptr<RuntimeAnimatorController> FromJson(std::string_view text, std::string defaultName,
                                                               const std::string& file);
    static std::shared_ptr<RuntimeAnimatorController> Load(const std::filesystem::path& path, std::string defaultName);

    const std::string& name() const { return _name; }
    const std::vector<std::shared_ptr<AnimationClip>>& animationClips() const { return _clips; }
    // nullptr for a controller without clips.
    const AnimationClip* defaultClip() const;
    const AnimationClip* FindClip(std::string_view name) const;

private:
    std::string _name;
    std::vector<std::shared_ptr<AnimationClip>> _clips;
    std::size_t _default;
};

}  // namespace krovnik::platform
