#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace krovnik::platform {

// Arrays and objects nested deeper than this are refused by every reader of the game's JSON: reading, copying
// and printing a value all recurse, and a hostile file must not run them out of stack.
inline constexpr int kMaxJsonNesting = 128;

// The byte offset at which `text` opens an array or object deeper than kMaxJsonNesting, or npos. Strings are
// skipped, and comments too when `comments` is set (as the parser then reads them).
std::size_t JsonTooDeepAt(std::string_view text, bool comments);

// A value as a message shows it: compact JSON cut to about `width` characters. Only what is shown is visited,
// so a huge or deep value costs no more than a small one. Works for every nlohmann::basic_json.
template <class J>
std::string JsonPreview(const J& j, std::size_t width = 40);

namespace json_detail {

template <class J>
void PreviewTo(const J& j, std::string& out, std::size_t limit) {
    if (out.size() > limit) {
        return;
    }
    if (j.is_array() || j.is_object()) {
        out += j.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= limit; ++it) {
            if (!first) {
                out += ',';
            }
            first = false;
            if (j.is_object()) {
                PreviewTo(J(it.key()), out, limit);
                out += ':';
            }
            PreviewTo(*it, out, limit);
        }
        out += j.is_array() ? ']' : '}';
    } else if (j.is_string()) {
        const auto& s = j.template get_ref<const typename J::string_t&>();
        J cut(s.substr(0, limit + 1 - out.size()));
        out += cut.dump(-1, ' ', false, J::error_handler_t::replace);
    } else {
        out += j.dump();
    }
}

}  // namespace json_detail

template <class J>
std::string JsonPreview(const J& j, std::size_t width) {
    std::string out;
    json_detail::PreviewTo(j, out, width);
    if (out.size() > width) {
        std::size_t cut = width - 3;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) {
            --cut;  // not inside a character of several bytes
        }
        out = out.substr(0, cut) + "...";
    }
    return out;
}

}  // namespace krovnik::platform
