#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gcode/NumberFormat.h"

struct FormatCase {
    float value;
    const char* text;
};

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, WritesTheStandardForm) {
    EXPECT_EQ(FormatNumber(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatNumberTest,
                         testing::Values(FormatCase{1500, "1500"}, FormatCase{0.4f, "0.4"},
                                         FormatCase{12.345678f, "12.3457"}, FormatCase{0, "0"},
                                         FormatCase{-0.4f, "-0.4"}, FormatCase{2.5f, "2.5"},
                                         FormatCase{100, "100"}, FormatCase{1e-5f, "1e-005"},
                                         FormatCase{-1e-5f, "-1e-005"}, FormatCase{1e6f, "1e+006"},
                                         FormatCase{-1e6f, "-1e+006"}, FormatCase{999999, "999999"},
                                         // Rounds up to seven digits, so it takes the exponent form.
                                         FormatCase{999999.5f, "1e+006"},
                                         // The float nearest 0.0001 lies just below it but still
                                         // rounds to it in six digits.
                                         FormatCase{0.0001f, "0.0001"}, FormatCase{0.00009f, "9e-005"},
                                         FormatCase{1.2345e-5f, "1.2345e-005"},
                                         FormatCase{3.0e38f, "3e+038"}, FormatCase{123456.7f, "123457"}));

TEST(FormatNumber, NonFiniteValuesGiveWordsNotGarbage) {
    EXPECT_EQ(FormatNumber(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_NE(FormatNumber(std::nanf("")).find("nan"), std::string::npos);
}
