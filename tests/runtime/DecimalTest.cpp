/*
 * Checks a decimal number's text output, equality and refusals with exact values. A value is a
 * whole number of up to 96 bits with a sign and a scale that counts its decimal places, so
 * Decimal(25, 1) is 2.5. Plain ToString keeps the scale, the N formats round and group the digits,
 * and equality looks at the value alone.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "runtime/Decimal.h"

using krovnik::Decimal;

namespace {

TEST(DecimalTest, Formats) {
    struct Case {
        Decimal value;
        std::string general;
        std::string n0;
    };
    const Case cases[] = {
        {Decimal(0), "0", "0"},
        {Decimal(0, 2), "0.00", "0"},
        {Decimal(-5, 3), "-0.005", "0"},  // rounds to zero: no sign
        {Decimal(25, 1), "2.5", "3"},     // halves away from zero
        {Decimal(-25, 1), "-2.5", "-3"},
        {Decimal(-24, 1), "-2.4", "-2"},
        {Decimal(9995, 1), "999.5", "1,000"},
        {Decimal(123456789), "123456789", "123,456,789"},
        {Decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", "-9,223,372,036,854,775,808"},
        {Decimal(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", "18,446,744,073,709,551,615"},
        {Decimal::Parse("-1234.5000"), "-1234.5000", "-1,235"},
        {Decimal::Parse("0.0000000000000000000000000001"), "0.0000000000000000000000000001", "0"},
        {Decimal(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 28), "7.9228162514264337593543950335", "8"},
        {Decimal::MaxValue, "79228162514264337593543950335", "79,228,162,514,264,337,593,543,950,335"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToString(), c.general);
        // Rounding comes before grouping, so a carry can add a digit and with it a separator:
        // 999.5 becomes 1,000.
        EXPECT_EQ(c.value.ToString("N0"), c.n0) << c.general;
    }
    // N2 both shortens and pads: 12.345 rounds its half away from zero to 12.35, and 12 gains two
    // zeros.
    EXPECT_EQ(Decimal(12345, 3).ToString("N2"), "12.35");
    EXPECT_EQ(Decimal(12, 0).ToString("N2"), "12.00");
}

TEST(DecimalTest, EqualityIsByValue) {
    // The left side is 150 with scale 2 and the right side 15 with scale 1. Zero likewise equals
    // zero whatever its scale or sign.
    EXPECT_EQ(Decimal::Parse("1.50"), Decimal(15, 1));
    EXPECT_EQ(Decimal(0, 5), Decimal::Parse("-0"));
    EXPECT_FALSE(Decimal(-15, 1) == Decimal(15, 1));
    EXPECT_FALSE(Decimal::Parse("79228162514264337593543950334") == Decimal::MaxValue);
    EXPECT_EQ(Decimal::Parse("79228162514264337593543950335"), Decimal::MaxValue);
}

TEST(DecimalTest, BadTextAndScalesAreRefused) {
    // The last text has 29 decimal places, one more than the largest scale of 28.
    for (const char* text : {"", "-", "1.2.3", "12a", "#1", " 1", "1e5", "0.00000000000000000000000000001"}) {
        EXPECT_THROW(Decimal::Parse(text), std::invalid_argument) << text;
    }
    // One above MaxValue. The text is well formed, so the error is an overflow and not an invalid
    // argument.
    EXPECT_THROW(Decimal::Parse("79228162514264337593543950336"), std::overflow_error);
    EXPECT_THROW(Decimal(1, 29), std::out_of_range);
    EXPECT_THROW(Decimal(1).ToString("X"), std::invalid_argument);
}

}  // namespace
