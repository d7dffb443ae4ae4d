/*
 * Records analytics events through the public calls, then reads them back as typed values and as
 * printed lines. DataDirApp supplies the data folder, and its Restart separates writing from
 * reading, so the round trip covers what was kept and not just what is in memory. Print takes a
 * folder and Format a single event, which lets the text form be checked on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "ServicesTestDir.h"
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/services/PlayerPrefs.h"

using namespace krovnik::platform;
using krovnik::test::DataDirApp;

namespace {

// Wall-clock milliseconds since the epoch, the same unit as an event's timeMs, so two readings can
// bracket the recorded times.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(AnalyticsTest, EventsRoundTripWithTimeAndTypedParameters) {
    DataDirApp data;
    std::int64_t before = NowMs();
    ASSERT_TRUE(Analytics::CustomEvent("level_complete", {{"level", 3}}));
    ASSERT_TRUE(Analytics::CustomEvent("Ads", {{"interstitial", "Impressions"}}));
    ASSERT_TRUE(Analytics::CustomEvent(
        "mixed", {{"f", 0.1f}, {"d", 2.25}, {"yes", true}, {"big", std::int64_t{1} << 40}, {"q", "say \"hi\"\n"}}));
    ASSERT_TRUE(Analytics::CustomEvent("empty"));
    std::int64_t after = NowMs();
    PlayerPrefs::SetInt("level", 1);  // settings and events share the file without touching each other
    data.Restart();

    auto events = Analytics::Events();
    ASSERT_EQ(events.size(), 4u);
    for (const auto& e : events) {
        EXPECT_GE(e.timeMs, before) << e.name;
        EXPECT_LE(e.timeMs, after) << e.name;
    }
    EXPECT_EQ(events[0].name, "level_complete");
    // The int 3 comes back as a 64-bit integer, so the expected value must name that type.
    EXPECT_EQ(events[0].parameters, (AnalyticsParameters{{"level", std::int64_t{3}}}));
    EXPECT_EQ(events[1].parameters, (AnalyticsParameters{{"interstitial", std::string("Impressions")}}));
    // 0.1f must return as the double 0.1, though plain widening would give about 0.1000000015. The
    // shift by 40 needs more than 32 bits, and the quotes and newline need escaping.
    EXPECT_EQ(events[2].parameters, (AnalyticsParameters{{"big", std::int64_t{1} << 40},
                                                         {"d", 2.25},
                                                         {"f", 0.1},
                                                         {"q", std::string("say \"hi\"\n")},
                                                         {"yes", true}}));
    EXPECT_TRUE(events[3].parameters.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
}

TEST(AnalyticsTest, PrintsOneReadableLinePerEvent) {
    DataDirApp data;
    Analytics::CustomEvent("level_complete", {{"level", 3}});
    Analytics::CustomEvent("Banner", {{"game", "Other Game"}});
    std::ostringstream out;
    Analytics::Print(out, data.dir);
    // The pattern must match the entire output, so it also fixes the order of the events and rules
    // out extra lines.
    EXPECT_THAT(out.str(), ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z "
                                                   "level_complete \\{\"level\":3\\}\n"
                                                   "[-0-9T:]+Z Banner \\{\"game\":\"Other Game\"\\}\n"));
    // A fixed time makes the exact text testable. The trailing 123 milliseconds are dropped, and
    // the parameter JSON appears unchanged.
    AnalyticsEvent known;
    known.timeMs = 1798192800123;
    known.name = "level_complete";
    known.parametersJson = "{\"level\":3}";
    EXPECT_EQ(Analytics::Format(known), "2026-12-25T10:00:00Z level_complete {\"level\":3}");

    // Showing the log of an unused folder creates nothing there.
    std::filesystem::path empty = data.dir / "unused";
    std::ostringstream none;
    Analytics::Print(none, empty);
    EXPECT_EQ(none.str(), "");
    EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
