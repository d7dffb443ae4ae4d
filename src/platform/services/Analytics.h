#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace krovnik::platform {

using AnalyticsValue = std::variant<std::string, std::int64_t, float, double, bool>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

// One stored event. Parameters read back hold integers as int64 and other numbers as double.
struct AnalyticsEvent {
    std::int64_t timeMs = 0;  // UTC, milliseconds since 1970
    std::string name;
    AnalyticsParameters parameters;
    std::string parametersJson;
};

// Custom events, appended with their time to the `events` table of the stored settings database
// (see PlayerPrefs for where it lives and how damage is handled).
class Analytics {
public:
    // Stores the event before it returns; false (and an error logged) when it could not be stored.
    static bool CustomEvent(std::string_view name, const AnalyticsParameters& parameters = {});
    // Every stored event, oldest first.
    static std::vector<AnalyticsEvent> Events();
    // `2026-12-22T10:00:00Z level_complete {"level":3}`
    static std::string Format(const AnalyticsEvent& event);
    // Prints the events stored in `dataDir`, one line each; creates nothing when it holds no database.
    static void Print(std::ostream& out, const std::filesystem::path& dataDir);
};

}  // namespace krovnik::platform
