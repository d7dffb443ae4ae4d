#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/content/Assets.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentJson.h"
#include "platform/core/Color.h"
#include "platform/core/EnumNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/JsonText.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector.h"

namespace krovnik::platform {

class FieldReader;

// The numbers a field takes: each number read into it (each coordinate of a vector, each element of a list)
// must be finite and lie from `min` to `max`, else the file is refused. A field that declares no range takes
// kAnyNumber; Describe declares the rest: f("Radius", &CircleCollider2D::Radius).Range(kLengths).
struct NumberRange {
    double min;
    double max;
};
// Far beyond anything a designer sets, near enough that float arithmetic on it stays exact to a few digits.
inline constexpr NumberRange kAnyNumber{-1e5, 1e5};
// World positions: Box2D is exact to about a millimetre this far from the origin.
inline constexpr NumberRange kPositions{-1e4, 1e4};
// Sizes, radii, widths and distances in world units.
inline constexpr NumberRange kLengths{0, 1e3};
inline constexpr NumberRange kSeconds{0, 3600};
// Shares, factors and colour channels.
inline constexpr NumberRange kFractions{0, 1};

// What the file being read offers the field readers: object paths and work deferred until the file is whole.
class ContentResolver {
public:
    virtual ~ContentResolver() = default;
    // The object at `path`: absolute ("/A/B") from the file's root, or relative to `from` (".", "..", "Child").
    // nullptr when there is none.
    virtual GameObject* FindObject(const GameObject& from, std::string_view path) const = 0;
    virtual void Defer(const FieldReader& at, std::function<void(const FieldReader&)> work) = 0;
};

// The place a value is read from and what it may use: its location for messages, the object that holds the
// component, and the file's resolver.
class FieldReader {
public:
    FieldReader(ContentLocation where, GameObject* holder, ContentResolver* resolver)
        : _where(std::move(where)), _holder(holder), _resolver(resolver) {}

    const ContentLocation& where() const { return _where; }
    GameObject* holder() const { return _holder; }
    // The numbers the value may hold.
    const NumberRange& range() const { return _range; }
    FieldReader Within(NumberRange range) const {
        FieldReader r = *this;
        r._range = range;
        return r;
    }

    [[noreturn]] void Fail(std::string problem) const { throw ContentError(_where, std::move(problem)); }
    // "expected WHAT, got VALUE"
    [[noreturn]] void Expected(std::string_view what, const Json& got) const;
    // The reader of a part of this value: Sub("[2]"), Sub(".Template").
    FieldReader Sub(std::string_view suffix) const;

    // Runs `work` once the whole file is read (references to objects and assets).
    void Defer(std::function<void(const FieldReader&)> work) const;
    // The object at `path`, or a failure naming the path.
    GameObject& ResolveObject(std::string_view path) const;

private:
    ContentLocation _where;
    GameObject* _holder;
    ContentResolver* _resolver;
    NumberRange _range = kAnyNumber;
};

// A component's or record's type name for messages (its registered name where there is one).
std::string ContentTypeName(std::type_index type);

// How one kind of field value is read from JSON. Other folders add kinds by specialising it:
//   template <> struct FieldKind<Sprite2> { static void Read(const Json& j, Sprite2& v, const FieldReader& r); };
template <class V>
struct FieldKind;

template <class T>
class Fields;

// Designer-set fields are PascalCase. Files written before the engine's fields were renamed spell them with a
// lower-case first letter ("sortingOrder"); for one release such a name still finds the field that differs
// only in that letter ("SortingOrder"). An exact spelling always wins.
inline bool IsFormerFieldName(std::string_view written, std::string_view field) {
    return !written.empty() && written.size() == field.size() && written[0] >= 'a' && written[0] <= 'z' &&
           field[0] == written[0] - 'a' + 'A' && written.substr(1) == field.substr(1);
}

template <class T>
concept Describable = requires(Fields<T>& f) {
    T::Describe(f);
};

// The designer-set fields of a type, filled once by its `static void Describe(Fields<T>&)`.
template <class T>
class Fields {
public:
    using ReadFn = std::function<void(T& obj, const Json& value, const FieldReader& at)>;
    struct Entry {
        std::string name;
        ReadFn read;
        NumberRange range = kAnyNumber;

        Entry& Range(NumberRange r) {
            range = r;
            return *this;
        }
        Entry& Range(double min, double max) { return Range(NumberRange{min, max}); }
        void Read(T& obj, const Json& value, const FieldReader& at) const { read(obj, value, at.Within(range)); }
    };

    template <class C, class M>
    requires std::is_base_of_v<C, T> Entry& operator()(std::string name, M C::*member) {
        _entries.push_back({std::move(name), [member](T& obj, const Json& value, const FieldReader& at) {
                                FieldKind<M>::Read(value, static_cast<C&>(obj).*member, at);
                            }});
        return _entries.back();
    }

