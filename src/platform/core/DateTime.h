#pragma once

#include <chrono>
#include <optional>

namespace krovnik::platform {

// The current UTC time, which tests can pin to a fixed instant.
class DateTime {
public:
    using TimePoint = std::chrono::sys_seconds;

    static TimePoint UtcNow() {
        return s_override ? *s_override : std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    }
    // Pins UtcNow to `now`; nullopt returns to the system clock.
    static void SetUtcNowOverride(std::optional<TimePoint> now) { s_override = now; }

private:
    static inline std::optional<TimePoint> s_override;
};

}  // namespace krovnik::platform
