#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/JobStore.h"
#include "printer/PrintController.h"

namespace {

TEST(JobStore, KeepsEveryLineAsGivenEmptyOnesToo) {
    const std::vector<std::string> lines = {"G1 X1", "", "M105", std::string(300, 'X'), "G1 Y2 ;end"};
    JobStore store(lines);
    ASSERT_EQ(store.Size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(store[i], lines[i]) << i;
    EXPECT_EQ(store.Copy(), lines);
    store.Add("G28");
    EXPECT_EQ(store[5], "G28");
    store.Clear();
    EXPECT_TRUE(store.Empty());
    EXPECT_TRUE(store.Copy().empty());
}

// The compact job holds the lines the job walk takes from a text.
TEST(JobStore, JobOfATextHoldsTheJobLines) {
    const std::string text = ";start\r\nG21\n\nG1 X1 F100\r; only a comment\nM105\0G1 Y1";
    std::string withZero(text.begin(), text.end());
    withZero += std::string("\0G1 Z2\n", 7);
    EXPECT_EQ(PrintController::JobOf(withZero).Copy(), PrintController::JobLines(withZero));
    EXPECT_EQ(PrintController::JobOf(withZero).Copy(),
              (std::vector<std::string>{"G21", "G1 X1 F100", "M105", "G1 Z2"}));
}

}  // namespace
