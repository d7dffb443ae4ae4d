/*
 * Keeps analytics events as rows in the settings database, with their parameters as JSON text, and
 * reads them back for callers and for printing. Reads and writes hold the database mutex and go
 * through its Run with a callback that returns an SQLite result code. Failures are logged, not
 * thrown.
 */
#include "platform/services/Analytics.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/NumberText.h"
#include "platform/services/SettingsDatabase.h"

namespace krovnik::platform {

namespace {

std::string ToJson(const AnalyticsParameters& parameters) {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : parameters) {
        auto& slot = json[name];
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    // The float's own shortest digits, not those of its double widening (0.1f, not 0.100000001).
                    std::string digits;
                    AppendShortest(digits, v);
                    slot = std::strtod(digits.c_str(), nullptr);
                } else {
                    slot = v;
                }
            },
            value);
    }
    // Replace, not throw, on invalid UTF-8 in a caller's text.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Text that is nested too deeply, malformed or not an object gives an empty set. The depth is
// tested before parsing, and the parser is told not to throw.
AnalyticsParameters FromJson(const std::string& text) {
    AnalyticsParameters parameters;
    if (JsonTooDeepAt(text, false) != std::string::npos) {
        return parameters;
    }
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        return parameters;
    }
    for (const auto& [key, value] : json.items()) {
        // Integers are tested before numbers in general, because is_number is true for both: 5
        // comes back as an integer, 5.0 as a double. A stored float therefore returns as a double.
        // Nulls, arrays and nested objects are left out.
        if (value.is_string()) {
            parameters[key] = value.get<std::string>();
        } else if (value.is_boolean()) {
            parameters[key] = value.get<bool>();
        } else if (value.is_number_integer()) {
            parameters[key] = value.get<std::int64_t>();
        } else if (value.is_number()) {
            parameters[key] = value.get<double>();
        }
    }
    return parameters;
}

// A NULL column becomes an empty string. The length comes from SQLite, so text with a zero byte
// inside is not cut short.
std::string Text(sqlite3_stmt* stmt, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : "";
}

std::vector<AnalyticsEvent> ReadEvents(const std::filesystem::path& dir) {
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    std::vector<AnalyticsEvent> events;
    int rc = db.Run(dir, [&](SettingsDatabase& s) {
        // Starting from empty keeps the rows from doubling if the callback is run more than once.
        events.clear();
        sqlite3_stmt* stmt = s.Prepare("SELECT time_ms, name, parameters FROM events ORDER BY id");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        int result;
        while ((result = sqlite3_step(stmt)) == SQLITE_ROW) {
            AnalyticsEvent& e = events.emplace_back();
            e.timeMs = sqlite3_column_int64(stmt, 0);
            e.name = Text(stmt, 1);
            e.parametersJson = Text(stmt, 2);
            e.parameters = FromJson(e.parametersJson);
        }
        sqlite3_reset(stmt);
        return result;
    });
    // The lock is still held, so lastError belongs to this run. Rows read before a failure are
    // still returned.
    if (!SettingsDatabase::IsOk(rc)) {
        Log::Error("Analytics events could not be read: " + db.lastError());
    }
    return events;
}

}  // namespace

bool Analytics::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    std::string json = ToJson(parameters);
    std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    auto& db = SettingsDatabase::Get();
    std::lock_guard lock(db.mutex());
    int rc = db.Run(SettingsDatabase::CurrentDir(), [&](SettingsDatabase& s) {
        sqlite3_stmt* stmt = s.Prepare("INSERT INTO events (time_ms, name, parameters) VALUES (?1, ?2, ?3)");
        if (stmt == nullptr) {
            return s.errorCode();
        }
        sqlite3_bind_int64(stmt, 1, now);
        // An empty view may have a null data pointer, which SQLite would store as NULL, so "" is
        // passed instead. SQLITE_STATIC means the text is not copied; name and json both outlive
        // the step below.
        sqlite3_bind_text(stmt, 2, name.empty() ? "" : name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 3, json.c_str(), static_cast<int>(json.size()), SQLITE_STATIC);
        int result = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return result;
    });
    if (!SettingsDatabase::IsOk(rc)) {
        Log::Error("Analytics event \"" + std::string(name) + "\" was not stored: " + db.lastError());
        return false;
    }
    return true;
}

std::vector<AnalyticsEvent> Analytics::Events() {
    return ReadEvents(SettingsDatabase::CurrentDir());
}

// Gives the time in UTC and cuts the milliseconds off: a timeMs of 1500 prints as
// 1970-01-01T00:00:01Z.
std::string Analytics::Format(const AnalyticsEvent& event) {
    std::time_t seconds = static_cast<std::time_t>(event.timeMs / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return std::string(stamp) + " " + event.name + " " + event.parametersJson;
}

void Analytics::Print(std::ostream& out, const std::filesystem::path& dataDir) {
    std::error_code ec;
    // Without a database file nothing is printed and the database is not opened. A failed check
    // counts as no file.
    if (!std::filesystem::exists(dataDir / SettingsDatabase::kFileName, ec)) {
        return;
    }
    for (const AnalyticsEvent& event : ReadEvents(dataDir)) {
        out << Format(event) << '\n';
    }
}

}  // namespace krovnik::platform
