/*
 * Sends each line either to the innermost living LogCapture or to stderr. Captures form a chain
 * through _previous, so they must be destroyed in the reverse order of their creation.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace krovnik::platform {

namespace {
LogCapture* g_capture = nullptr;
bool g_quiet = false;
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // Comes before the quiet check, so a capture receives info lines even in quiet mode.
    if (g_capture != nullptr) {
        g_capture->_lines.push_back({level, std::string(message)});
        return;
    }
    if (level == LogLevel::Info && g_quiet) {
        return;
    }
    static constexpr const char* kPrefix[] = {"info", "warning", "error"};
    // The prefixes are indexed by LogLevel and must keep its order. The explicit length is needed
    // because a string_view may lack a terminating zero.
    std::fprintf(stderr, "[%s] %.*s\n", kPrefix[static_cast<int>(level)], static_cast<int>(message.size()),
                 message.data());
}

void Log::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

LogCapture::LogCapture() : _previous(g_capture) {
    g_capture = this;
}

LogCapture::~LogCapture() {
    g_capture = _previous;
}

std::vector<std::string> LogCapture::errors() const {
    std::vector<std::string> out;
    for (const auto& l : _lines) {
        if (l.level == LogLevel::Error) {
            out.push_back(l.message);
        }
    }
    return out;
}

int LogCapture::Count(LogLevel level, std::string_view message) const {
    int n = 0;
    for (const auto& l : _lines) {
        if (l.level == level && l.message == message) {
            ++n;
        }
    }
    return n;
}

}  // namespace krovnik::platform
