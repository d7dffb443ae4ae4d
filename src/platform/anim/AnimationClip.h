#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krovnik::platform {

class GameObject;

// What a clip does when played past its length: stop (holding the last pose), start over, or hold the last
// pose and keep playing.
enum class WrapMode { Once, Loop, ClampForever };

// Between two keys a curve moves in a straight line, or holds the earlier key's value until the next key.
enum class Interpolation { Linear, Step };

// The values a curve can drive. Rotation is the z angle in degrees; alpha is the colour alpha of the first
// component of the object that AnimatedAlpha knows (a sprite renderer, a UI image).
enum class AnimatedProperty {
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalRotationZ,
    Alpha
};

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
};

// One value over time, on the object at `path` below the animated one ("" is the animated object itself,
// "Panel/Title" a grandchild). Keys are in time order.
struct AnimationCurve {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<Keyframe> keys;

    // Before the first key: its value; after the last: the last value.
    float Evaluate(float time) const;
};

// A key-framed animation, read from JSON (assets/animations/NAME.json, see docs/animation.md) or built in code.
class AnimationClip {
public:
    AnimationClip(std::string name, float length, WrapMode wrapMode, std::vector<AnimationCurve> curves);

    // Throws ContentError naming `file` and the faulty field for a file that is not a valid clip.
    static std::shared_ptr<AnimationClip> FromJson(std::string_view text, std::string defaultName,
                                                   const std::string& file);
    static std::shared_ptr<AnimationClip> Load(const std::filesystem::path& path, std::string defaultName);

    const std::string& name() const { return _name; }
    // Seconds.
    float length() const { return _length; }
    WrapMode wrapMode() const { return _wrapMode; }
    const std::vector<AnimationCurve>& curves() const { return _curves; }

    // The point of the clip that a playing time shows under `mode`.
    float WrapTime(float time, WrapMode mode) const;
    float WrapTime(float time) const { return WrapTime(time, _wrapMode); }
    // Poses `root` and the objects below it as the clip stands at `time` (wrapped by the clip's mode).
    // Curves whose object or alpha target is missing are skipped.
    void SampleAnimation(GameObject& root, float time) const;

private:
    std::string _name;
    float _length;
    WrapMode _wrapMode;
    std::vector<AnimationCurve> _curves;
};

}  // namespace krovnik::platform
