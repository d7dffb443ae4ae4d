#include "platform/core/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace krovnik::platform {

namespace {

#if __cpp_lib_to_chars >= 201611L
template <class F>
void Append(std::string& out, F value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}
#else
// Older libc++ (the browser build's) has no floating-point to_chars: the fewest %g digits that read back.
template <class F>
void Append(std::string& out, F value) {
    char buf[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<F>(std::strtod(buf, nullptr)) == value) {
            break;
        }
    }
    out += buf;
}
#endif

}  // namespace

void AppendShortest(std::string& out, double value) {
    Append(out, value);
}

void AppendShortest(std::string& out, float value) {
    Append(out, value);
}

}  // namespace krovnik::platform
