/*
 * Checks the print offset with and without a raft: a raft size of 1.33 moves a margin of 10, 20 to
 * 11.33, 21.33 and leaves Z at 0.5.
 */
#include <gtest/gtest.h>

#include "settings/PrintOffset.h"
#include "settings/ProcessController.h"

TEST(PrintOffset, IsTheMarginMovedByTheRaftSizeOnXAndYUnderARaft) {
    struct Case {
        bool raft;
        Vector3f expected;
    };
    for (const Case& c : {Case{false, {10, 20, 0.5f}}, Case{true, {10 + 1.33f, 20 + 1.33f, 0.5f}}}) {
        ProcessController s;
        s.PrintMargin = {10, 20, 0.5f};
        s.RaftSize = 1.33f;
        s.RaftEnable = c.raft;
        EXPECT_EQ(PrintOffsetOf(s), c.expected) << (c.raft ? "raft" : "no raft");
    }
}
