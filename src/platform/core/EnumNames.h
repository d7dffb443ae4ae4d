#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace krovnik::platform {

// An enum's names, written once beside the enum and used wherever it is read or written by name (scene
// files, traces, recordings):
//   template <> struct EnumNames<BirdType> {
//       static constexpr EnumName<BirdType> table[] = {{"Default", BirdType::Default}, ...};
//   };
// A file format with a spelling of its own keeps its own table of EnumName entries and the same lookups.
template <class E>
struct EnumName {
    std::string_view name;
    E value;
};
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = requires {
    EnumNames<E>::table;
};

// The name of `value` in `table`; `fallback` when it has none.
template <class E>
constexpr std::string_view NameIn(std::span<const EnumName<E>> table, E value, std::string_view fallback = "?") {
    for (const EnumName<E>& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return fallback;
}

// The value named `name` in `table`.
template <class E>
constexpr std::optional<E> ValueIn(std::span<const EnumName<E>> table, std::string_view name) {
    for (const EnumName<E>& entry : table) {
        if (entry.name == name) {
            return entry.value;
        }
    }
    return std::nullopt;
}

template <NamedEnum E>
constexpr std::string_view EnumToName(E value) {
    return NameIn<E>(EnumNames<E>::table, value);
}

template <NamedEnum E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    return ValueIn<E>(EnumNames<E>::table, name);
}

}  // namespace krovnik::platform
