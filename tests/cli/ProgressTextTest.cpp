/*
 * Pins the exact wording and rounding of the progress messages by calling the formatting functions
 * directly with fixed numbers. Durations, shares and layer counts are checked in tables that
 * include the awkward inputs: zero totals, no progress yet, negative, not-a-number and huge times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cli/ProgressText.h"

TEST(ProgressText, DurationsReadAsAClock) {
    // Fractions are cut, not rounded: 59.9 gives 0:59. Negative and NaN count as zero. Hours are
    // not split into days, and time is capped at 1e9 seconds, so 1e12 gives 277777:46:40.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},          {0.99, "0:00"},      {59.9, "0:59"},          {61, "1:01"},
        {3599.5, "59:59"},    {3600, "1:00:00"},   {3725, "1:02:05"},       {360000, "100:00:00"},
        {-3, "0:00"},         {NAN, "0:00"},       {1e12, "277777:46:40"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatDuration(seconds), text) << seconds;
}

TEST(ProgressText, ConversionTellsTheLayerOfHowManyAndTheShareDone) {
    // Shares are cut to whole percents: 12 of 57 is 21.05, shown as 21. With a total of 0 both the
    // total and the share are left out.
    EXPECT_EQ(ConversionProgressText("Converting", 1, 50), "Converting: layer 1 of 50, 2 %");
    EXPECT_EQ(ConversionProgressText("Converting", 12, 57), "Converting: layer 12 of 57, 21 %");
    EXPECT_EQ(ConversionProgressText("Converting", 56, 57), "Converting: layer 56 of 57, 98 %");
    EXPECT_EQ(ConversionProgressText("Converting", 57, 57), "Converting: layer 57 of 57, 100 %");
    EXPECT_EQ(ConversionProgressText("Converting", 3, 0), "Converting: layer 3");
}

// The time left is the time so far at the pace so far; the share is never
// rounded up to a whole job.
TEST(ProgressText, PrintTellsLinesShareAndTimes) {
    struct Case {
        std::size_t done, total;
        double elapsed;
        const char* text;
    };
    // For 1200 of 5000 lines in 72 s, the 3800 remaining take 72 * 3800 / 1200 = 228 s, or 3:48.
    // With no line done there is no pace, so no time left is given.
    const Case cases[] = {
        {0, 100, 5, "Printing: 0 / 100 lines, 0 %, 0:05 elapsed"},
        {25, 100, 30, "Printing: 25 / 100 lines, 25 %, 0:30 elapsed, 1:30 left"},
        {1, 3, 10, "Printing: 1 / 3 lines, 33 %, 0:10 elapsed, 0:20 left"},
        {999, 1000, 999, "Printing: 999 / 1000 lines, 99 %, 16:39 elapsed, 0:01 left"},
        {1200, 5000, 72, "Printing: 1200 / 5000 lines, 24 %, 1:12 elapsed, 3:48 left"},
        {10, 100000, 60, "Printing: 10 / 100000 lines, 0 %, 1:00 elapsed, 166:39:00 left"},
        {100, 100, 3725, "Printing: 100 / 100 lines, 100 %, 1:02:05 elapsed, 0:00 left"},
        {0, 0, 0, "Printing: 0 / 0 lines, 0 %, 0:00 elapsed"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintProgressText(c.done, c.total, c.elapsed), c.text) << c.done;
}