    // A component that T cannot work without, on T's own object: a file that leaves it out is refused when it
    // loads (rather than a null pointer when T first uses it).
    struct Need {
        std::type_index type;
        bool (*present)(const GameObject& obj);
    };
    template <class C>
    void Requires() {
        _needs.push_back({typeid(C), [](const GameObject& obj) { return obj.GetComponent<C>() != nullptr; }});
    }
    const std::vector<Need>& needs() const { return _needs; }

    const std::vector<Entry>& entries() const { return _entries; }
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : _entries) {
            if (e.name == name) {
                return &e;
            }
        }
        for (const Entry& e : _entries) {
            if (IsFormerFieldName(name, e.name)) {
                return &e;
            }
        }
        return nullptr;
    }

    // The table of T (empty for a type without Describe).
    static const Fields& Of() {
        static const Fields table = [] {
            Fields f;
            if constexpr (Describable<T>) {
                T::Describe(f);
            }
            return f;
        }();
        return table;
    }

private:
    std::vector<Entry> _entries;
    std::vector<Need> _needs;
};

namespace content_detail {

// "the number 1e+38 is out of range (from 0 to 1000)"
[[noreturn]] void OutOfRange(const Json& j, const FieldReader& at);

template <class N>
void ReadNumber(const Json& j, N& v, const FieldReader& at) {
    const NumberRange& range = at.range();
    if constexpr (std::is_integral_v<N>) {
        if (!j.is_number_integer()) {
            at.Expected("an integer", j);
        }
        bool in = j.is_number_unsigned() ? static_cast<double>(j.template get<std::uint64_t>()) <= range.max
                                         : static_cast<double>(j.template get<std::int64_t>()) >= range.min &&
                                               static_cast<double>(j.template get<std::int64_t>()) <= range.max;
        // The range may reach past the type's own (a bool-sized enum, a short).
        in = in &&
             (j.is_number_unsigned()
                  ? j.template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<N>::max())
                  : j.template get<std::int64_t>() >= static_cast<std::int64_t>(std::numeric_limits<N>::min()) &&
                        j.template get<std::int64_t>() <= static_cast<std::int64_t>(std::numeric_limits<N>::max()));
        if (!in) {
            OutOfRange(j, at);
        }
        v = j.is_number_unsigned() ? static_cast<N>(j.template get<std::uint64_t>())
                                   : static_cast<N>(j.template get<std::int64_t>());
    } else {
        if (!j.is_number()) {
            at.Expected("a number", j);
        }
        double d = j.template get<double>();
        if (!(d >= range.min && d <= range.max)) {
            OutOfRange(j, at);
        }
        v = static_cast<N>(d);
    }
}

// Reads [a, b, ...] with between `min` and `max` numbers into `out`; returns how many there were.
std::size_t ReadFloats(const Json& j, float* out, std::size_t min, std::size_t max, const char* what,
                       const FieldReader& at);

template <class T>
constexpr bool IsObjectLike = std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>;

// The object or component `T` at a path.
template <class T>
T* Pick(GameObject& obj, std::string_view path, const FieldReader& at) {
    if constexpr (std::is_same_v<T, GameObject>) {
        return &obj;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return &obj.transform();
    } else {
        T* c = obj.GetComponent<T>();
        if (c == nullptr) {
            at.Fail("the object at \"" + std::string(path) + "\" has no " + ContentTypeName(typeid(T)));
        }
        return c;
    }
}

template <class T, class Slot>
void ReadReference(const Json& j, Slot& slot, const FieldReader& at) {
    if (j.is_null()) {
        slot = nullptr;
        return;
    }
    if (!j.is_string()) {
        at.Expected("an object path", j);
    }
    slot = nullptr;
    at.Defer(
        [&slot, path = j.get<std::string>()](const FieldReader& r) { slot = Pick<T>(r.ResolveObject(path), path, r); });
}

}  // namespace content_detail

template <>
struct FieldKind<bool> {
    static void Read(const Json& j, bool& v, const FieldReader& at) {
        if (!j.is_boolean()) {
            at.Expected("true or false", j);
        }
        v = j.get<bool>();
    }
};

template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct FieldKind<N> {
    static void Read(const Json& j, N& v, const FieldReader& at) { content_detail::ReadNumber(j, v, at); }
};

template <>
struct FieldKind<std::string> {
    static void Read(const Json& j, std::string& v, const FieldReader& at) {
        if (!j.is_string()) {
            at.Expected("a string", j);
        }
        v = j.get<std::string>();
    }
};

