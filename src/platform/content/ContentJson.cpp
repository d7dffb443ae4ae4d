/*
 * Parses the text of a content file, turning the parser's exceptions into ContentError. Nesting is
 * checked before parsing starts, and FailAt converts a byte offset into a line and column.
 */
#include "platform/content/ContentJson.h"

#include <algorithm>

#include "platform/content/ContentError.h"
#include "platform/core/JsonText.h"

namespace krovnik::platform {

namespace {

[[noreturn]] void FailAt(std::string_view text, std::size_t offset, const std::string& file,
                         const std::string& detail) {
    // The offset can lie past the last character when the text ends too early.
    std::size_t end = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    throw ContentError({file, "", "", ""}, "bad JSON at line " + std::to_string(line) + ", column " +
                                               std::to_string(end - lineStart + 1) + ": " + detail);
}

}  // namespace

Json ParseContentJson(std::string_view text, const std::string& file) {
    if (std::size_t deep = JsonTooDeepAt(text, true); deep != std::string_view::npos) {
        FailAt(text, deep, file, "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    try {
        return Json::parse(text.begin(), text.end(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        // The parser's message carries its own position, which is cut off because FailAt writes
        // one. A message without these markers is kept whole.
        std::string detail = e.what();
        if (std::size_t at = detail.find("column "); at != std::string::npos) {
            if (std::size_t colon = detail.find(": ", at); colon != std::string::npos) {
                detail = detail.substr(colon + 2);
            }
        }
        // The parser counts bytes from 1 and FailAt from 0; subtracting from an unsigned 0 would
        // wrap round.
        FailAt(text, e.byte == 0 ? 0 : e.byte - 1, file, detail);
    } catch (const Json::exception& e) {
        // A number too large for a double ("1e999") is no parse error to the parser, and has no position.
        std::string detail = e.what();
        // Drops the library's bracketed exception id.
        if (std::size_t end = detail.find("] "); end != std::string::npos) {
            detail = detail.substr(end + 2);
        }
        throw ContentError({file, "", "", ""}, "bad JSON: " + detail);
    }
}

}  // namespace krovnik::platform
