#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krovnik::platform {

enum class LogLevel { Info, Warning, Error };

// The engine's log. Lines go to stderr unless a capture is installed (tests read them).
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Quiet drops info lines from stderr (headless runs print only what matters).
    static void SetQuiet(bool quiet);
};

struct LogLine {
    LogLevel level;
    std::string message;
};

// Collects every log line while it lives, instead of printing it.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return _lines; }
    std::vector<std::string> errors() const;
    int Count(LogLevel level, std::string_view message) const;
    void Clear() { _lines.clear(); }

private:
    friend class Log;
    std::vector<LogLine> _lines;
    LogCapture* _previous = nullptr;
};

}  // namespace krovnik::platform
