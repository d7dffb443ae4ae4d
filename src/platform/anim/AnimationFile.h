#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace krovnik::platform::anim_detail {

// Reading of animation and animator files; every fault is a ContentError naming `file` and the field.
[[noreturn]] void Fail(const std::string& file, std::string field, std::string problem);
// The whole file as text; `what` names the kind of file when it cannot be read.
std::string ReadFile(const std::filesystem::path& path, const std::string& file, std::string_view what);
// `text` as a JSON object; `expected` says what the object must hold when it is none.
nlohmann::json ParseObject(std::string_view text, const std::string& file, std::string_view expected);

}  // namespace krovnik::platform::anim_detail
