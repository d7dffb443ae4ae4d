/*
 * Reads animation clips from JSON, evaluates their curves and applies them to a hierarchy of
 * objects. Load reads the text and passes it to FromJson, which checks the fields and has
 * ReadCurve split vector properties into single-number curves; bad input ends in a ContentError
 * from Fail naming file and field. For playback, WrapTime maps a time into the clip, Evaluate
 * gives a curve's value there, and FindTarget and Write deliver it. The anim_detail helpers are
 * also used by Animation.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/anim/AnimatedAlpha.h"
#include "platform/anim/AnimationFile.h"
#include "platform/anim/CurveTarget.h"
#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Transform.h"

namespace krovnik::platform {

using Json = nlohmann::json;

namespace anim_detail {

// Walks down one path segment per round: "a/b" looks up "a", then "b" below it. An empty path
// means the root itself, and a missing child ends the walk with nullptr.
GameObject* FindTarget(GameObject& root, std::string_view path) {
    Transform* t = &root.transform();
    while (!path.empty() && t != nullptr) {
        std::size_t slash = path.find('/');
        t = t->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return t != nullptr ? &t->gameObject() : nullptr;
}

bool Read(GameObject& target, AnimatedProperty property, float& value) {
    Transform& t = target.transform();
    switch (property) {
        case AnimatedProperty::LocalPositionX:
            value = t.localPosition().x;
            return true;
        case AnimatedProperty::LocalPositionY:
            value = t.localPosition().y;
            return true;
        case AnimatedProperty::LocalPositionZ:
            value = t.localPosition().z;
            return true;
        case AnimatedProperty::LocalScaleX:
            value = t.localScale().x;
            return true;
        case AnimatedProperty::LocalScaleY:
            value = t.localScale().y;
            return true;
        case AnimatedProperty::LocalScaleZ:
            value = t.localScale().z;
            return true;
        case AnimatedProperty::LocalRotationZ:
            value = t.localEulerAngles().z;
            return true;
        // Alpha can fail, unlike the transform properties: it needs a component type registered
        // with AnimatedAlpha.
        case AnimatedProperty::Alpha:
            return AnimatedAlpha::Get(target, value);
    }
    return false;
}

bool Write(GameObject& target, AnimatedProperty property, float value) {
    Transform& t = target.transform();
    // The setters take whole vectors, so the current ones are fetched and a single axis is
    // replaced; the other axes keep their values.
    Vector3 p = t.localPosition();
    Vector3 s = t.localScale();
    switch (property) {
        case AnimatedProperty::LocalPositionX:
            p.x = value;
            break;
        case AnimatedProperty::LocalPositionY:
            p.y = value;
            break;
        case AnimatedProperty::LocalPositionZ:
            p.z = value;
            break;
        case AnimatedProperty::LocalScaleX:
            s.x = value;
            break;
        case AnimatedProperty::LocalScaleY:
            s.y = value;
            break;
        case AnimatedProperty::LocalScaleZ:
            s.z = value;
            break;
        case AnimatedProperty::LocalRotationZ: {
            Vector3 e = t.localEulerAngles();
            t.SetLocalEulerAngles({e.x, e.y, value});
            return true;
        }
        case AnimatedProperty::Alpha:
            return AnimatedAlpha::Set(target, value);
    }
    // Relies on the enumerators' order, with the three positions before the scales. Rotation and
    // alpha have returned already, so what remains is a position or a scale.
    if (property <= AnimatedProperty::LocalPositionZ) {
        t.SetLocalPosition(p);
    } else {
        t.SetLocalScale(s);
    }
    return true;
}

// Does not return. Callers count on that: ReadCurve, for example, uses its property pointer right
// after the null check that calls this.
void Fail(const std::string& file, std::string field, std::string problem) {
    ContentLocation where;
    where.file = file;
    where.field = std::move(field);
    throw ContentError(where, std::move(problem));
}

// Opens path but reports errors under file, the name meant for display. Binary mode keeps the
// bytes as stored, without newline translation.
std::string ReadFile(const std::filesystem::path& path, const std::string& file, std::string_view what) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(file, "", "cannot read the " + std::string(what) + " file");
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Json ParseObject(std::string_view text, const std::string& file, std::string_view expected) {
    Json j = ParseContentJson(text, file);
    if (!j.is_object()) {
        Fail(file, "", "expected an object with " + std::string(expected));
    }
    return j;
}

}  // namespace anim_detail

namespace {

using anim_detail::Fail;

// Hands the value to the content layer's ReadNumber, with the range and the place in the file
// attached to the reader.
float Number(const Json& j, const std::string& file, const std::string& field, NumberRange range) {
    float v = 0;
    content_detail::ReadNumber(j, v, FieldReader({file, "", "", field}, nullptr, nullptr).Within(range));
    return v;
}

// Maps a property name in the file to its first enumerator and value range. For a vector property
// the following enumerators stand for the other axes.
struct PropertyName {
    std::string_view name;
    AnimatedProperty first;
    // Code tests this just for zero or not; whether a vector curve has 2 or 3 parts comes from its
    // first key.
    int components;  // 0: a single number
    NumberRange values;
};

// Reaches below zero so that mirroring scales are accepted.
constexpr NumberRange kScales{-kLengths.max, kLengths.max};

constexpr PropertyName kProperties[] = {
    {"localPosition", AnimatedProperty::LocalPositionX, 3, kPositions},
    {"localPosition.x", AnimatedProperty::LocalPositionX, 0, kPositions},
    {"localPosition.y", AnimatedProperty::LocalPositionY, 0, kPositions},
    {"localPosition.z", AnimatedProperty::LocalPositionZ, 0, kPositions},
    {"localScale", AnimatedProperty::LocalScaleX, 3, kScales},
    {"localScale.x", AnimatedProperty::LocalScaleX, 0, kScales},
    {"localScale.y", AnimatedProperty::LocalScaleY, 0, kScales},
    {"localScale.z", AnimatedProperty::LocalScaleZ, 0, kScales},
    {"localRotation.z", AnimatedProperty::LocalRotationZ, 0, kAnyNumber},
    {"alpha", AnimatedProperty::Alpha, 0, kFractions},
};

// One curve entry of the file; a vector property becomes one curve per component.
void ReadCurve(const Json& j, const std::string& file, const std::string& at, std::vector<AnimationCurve>& out) {
    if (!j.is_object()) {
        Fail(file, at, "expected an object with \"property\" and \"keys\"");
    }
    // Unknown fields are errors, so a misspelt "interpolation" is reported instead of silently
    // leaving the default in force.
    for (const auto& [key, value] : j.items()) {
        if (key != "path" && key != "property" && key != "interpolation" && key != "keys") {
            Fail(file, at + "." + key, "unknown field");
        }
    }
    AnimationCurve curve;
    if (j.contains("path")) {
        if (!j["path"].is_string()) {
            Fail(file, at + ".path", "expected a string, got " + JsonPreview(j["path"]));
        }
        curve.path = j["path"].get<std::string>();
    }
    if (!j.contains("property") || !j["property"].is_string()) {
        Fail(file, at + ".property", "expected a property name");
    }
    const std::string& propertyName = j["property"].get_ref<const std::string&>();
    const PropertyName* property = nullptr;
    std::string names;
    // Goes through the whole table even after a match, because the same loop collects the names
    // for the error message.
    for (const PropertyName& p : kProperties) {
        if (p.name == propertyName) {
            property = &p;
        }
        names += names.empty() ? "" : ", ";
        names += p.name;
    }
    if (property == nullptr) {
        Fail(file, at + ".property", "unknown property \"" + propertyName + "\" (one of " + names + ")");
    }
    // Without this field the curve keeps the default interpolation of AnimationCurve.
    if (j.contains("interpolation")) {
        const Json& i = j["interpolation"];
        if (i == "Linear") {
            curve.interpolation = Interpolation::Linear;
        } else if (i == "Step") {
            curve.interpolation = Interpolation::Step;
        } else {
            Fail(file, at + ".interpolation", "expected \"Linear\" or \"Step\", got " + JsonPreview(i));
        }
    }
    // Rejecting empty arrays here lets keys[0] below, and keys.back() in FromJson, be used without
    // further checks.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty()) {
        Fail(file, at + ".keys", "expected a non-empty array of [time, value]");
    }
    const Json& keys = j["keys"];
    // Vector keys may have 2 ([x, y]) or 3 numbers; the first key decides for the whole curve.
    std::size_t width = 1;
    if (property->components > 0) {
        const Json& first = keys[0];
        // A first key of [0, [1, 2]] gives width 2. One that is not a [time, array] pair gives 0
        // and is refused by the next check.
        width = first.is_array() && first.size() == 2 && first[1].is_array() ? first[1].size() : 0;
        if (width < 2 || width > 3) {
            Fail(file, at + ".keys[0]", "expected [time, [x, y]] or [time, [x, y, z]]");
        }
    }
    // The copies share path and interpolation; just their property and keys differ.
    std::vector<AnimationCurve> parts(width, curve);
    for (std::size_t c = 0; c < width; ++c) {
        // Needs the X, Y and Z enumerators to be consecutive. A "localScale" curve of width 2
        // yields LocalScaleX and LocalScaleY, and z is left unanimated.
        parts[c].property = static_cast<AnimatedProperty>(static_cast<int>(property->first) + static_cast<int>(c));
    }
    float previous = 0.0f;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        std::string keyAt = at + ".keys[" + std::to_string(k) + "]";
        const Json& key = keys[k];
        if (!key.is_array() || key.size() != 2) {
            Fail(file, keyAt, "expected [time, value], got " + JsonPreview(key));
        }
        float time = Number(key[0], file, keyAt, kSeconds);
        // Equal times are allowed and make a jump: keys [1, 5] and [1, 9] approach 5 and then
        // continue from 9. Evaluate needs this order for its binary search.
        if (time < 0.0f || (k > 0 && time < previous)) {
            Fail(file, keyAt, "key times must start at 0 or later and must not go back");
        }
        previous = time;
        if (property->components == 0) {
            parts[0].keys.push_back({time, Number(key[1], file, keyAt, property->values)});
            continue;
        }
        // Later keys must have the width of the first one, or the parts would end up with
        // different numbers of keys.
        if (!key[1].is_array() || key[1].size() != width) {
            Fail(file, keyAt, "expected " + std::to_string(width) + " numbers, got " + JsonPreview(key[1]));
        }
        for (std::size_t c = 0; c < width; ++c) {
            parts[c].keys.push_back({time, Number(key[1][c], file, keyAt, property->values)});
        }
    }
    for (AnimationCurve& part : parts) {
        out.push_back(std::move(part));
    }
}

}  // namespace

// Holds the first value before the first key and the last value after the last key, and gives 0
// for a curve without keys. Keys must be sorted by time.
float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) {
        return 0.0f;
    }
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Finds the first key later than time. The two checks above ensure that it exists and has a
    // predecessor. With several keys at the same time, the predecessor is the last of them, so a
    // jump takes effect exactly at its time.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *std::prev(next);
    const Keyframe& b = *next;
    if (interpolation == Interpolation::Step) {
        return a.value;
    }
    // The divisor is above 0, since a.time <= time < b.time. Keys (1, 10) and (3, 20) at time 1.5
    // give u = 0.25 and the value 12.5.
    float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

// A negative length becomes 0, which makes WrapTime answer 0 for every time.
AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode, std::vector<AnimationCurve> curves)
    : _name(std::move(name)), _length(std::max(0.0f, length)), _wrapMode(wrapMode), _curves(std::move(curves)) {}

// Checks and converts the whole text before a clip is made, so a faulty file throws and yields no
// partial clip. A "name" in the file wins over defaultName, and a missing "wrapMode" means Once.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(std::string_view text, std::string defaultName,
                                                       const std::string& file) {
    Json j = anim_detail::ParseObject(text, file, "\"curves\"");
    for (const auto& [key, value] : j.items()) {
        if (key != "name" && key != "length" && key != "wrapMode" && key != "curves") {
            Fail(file, key, "unknown field");
        }
    }
    std::string name = std::move(defaultName);
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get_ref<const std::string&>().empty()) {
            Fail(file, "name", "expected a non-empty string, got " + JsonPreview(j["name"]));
        }
        name = j["name"].get<std::string>();
    }
    WrapMode wrap = WrapMode::Once;
    if (j.contains("wrapMode")) {
        const Json& w = j["wrapMode"];
        if (w == "Once") {
            wrap = WrapMode::Once;
        } else if (w == "Loop") {
            wrap = WrapMode::Loop;
        } else if (w == "ClampForever") {
            wrap = WrapMode::ClampForever;
        } else {
            Fail(file, "wrapMode", "expected \"Once\", \"Loop\" or \"ClampForever\", got " + JsonPreview(w));
        }
    }
    if (!j.contains("curves") || !j["curves"].is_array()) {
        Fail(file, "curves", "expected an array of curves");
    }
    std::vector<AnimationCurve> curves;
    for (std::size_t i = 0; i < j["curves"].size(); ++i) {
        ReadCurve(j["curves"][i], file, "curves[" + std::to_string(i) + "]", curves);
    }
    // By default the clip lasts until its latest key: curves ending at 0.5 and 1.2 give 1.2. An
    // empty array of curves is accepted and gives 0.
    float length = 0.0f;
    for (const AnimationCurve& c : curves) {
        length = std::max(length, c.keys.back().time);
    }
    // A given length replaces the derived one, even when shorter; keys beyond it are then not
    // reached, because WrapTime keeps times within the length.
    if (j.contains("length")) {
        length = Number(j["length"], file, "length", kSeconds);
    }
    return std::make_shared<AnimationClip>(std::move(name), length, wrap, std::move(curves));
}

// The display path is made first so that reading and parsing errors name the file in the same way.
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::filesystem::path& path, std::string defaultName) {
    std::string file = Assets::DisplayPath(path);
    return FromJson(anim_detail::ReadFile(path, file, "animation"), std::move(defaultName), file);
}

// Maps a playing time into the clip. With length 2, time 5 becomes 1 in Loop mode and 2 in the
// others. Once and ClampForever agree here; they part in Animation::LateUpdate, which disables
// finished Once states.
float AnimationClip::WrapTime(float time, WrapMode mode) const {
    // Negative, infinite and NaN times fall back to the start, so that curves get a finite time to
    // evaluate.
    if (!std::isfinite(time) || time <= 0.0f) {
        return 0.0f;
    }
    // A loop of length 0 goes to the clamp below, as fmod by 0 would give NaN. At an exact
    // multiple of the length the result is 0, the start of the next round.
    if (mode == WrapMode::Loop && _length > 0.0f) {
        return std::fmod(time, _length);
    }
    return std::min(time, _length);
}

// Applies the pose at full strength, without states or weights. Curves whose path leads to no
// object are skipped, and the others still apply.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    float t = WrapTime(time);
    for (const AnimationCurve& curve : _curves) {
        if (GameObject* target = anim_detail::FindTarget(root, curve.path)) {
            anim_detail::Write(*target, curve.property, curve.Evaluate(t));
        }
    }
}

}  // namespace krovnik::platform
