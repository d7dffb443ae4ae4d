/*
 * Scans JSON text once, without recursion, counting open brackets so that nesting can be refused
 * before parsing. With the limit at 128, the 129th open bracket returns its offset.
 */
#include "platform/core/JsonText.h"

namespace krovnik::platform {

std::size_t JsonTooDeepAt(std::string_view text, bool comments) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // An escaped quote must not end the string.
                if (text[i] == '\\') {
                    ++i;
                }
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
                ++i;
            }
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            // Lands on the closing slash, which the loop's ++i then passes.
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonNesting) {
                return i;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers must not take depth below zero and so allow deeper nesting later.
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace krovnik::platform
