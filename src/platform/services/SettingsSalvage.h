#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace krovnik::platform {

// The settings (key and integer) that can still be read from a damaged settings file and its write-ahead log,
// which are only read. The table is read through SQLite as far as it goes; where that stops, every page that
// still holds settings rows is read on its own, so a damaged header, a cut or an overwritten page loses only
// what it covers. A key is kept only when it is printable text and its value a stored integer.
std::map<std::string, int> SalvageSettings(const std::filesystem::path& file);

}  // namespace krovnik::platform