// [x, y]
template <>
struct FieldKind<Vector2> {
    static void Read(const Json& j, Vector2& v, const FieldReader& at) {
        float f[2];
        content_detail::ReadFloats(j, f, 2, 2, "[x, y]", at);
        v = {f[0], f[1]};
    }
};

// [x, y] or [x, y, z]
template <>
struct FieldKind<Vector3> {
    static void Read(const Json& j, Vector3& v, const FieldReader& at) {
        float f[3] = {0, 0, 0};
        content_detail::ReadFloats(j, f, 2, 3, "[x, y] or [x, y, z]", at);
        v = {f[0], f[1], f[2]};
    }
};

// [r, g, b], [r, g, b, a] (0 to 1) or "#rrggbb" / "#rrggbbaa"
template <>
struct FieldKind<Color> {
    static void Read(const Json& j, Color& v, const FieldReader& at);
};

// Euler angles in degrees: a number (about z, the 2D case) or [x, y, z].
template <>
struct FieldKind<Quaternion> {
    static void Read(const Json& j, Quaternion& v, const FieldReader& at);
};

// By name (from EnumNames<E>) or by number.
template <class E>
requires std::is_enum_v<E>
struct FieldKind<E> {
    static void Read(const Json& j, E& v, const FieldReader& at) {
        using U = std::underlying_type_t<E>;
        constexpr bool named = NamedEnum<E>;
        if (j.is_number_integer()) {
            U n{};
            content_detail::ReadNumber(j, n, at);
            if constexpr (named) {
                for (const auto& entry : EnumNames<E>::table) {
                    if (static_cast<U>(entry.value) == n) {
                        v = entry.value;
                        return;
                    }
                }
                at.Fail("no value " + JsonPreview(j) + " in this enumeration");
            } else {
                v = static_cast<E>(n);
            }
            return;
        }
        if constexpr (named) {
            if (j.is_string()) {
                if (auto named = EnumFromName<E>(j.get_ref<const std::string&>())) {
                    v = *named;
                    return;
                }
                std::string names;
                for (const auto& entry : EnumNames<E>::table) {
                    names += names.empty() ? "" : ", ";
                    names += entry.name;
                }
                at.Fail("unknown value " + JsonPreview(j) + " (one of " + names + ")");
            }
            at.Expected("a name or a number", j);
        } else {
            at.Expected("a number", j);
        }
    }
};

template <class E>
struct FieldKind<std::vector<E>> {
    static void Read(const Json& j, std::vector<E>& v, const FieldReader& at) {
        if (!j.is_array()) {
            at.Expected("an array", j);
        }
        // Sized first: deferred references point into the elements.
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldReader item = at.Sub("[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<E, bool>) {
                bool b = false;
                FieldKind<bool>::Read(j[i], b, item);
                v[i] = b;
            } else {
                FieldKind<E>::Read(j[i], v[i], item);
            }
        }
    }
};

// A plain value record with its own field table: { "Template": "prefabs/Bird", "Buffer": 3 }. Fields left out
// keep the record's defaults.
template <class R>
requires(Describable<R> && !std::is_base_of_v<Component, R>) struct FieldKind<R> {
    static void Read(const Json& j, R& v, const FieldReader& at) {
        if (!j.is_object()) {
            at.Expected("an object of fields", j);
        }
        const Fields<R>& table = Fields<R>::Of();
        for (const auto& [key, value] : j.items()) {
            FieldReader sub = at.Sub("." + key);
            const auto* entry = table.Find(key);
            if (entry == nullptr) {
                sub.Fail("unknown field");
            }
            entry->Read(v, value, sub);
        }
    }
};

// Object and component references by path, resolved once the file is read. null: no reference.
template <class T>
requires content_detail::IsObjectLike<T>
struct FieldKind<T*> {
    static void Read(const Json& j, T*& v, const FieldReader& at) { content_detail::ReadReference<T>(j, v, at); }
};

template <class T>
requires content_detail::IsObjectLike<T>
struct FieldKind<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, const FieldReader& at) { content_detail::ReadReference<T>(j, v, at); }
};

// Assets by name ("sprites/pig"), through the loader registered for A. null: no asset.
template <class A>
struct FieldKind<std::shared_ptr<A>> {
    static void Read(const Json& j, std::shared_ptr<A>& v, const FieldReader& at) {
        v = nullptr;
        if (j.is_null()) {
            return;
        }
        if (!j.is_string()) {
            at.Expected("an asset name", j);
        }
        at.Defer([&v, name = j.get<std::string>()](const FieldReader& r) {
            try {
                v = Assets::Load<A>(name);
            } catch (const ContentError& e) {
                r.Fail(e.where().file.empty() ? e.problem() : "asset \"" + name + "\": " + e.what());
            }
        });
    }
};

}  // namespace krovnik::platform
