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

// A firmware reads a number up to an "e": the words of generated G-code
// never use the exponent form, and read back as the value.
TEST(FormatGCodeNumber, NeverWritesAnExponent) {
    const float tiny[] = {0.00005f, -0.0000123f, 1e-12f, 9.99e-5f};
    for (float value : tiny) {
        std::string text = FormatGCodeNumber(value);
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        EXPECT_NEAR(std::stod(text), value, std::fabs(value) * 1e-6) << text;
    }
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{1e-20f, "0"},   {-1e-30f, "0"},     {0, "0"},          {12.3456789f, "12.3457"},
                          {0.4f, "0.4"},   {1500, "1500"},     {2500000, "2500000"}};
    for (const Case& c : cases) EXPECT_EQ(FormatGCodeNumber(c.value), c.text) << c.value;
}
