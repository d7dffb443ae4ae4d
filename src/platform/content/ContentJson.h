#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace krovnik::platform {

using Json = nlohmann::json;

// The text of a content file as JSON: comments allowed (designers annotate their files), nesting capped at
// kMaxJsonNesting. A fault is one ContentError naming `file`, with the line and column.
Json ParseContentJson(std::string_view text, const std::string& file);

}  // namespace krovnik::platform
