#pragma once

#include <string>

namespace krovnik::platform {

// Appends the shortest text that reads back as the same number (0.1f as "0.1", not "0.100000001").
void AppendShortest(std::string& out, double value);
void AppendShortest(std::string& out, float value);

}  // namespace krovnik::platform
