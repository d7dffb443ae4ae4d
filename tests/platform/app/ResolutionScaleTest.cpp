#include "platform/app/ResolutionScale.h"

#include <gtest/gtest.h>

#include <vector>

using namespace krovnik::platform;

namespace {

// Feeds `windows` decision windows of frames `ms` apart; returns the scale after each.
std::vector<float> Feed(ResolutionScale& s, float ms, int windows) {
    std::vector<float> out;
    for (int w = 0; w < windows; ++w) {
        for (std::size_t i = 0; i < ResolutionScale::kWindow; ++i) {
            s.AddFrame(ms);
        }
        out.push_back(s.scale());
    }
    return out;
}

}  // namespace

TEST(ResolutionScaleTest, CeilingIsTheDeviceRatioHeldToTheLongSideAndNeverUnderOne) {
    struct Case {
        float ratio, width, height, want;
    };
    for (const Case& c : std::vector<Case>{
             {3.0f, 844, 390, 3.0f},      // 2532 px wide: under the cap
             {2.625f, 915, 412, 2.625f},  // 2402
             {2.0f, 1024, 768, 2.0f},     // 2048
             {3.0f, 390, 844, 3.0f},      // portrait: the long side is the height
             {3.0f, 1280, 800, 2.0f},     // 3840 would pass the cap: 2560 / 1280
             {2.0f, 3840, 2160, 1.0f},    // a view larger than the cap keeps one pixel per CSS pixel
             {0.5f, 800, 600, 1.0f},      // a zoomed-out desktop page
             {0.0f, 800, 600, 1.0f},      // no ratio known
             {2.0f, 0, 0, 2.0f},          // no size known yet
         }) {
        EXPECT_FLOAT_EQ(ResolutionScale::Ceiling(c.ratio, c.width, c.height), c.want)
            << c.ratio << " at " << c.width << "x" << c.height;
    }
}

TEST(ResolutionScaleTest, SlowFramesStepDownToOneAndGoodFramesComeBackUp) {
    ResolutionScale s;
    s.SetCeiling(3.0f);
    EXPECT_FLOAT_EQ(s.scale(), 3.0f);
    // 30 fps: one step a window, down to the CSS size and no further.
    std::vector<float> down = Feed(s, 33.3f, 7);
    std::vector<float> want{2.4f, 1.92f, 1.536f, 1.2288f, 1.0f, 1.0f, 1.0f};
    ASSERT_EQ(down.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(down[i], want[i], 1e-4f) << "window " << i;
    }
    // 60 fps: a step up after each kProbeAfter good windows, back to the ceiling, never past it.
    Feed(s, 16.7f, ResolutionScale::kProbeAfter * 5 + 4);
    EXPECT_FLOAT_EQ(s.scale(), 3.0f);
    EXPECT_EQ(s.stepsDown(), 0);
}

TEST(ResolutionScaleTest, AFailedStepUpWaitsLongerBeforeTheNextTry) {
    ResolutionScale s;
    s.SetCeiling(2.0f);
    Feed(s, 30.0f, 1);  // down to 1.6
    ASSERT_EQ(s.stepsDown(), 1);
    // The device keeps up at 1.6 but not at 2: each try up fails at once.
    auto windowsUntilTry = [&s] {
        int n = 0;
        while (s.stepsDown() == 1) {
            Feed(s, 16.7f, 1);
            ++n;
        }
        Feed(s, 30.0f, 1);  // the try was too slow
        EXPECT_EQ(s.stepsDown(), 1);
        return n;
    };
    EXPECT_EQ(windowsUntilTry(), ResolutionScale::kProbeAfter);
    EXPECT_EQ(windowsUntilTry(), ResolutionScale::kProbeAfter * 2);
    EXPECT_EQ(windowsUntilTry(), ResolutionScale::kProbeAfter * 4);
}

TEST(ResolutionScaleTest, HeldFullOrGapsInTheFramesChangeNothing) {
    ResolutionScale full(true);
    full.SetCeiling(3.0f);
    Feed(full, 50.0f, 10);
    EXPECT_FLOAT_EQ(full.scale(), 3.0f);
    EXPECT_EQ(full.changes(), 0);

    ResolutionScale s;
    s.SetCeiling(3.0f);
    Feed(s, 1000.0f, 10);  // a tab in the background, a long load
    Feed(s, 0.0f, 2);
    EXPECT_FLOAT_EQ(s.scale(), 3.0f);
    // A new ceiling (the phone turned, the window resized) starts again from the top.
    Feed(s, 40.0f, 2);
    ASSERT_LT(s.scale(), 3.0f);
    s.SetCeiling(2.0f);
    EXPECT_FLOAT_EQ(s.scale(), 2.0f);
}
