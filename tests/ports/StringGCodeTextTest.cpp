/*
 * Checks that appended pieces join unchanged in call order and that Clear empties the text.
 */
#include <gtest/gtest.h>

#include "ports/GCodeText.h"

TEST(StringGCodeText, AppendsAndClears) {
    StringGCodeText text;
    text.Append("G1 X1\n");
    text.Append("G1 X2\n");
    EXPECT_EQ(text.Text(), "G1 X1\nG1 X2\n");
    text.Clear();
    EXPECT_EQ(text.Text(), "");
}
