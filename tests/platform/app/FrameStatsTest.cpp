#include "platform/app/FrameStats.h"

#include <gtest/gtest.h>

using namespace krovnik::platform;

TEST(FrameStatsTest, OpeningSecondsAreKeptApartFromTheFigures) {
    FrameStats stats;
    // The start-up's first second counts nowhere...
    for (double ms : {900.0, 5.0}) {
        stats.Add(ms / 1000.0, 0.001, 0.25f);
    }
    // ...but a level that opens within it has its own: four quarter-second frames, the worst of them 90 ms.
    FrameStats::MarkOpening();
    for (double ms : {90.0, 5.0, 5.0, 5.0}) {
        stats.Add(ms / 1000.0, 0.001, 0.25f);
    }
    // Then 1..100 ms, each with 1 ms of present.
    for (int ms = 1; ms <= 100; ++ms) {
        stats.Add(ms / 1000.0, 0.001, 1.0f / 60.0f);
        if (ms == 50) {
            // A level opens: this frame and one second of game time after it are left out.
            FrameStats::MarkOpening();
            stats.Add(0.4, 0.001, 0.5f);
            stats.Add(0.2, 0.001, 0.5f);
        }
    }
    EXPECT_EQ(stats.Line(),
              "frame-stats: frames=100 median_ms=50.00 p95_ms=95.00 p99_ms=99.00 max_ms=100.00 over_16.7ms=84 "
              "game_median_ms=49.00 open_max_ms=400.00");
}

TEST(FrameStatsTest, NoFramesGiveZeros) {
    FrameStats stats;
    EXPECT_EQ(stats.Line(),
              "frame-stats: frames=0 median_ms=0.00 p95_ms=0.00 p99_ms=0.00 max_ms=0.00 over_16.7ms=0 "
              "game_median_ms=0.00 open_max_ms=0.00");
}
