/*
 * Holds the non-template half of field reading: FieldReader's failures and reference lookups, and
 * the readers for float lists, colours and rotations. A reader carries the location, holder,
 * resolver and number range down to each value, so a bad value throws an error that names its
 * place. References go through Defer to the resolver, and the deferred work then calls
 * ResolveObject.
 */
#include "platform/content/Fields.h"

#include <cctype>
#include <cstdio>

#include "platform/core/JsonText.h"

namespace krovnik::platform {

namespace {

// Takes either letter case and returns -1 for anything that is not a hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

}  // namespace

void FieldReader::Expected(std::string_view what, const Json& got) const {
    Fail("expected " + std::string(what) + ", got " + JsonPreview(got));
}

FieldReader FieldReader::Sub(std::string_view suffix) const {
    // The copy keeps the range too, so list elements obey the range of their field.
    FieldReader r = *this;
    r._where.field += suffix;
    return r;
}

void FieldReader::Defer(std::function<void(const FieldReader&)> work) const {
    if (_resolver == nullptr) {
        Fail("references cannot be read here");
    }
    _resolver->Defer(*this, std::move(work));
}

GameObject& FieldReader::ResolveObject(std::string_view path) const {
    // Without a resolver or holder, the lookup fails just like an unknown path.
    GameObject* found = (_resolver != nullptr && _holder != nullptr) ? _resolver->FindObject(*_holder, path) : nullptr;
    if (found == nullptr) {
        Fail("no object at path \"" + std::string(path) + "\"");
    }
    return *found;
}

namespace content_detail {

void OutOfRange(const Json& j, const FieldReader& at) {
    auto shown = [](double d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", d);
        return std::string(buf);
    };
    at.Fail("the number " + JsonPreview(j) + " is out of range (from " + shown(at.range().min) + " to " +
            shown(at.range().max) + ")");
}

// The caller provides room for max floats and presets the optional ones, since entries beyond the
// array's length are left untouched.
std::size_t ReadFloats(const Json& j, float* out, std::size_t min, std::size_t max, const char* what,
                       const FieldReader& at) {
    if (!j.is_array() || j.size() < min || j.size() > max) {
        at.Expected(what, j);
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Checked here so that the message describes the whole expected shape, not just "a
        // number".
        if (!j[i].is_number()) {
            at.Expected(what, j);
        }
        ReadNumber(j[i], out[i], at);
    }
    return j.size();
}

}  // namespace content_detail

void FieldKind<Color>::Read(const Json& j, Color& v, const FieldReader& at) {
    constexpr const char* what = "a colour ([r, g, b], [r, g, b, a] or \"#rrggbb[aa]\")";
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            at.Expected(what, j);
        }
        float ch[4] = {0, 0, 0, 1};
        // Seven characters give three pairs and nine give four. "#ff8000" becomes 1, 128/255
        // (about 0.502) and 0, with alpha left at 1.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = HexDigit(s[1 + i * 2]);
            int lo = HexDigit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) {
                at.Expected(what, j);
            }
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return;
    }
    float f[4] = {0, 0, 0, 1};
    // Channels are held to 0 to 1 whatever range the field declares.
    content_detail::ReadFloats(j, f, 3, 4, what, at.Within(kFractions));
    v = {f[0], f[1], f[2], f[3]};
}

void FieldKind<Quaternion>::Read(const Json& j, Quaternion& v, const FieldReader& at) {
    if (j.is_number()) {
        float z = 0;
        content_detail::ReadNumber(j, z, at);
        v = Quaternion::Euler(0, 0, z);
        return;
    }
    float f[3];
    // The range applies to the degrees as written, before conversion to a quaternion.
    content_detail::ReadFloats(j, f, 3, 3, "an angle in degrees or [x, y, z] in degrees", at);
    v = Quaternion::Euler(f[0], f[1], f[2]);
}

}  // namespace krovnik::platform
