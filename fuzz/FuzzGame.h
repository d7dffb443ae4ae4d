#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace krovnik::fuzz {

// A headless game with every component registered, made once for the whole run: the data folder is a scratch
// folder, and nothing is drawn or heard.
void StartGame();

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace krovnik::fuzz
