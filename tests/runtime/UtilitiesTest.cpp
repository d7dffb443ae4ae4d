/*
 * Checks the Utilities helpers for hex colours, rounding, linear remapping, 64-bit splitting and
 * event triggers. Where a test walks a table, the failing input is often streamed into the
 * message, as the loop alone would not tell which row broke. Only the event trigger test needs a
 * TestWorld, because the trigger is a component and has to sit on an object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Utilities.h"
#include "support/TestWorld.h"

using namespace krovnik;
using krovnik::platform::Color;
using krovnik::platform::Color32;

namespace {

TEST(UtilitiesTest, ColorToHexIsSixUpperCaseDigits) {
    EXPECT_EQ(Utilities::ColorToHex(Color32{255, 128, 0, 10}), "FF8000");
    // 10 becomes 0A, so each channel keeps its leading zero; 171 is AB. Alpha is left out in both
    // cases.
    EXPECT_EQ(Utilities::ColorToHex(Color32{0, 10, 171, 255}), "000AAB");
}

TEST(UtilitiesTest, HexToColorReadsThreePairs) {
    struct Case {
        const char* hex;
        int r, g, b;
    };
    const Case cases[] = {
        {"ff8000", 255, 128, 0},
        {"FF8000AA", 255, 128, 0},  // the rest is ignored
        {" f0A\tc", 15, 10, 12},    // white space around a pair's digits
    };
    for (const Case& c : cases) {
        Color col = Utilities::HexToColor(c.hex);
        EXPECT_EQ(col, (Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f})) << c.hex;
    }
    // In order: too short, a leading #, letters beyond f, a pair of nothing but blanks, a minus
    // sign inside a pair, and a two-byte character that brings the length to six bytes without
    // adding hex digits.
    for (const char* bad : {"ff80", "#ff8000", "gg0000", "  0000", "ff-100", "ff80\xc3\xa9"}) {
        EXPECT_THROW(Utilities::HexToColor(bad), std::invalid_argument) << bad;
    }
}

TEST(UtilitiesTest, ReduceDecimalsRoundsHalvesToEven) {
    struct Case {
        float value, factor, expected;
    };
    // 0.125 and 0.375 are exact in binary, so times 100 they are true ties: 12.5 goes down to 12
    // and 37.5 up to 38.
    const Case cases[] = {
        {2.5f, 1, 2}, {3.5f, 1, 4}, {-2.5f, 1, -2}, {0.125f, 100, 0.12f}, {0.375f, 100, 0.38f}, {1.23456f, 100, 1.23f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Utilities::ReduceDecimals(c.value, c.factor), c.expected) << c.value;
    }
}

TEST(UtilitiesTest, ScaleNumberIsUnclampedAndUnguarded) {
    EXPECT_FLOAT_EQ(Utilities::ScaleNumber(5, 0, 10, 0, 100), 50);
    // 15 lies 1.5 times the source width from its start, so the result is 1 + 1.5 * (2 - 1) = 2.5,
    // past the target's end.
    EXPECT_FLOAT_EQ(Utilities::ScaleNumber(15, 0, 10, 1, 2), 2.5f);
    EXPECT_FLOAT_EQ(Utilities::ScaleNumber(0, 10, 0, 0, 1), 1);
    // A source range of no width divides by zero: 1/0 gives infinity here, 0/0 gives NaN below.
    EXPECT_TRUE(std::isinf(Utilities::ScaleNumber(2, 1, 1, 0, 1)));
    EXPECT_TRUE(std::isnan(Utilities::ScaleNumber(1, 1, 1, 0, 1)));
}

TEST(UtilitiesTest, SplitAndMergeAreInverses) {
    for (std::uint64_t v :
         {0ull, 1ull, 0xFFFFFFFFull, 0x100000000ull, 0x0123456789ABCDEFull, 0x8000000000000001ull, ~0ull}) {
        std::uint32_t lo = 0;
        std::uint32_t hi = 0;
        Utilities::SplitULong(v, lo, hi);
        EXPECT_EQ(lo, static_cast<std::uint32_t>(v & 0xFFFFFFFFu));
        EXPECT_EQ(hi, static_cast<std::uint32_t>(v >> 32));
        std::uint64_t back = 0;
        Utilities::MergeUInt(lo, hi, back);
        EXPECT_EQ(back, v);
    }
}

TEST(UtilitiesTest, AddEventTriggerAppendsAndRemoveAllEventTriggerEmpties) {
    using krovnik::platform::EventTrigger;
    using krovnik::platform::EventTriggerType;
    krovnik::test::TestWorld world;
    auto* trigger = world.Create("Button")->AddComponent<EventTrigger>();
    std::vector<int> calls;
    Utilities::AddEventTrigger(
        *trigger, [&] { calls.push_back(1); }, EventTriggerType::PointerDown);
    Utilities::AddEventTrigger(
        *trigger, [&] { calls.push_back(2); }, EventTriggerType::PointerDown);
    Utilities::AddEventTrigger(
        *trigger, [&] { calls.push_back(3); }, EventTriggerType::Drag);

    ASSERT_EQ(trigger->Triggers.size(), 3u);
    // The two PointerDown entries stay separate and in the order added, which is why one
    // PointerDown event calls 1 and then 2.
    const EventTriggerType kinds[] = {EventTriggerType::PointerDown, EventTriggerType::PointerDown,
                                      EventTriggerType::Drag};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(trigger->Triggers[i].EventID, kinds[i]);
    }
    trigger->OnPointerEvent(EventTriggerType::PointerDown, {});
    trigger->OnPointerEvent(EventTriggerType::Drag, {});
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));

    Utilities::RemoveAllEventTrigger(*trigger);
    EXPECT_TRUE(trigger->Triggers.empty());
    calls.clear();
    trigger->OnPointerEvent(EventTriggerType::PointerDown, {});
    EXPECT_TRUE(calls.empty());
}

}  // namespace
