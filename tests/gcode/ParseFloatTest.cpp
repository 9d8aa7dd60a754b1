/*
 * Checks ParseFloat on the number at the start of a text: what it accepts, where it stops, and
 * what it gives for no number or one out of range. A table covers short texts; separate tests
 * build very long ones and look at the sign of zero.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "gcode/ParseFloat.h"

struct ParseCase {
    const char* text;
    // -1 stands for "no number", so a caller cannot tell that result from the text "-1".
    float value;
};

class ParseFloatTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseFloatTest, ReadsTheNumberAtTheStart) {
    EXPECT_EQ(ParseFloat(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

const float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFloatTest,
    testing::Values(ParseCase{"10", 10}, ParseCase{"0.3", 0.3f}, ParseCase{"-150", -150},
                    ParseCase{"+2.5", 2.5f}, ParseCase{"  \t7", 7}, ParseCase{"12abc", 12},
                    ParseCase{".5", 0.5f}, ParseCase{"5.", 5}, ParseCase{"-.25", -0.25f},
                    ParseCase{"1e3", 1000}, ParseCase{"1.5E-2", 0.015f}, ParseCase{"2e+2", 200},
                    // An exponent without digits is not part of the number.
                    ParseCase{"1e", 1}, ParseCase{"1e+", 1}, ParseCase{"3e-x", 3},
                    ParseCase{"4.0.5", 4}, ParseCase{"1500*23", 1500},
                    // No number at all.
                    ParseCase{"", -1}, ParseCase{"-", -1}, ParseCase{"+", -1}, ParseCase{".", -1},
                    ParseCase{"-.", -1}, ParseCase{"e5", -1}, ParseCase{"abc", -1},
                    ParseCase{"inf", -1}, ParseCase{"nan", -1}, ParseCase{"-inf", -1},
                    ParseCase{" ", -1},
                    // Beyond the range of a float or a double.
                    ParseCase{"1e39", inf}, ParseCase{"-1e39", -inf}, ParseCase{"1e999", inf},
                    ParseCase{"-1e999", -inf}, ParseCase{"1e99999999999999999999", inf},
                    ParseCase{"1e-999", 0}, ParseCase{"0.0000001e-400", 0}, ParseCase{"0e999", 0},
                    ParseCase{"3.4028234e38", FLT_MAX}, ParseCase{"1e-50", 0}));

// Size follows from the value, not the digit count: 400 leading zeros before 12 still give 12,
// while 1 with 400 zeros after it is beyond a double.
TEST(ParseFloat, ManyDigitsBeforeThePointOverflowToInfinity) {
    EXPECT_EQ(ParseFloat("1" + std::string(400, '0')), inf);
    EXPECT_EQ(ParseFloat("0." + std::string(400, '0') + "1"), 0);
    EXPECT_EQ(ParseFloat(std::string(400, '0') + "12"), 12);
}

// -0 compares equal to 0, so the table's EXPECT_EQ could not see a lost sign.
TEST(ParseFloat, NegativeZeroKeepsItsSign) {
    EXPECT_TRUE(std::signbit(ParseFloat("-0")));
    EXPECT_TRUE(std::signbit(ParseFloat("-1e-999")));
}
