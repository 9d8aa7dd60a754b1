/*
 * Checks how raw bytes from the printer are cut into reply lines. Chunks go into one
 * ReplyLineSplitter in any division; finished lines come back from Append and the unfinished rest
 * stays in Pending until a later chunk completes it. Noise must be dropped without costing the
 * reply after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/ReplyLineSplitter.h"

namespace {

using Lines = std::vector<std::string>;

// Lines from all chunks are joined in order, so a case need not say which chunk completed which
// line.
Lines Feed(ReplyLineSplitter& splitter, const std::vector<std::string>& chunks) {
    Lines lines;
    for (const std::string& chunk : chunks) {
        ReplyLineSplitter::Result result = splitter.Append(chunk.data(), chunk.size());
        lines.insert(lines.end(), result.lines.begin(), result.lines.end());
    }
    return lines;
}

struct SplitCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> chunks;
    Lines lines;
    std::string pending;
};

class ReplyLinesTest : public testing::TestWithParam<SplitCase> {};

TEST_P(ReplyLinesTest, SplitsAtEveryLineEnd) {
    ReplyLineSplitter splitter;
    EXPECT_EQ(Feed(splitter, GetParam().chunks), GetParam().lines);
    EXPECT_EQ(splitter.Pending(), GetParam().pending);
}

// In SplitOverChunks the carriage return already ends "ok"; the line feed in the next chunk then
// ends an empty line, which is skipped. The byte 0xb0 is kept even without a lead byte before it,
// unlike 0xc0, 0xf5 and 0xff. "C" stands in a literal of its own because "\xb0C" would be read as
// one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyLinesTest,
    testing::Values(
        SplitCase{"LineFeed", {"ok\n"}, {"ok"}, ""},
        SplitCase{"CarriageReturnLineFeed", {"ok\r\n"}, {"ok"}, ""},
        SplitCase{"CarriageReturn", {"ok\r"}, {"ok"}, ""},
        SplitCase{"SplitOverChunks", {"o", "k\r", "\n"}, {"ok"}, ""},
        SplitCase{"NoLineEndYet", {"ok T:2"}, {}, "ok T:2"},
        SplitCase{"SeveralInOneChunk", {"ok\nok T:20.0 /0.0\nResend: 3\r\nok"}, {"ok", "ok T:20.0 /0.0", "Resend: 3"},
                  "ok"},
        SplitCase{"EmptyLinesSkipped", {"\r\n\n\rok\n\n\nstart\r\r"}, {"ok", "start"}, ""},
        // Dropped alone: the rest of the chunk is read.
        SplitCase{"ZeroByteIsDropped", {std::string("ok\nst\0art\n\0ok\n", 14), "\n"}, {"ok", "start", "ok"}, ""},
        SplitCase{"BytesThatCannotBeTextAreDropped", {"\xffo\x03k\x7f\x1b\n\xc0\xf5ok T:20\xb0\n"},
                  {"ok", "ok T:20\xb0"}, ""},
        SplitCase{"UnfinishedUtf8IsKept", {"echo:25\xc2", "\xb0" "C\n"}, {"echo:25\xc2\xb0" "C"}, ""},
        SplitCase{"LineEndInTheNextChunk", {"Resend: 1", "2\n"}, {"Resend: 12"}, ""}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

// The "x" goes along with the control code, and the flag is set even when no character follows in
// the chunk.
TEST(ReplyLines, ControlCodeOneAtTheStartIsDroppedWithTheNextCharacter) {
    ReplyLineSplitter splitter;
    std::string chunk = "\x01xok\n";
    ReplyLineSplitter::Result result = splitter.Append(chunk.data(), chunk.size());
    EXPECT_TRUE(result.controlCharacter);
    EXPECT_EQ(result.lines, Lines{"ok"});

    std::string alone = "\x01";
    result = splitter.Append(alone.data(), alone.size());
    EXPECT_TRUE(result.controlCharacter);
    EXPECT_EQ(splitter.Pending(), "");
}

// A line is handed on as soon as it is full, so the pending text stays below the limit after each
// chunk. Three full lines leave the last 10 characters waiting.
TEST(ReplyLines, EndlessGarbageIsHandedOnInBoundedLines) {
    ReplyLineSplitter splitter;
    std::string garbage(3 * ReplyLineSplitter::MaxLineLength + 10, 'x');
    Lines lines;
    for (std::size_t at = 0; at < garbage.size(); at += 512) {
        std::string chunk = garbage.substr(at, 512);
        ReplyLineSplitter::Result result = splitter.Append(chunk.data(), chunk.size());
        lines.insert(lines.end(), result.lines.begin(), result.lines.end());
        EXPECT_LT(splitter.Pending().size(), ReplyLineSplitter::MaxLineLength);
    }
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) EXPECT_EQ(line.size(), ReplyLineSplitter::MaxLineLength);
    EXPECT_EQ(splitter.Pending().size(), 10u);
}

TEST(ReplyLines, EveryByteValueIsHandledWithoutLosingTheFollowingReply) {
    ReplyLineSplitter splitter;
    std::string noise;
    // The noise holds both line end bytes, so it yields several lines; only the last one matters.
    // Zero is left out here and has its own case above.
    for (int c = 1; c < 256; ++c) noise += static_cast<char>(c);
    Lines lines = Feed(splitter, {noise, "\nok\n"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "ok");
}

}  // namespace
