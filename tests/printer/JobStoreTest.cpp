#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ports/GCodeText.h"
#include "printer/GCodeTextSource.h"
#include "printer/JobFile.h"
#include "printer/JobLineReader.h"
#include "printer/JobSnapshot.h"
#include "printer/JobStore.h"
#include "printer/JobText.h"
#include "printer/PrintController.h"
#include "printer/WireFormat.h"
#include "support/TempDir.h"

namespace {

using Strings = std::vector<std::string>;

// The job lines of a text as a print took them from the whole text in
// memory: the walk from the line holding character position 2, every line
// that holds a command.
Strings JobLinesOfWholeText(const std::string& text) {
    Strings lines;
    if (text.size() <= 2) return lines;
    ForEachJobLine(text, JobStart(text), [&lines](std::string_view line) {
        if (!CleanCommand(std::string(line)).empty()) lines.emplace_back(line);
    });
    return lines;
}

// Texts with every way a line can end, lines of every kind and a line far
// longer than a small window.
struct TextCase {
    const char* name;
    std::string text;
};

const TextCase kTexts[] = {
    {"CommentsAndBlankLines", ";start\nG28\n\n; layer 1\n  ;indented\nG1 X1 ;move\n  \t\nN5\nM84\n"},
    {"CarriageReturnLineFeeds", "G28\r\nG1 X1\r\n\r\n;c\r\nG1 X2\r\n"},
    {"CarriageReturnsAlone", "G28\rG1 X1\r\rG1 X2"},
    {"ZeroBytes", std::string("G28\nG1 X12\0\0G1 Z5\n", 19)},
    {"NoFinalLineFeed", "G28\nG1 X1 Y2"},
    {"ShortFirstLineSkipped", "a\nG28\nG1 X1\n"},
    {"CarriageReturnLineFeedFirst", "\r\nG28\r\nG1\r\n"},
    {"AtMostTwoCharacters", "G1"},
    {"Empty", ""},
    {"OnlyComments", ";a\n;b\n"},
    {"LineLongerThanTheWindow", "G28\nG1 X1 ;" + std::string(300, 'c') + "\n;" + std::string(200, 'x') +
                                   "\r\nG1 Y" + std::string(90, '2') + "\rM84"},
    {"OldChecksumsAndNumbers", "N1 G28*18\nG1 X10*55\n*5\nN7\n"},
};

Strings SequentialLines(JobStore& job) {
    Strings lines;
    for (std::size_t i = 0; i < job.Size(); ++i) lines.emplace_back(job.Line(i));
    return lines;
}

// The lines the reader gives, with where each starts, against the walk of
// the whole text, for windows from one byte up: a carriage return and its
// line feed fall into different windows too.
TEST(JobLineReader, ReadsTheLinesOfTheWholeTextThroughAnyWindow) {
    std::string text;
    for (const TextCase& c : kTexts) text += c.text + "\n";
    std::vector<std::pair<std::uint64_t, std::string>> walked;
    ForEachJobLine(text, 0, [&](std::string_view line) {
        walked.emplace_back(static_cast<std::uint64_t>(line.data() - text.data()), std::string(line));
    });
    TextViewJobSource source(text);
    for (std::size_t window : {1u, 2u, 3u, 5u, 16u, 64u, 4096u}) {
        SCOPED_TRACE(window);
        JobLineReader reader(source, window);
        std::vector<std::pair<std::uint64_t, std::string>> read;
        std::string_view line;
        std::uint64_t offset = 0;
        while (reader.Next(line, offset)) read.emplace_back(offset, std::string(line));
        EXPECT_EQ(read, walked);

        // Empty lines passed over and counted: the same lines with text, and every line counted.
        JobLineReader skipping(source, window);
        std::vector<std::pair<std::uint64_t, std::string>> notEmpty;
        std::uint64_t skipped = 0;
        while (skipping.NextNotEmpty(line, offset, skipped)) notEmpty.emplace_back(offset, std::string(line));
        std::vector<std::pair<std::uint64_t, std::string>> expected;
        std::copy_if(walked.begin(), walked.end(), std::back_inserter(expected),
                     [](const auto& entry) { return !entry.second.empty(); });
        EXPECT_EQ(notEmpty, expected);
        EXPECT_EQ(skipped + notEmpty.size(), walked.size());
    }
}

class FileJobTest : public ::testing::TestWithParam<TextCase> {
protected:
    TempDir dir;
};

// A job read from its file is the job a print took from the whole text,
// line for line, through windows smaller than its lines; and it holds none
// of the text.
TEST_P(FileJobTest, IsTheJobOfTheWholeText) {
    const std::string& text = GetParam().text;
    const Strings expected = JobLinesOfWholeText(text);
    WriteFileBytes(dir.file("job.gcode"), text);
    for (std::size_t window : {std::size_t{4}, std::size_t{7}, std::size_t{64}, JobLineReader::DefaultWindowBytes}) {
        SCOPED_TRACE(window);
        JobCheck check;
        JobStore job = JobStore::Reading(std::make_unique<JobFile>(dir.file("job.gcode"), "job.gcode"), check, 96,
                                         1.0f, window);
        EXPECT_FALSE(job.HoldsText());
        EXPECT_EQ(check.jobLines, expected.size());
        EXPECT_EQ(SequentialLines(job), expected);
        EXPECT_EQ(job.Copy(), expected);
        // The same checks as on the text in memory.
        EXPECT_EQ(check.tooLong.count, FindLongLines(text, 96).count);
        EXPECT_EQ(check.noCommand.has_value(), FirstNoCommandLine(text).has_value());
    }
    EXPECT_EQ(PrintController::JobLines(text), expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, FileJobTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// A job copied from a text is the job a print took from the whole text, and
// checked the same; the copy leaves no file behind in its folder.
class SnapshotJobTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SnapshotJobTest, IsTheJobOfTheWholeTextReadFromACopy) {
    const std::string& text = GetParam().text;
    TempDir dir;
    StringGCodeText editor;
    editor.Append(text);
    JobSnapshot snapshot = SnapshotJob(GCodeTextSource(editor), dir.path(), 96);
    ASSERT_EQ(snapshot.why, "");
    EXPECT_FALSE(snapshot.job.HoldsText());
    EXPECT_EQ(snapshot.check.jobLines, snapshot.job.Size());
    EXPECT_EQ(SequentialLines(snapshot.job), JobLinesOfWholeText(text));
    EXPECT_EQ(snapshot.check.tooLong.count, FindLongLines(text, 96).count);
    EXPECT_EQ(snapshot.check.noCommand.has_value(), FirstNoCommandLine(text).has_value());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Texts, SnapshotJobTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

std::string NumberedMoves(int count) {
    std::string text = "; moves\n";
    for (int i = 0; i < count; ++i) {
        text += "G1 X" + std::to_string(i) + (i % 3 == 0 ? " ; move " + std::to_string(i) : "") + "\n";
        if (i % 10 == 0) text += "\n;comment\r\n";
    }
    return text;
}

// A line asked for again, before the one read last, is found again by the
// offset of the nearest line before it that has one, and read back from
// the file.
TEST(FileJob, ALineAskedForAgainIsReadBackFromTheFile) {
    TempDir dir;
    const std::string text = NumberedMoves(300);
    const Strings expected = JobLinesOfWholeText(text);
    ASSERT_EQ(expected.size(), 300u);
    WriteFileBytes(dir.file("job.gcode"), text);
    JobCheck check;
    JobStore job = JobStore::Reading(std::make_unique<JobFile>(dir.file("job.gcode"), "job.gcode"), check, 96, 1.0f, 16);
    for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(job.Line(i), expected[i]) << i;
    for (std::size_t i : {197u, 198u, 199u, 200u, 5u, 6u, 130u, 64u, 63u, 0u, 299u, 128u, 129u})
        EXPECT_EQ(job.Line(i), expected[i]) << i;
    EXPECT_THROW(job.Line(300), std::out_of_range);
}

// A file's job keeps one offset in every JobStore::CheckpointLines lines and
// the window; a copied job its lines once, a line feed after each.
TEST(FileJob, HoldsNoTextOnlyOffsetsAndTheWindow) {
    TempDir dir;
    const std::string text = NumberedMoves(20000);
    WriteFileBytes(dir.file("job.gcode"), text);
    JobCheck check;
    JobStore job = JobStore::Reading(std::make_unique<JobFile>(dir.file("job.gcode"), "job.gcode"), check, 96);
    ASSERT_EQ(job.Size(), 20000u);
    job.Line(0);
    std::size_t checkpoints = (20000 + JobStore::CheckpointLines - 1) / JobStore::CheckpointLines;
    EXPECT_FALSE(job.HoldsText());
    EXPECT_EQ(job.HeldBytes(), checkpoints * sizeof(std::uint64_t) + JobLineReader::DefaultWindowBytes);
    EXPECT_LT(job.HeldBytes(), text.size() / 4);

    TextViewJobSource source(text);
    JobStore copied = JobStore::Copying(source, check);
    EXPECT_TRUE(copied.HoldsText());
    EXPECT_EQ(copied.Copy(), job.Copy());
    EXPECT_LE(copied.HeldBytes(), check.jobBytes + check.jobLines + checkpoints * sizeof(std::uint64_t) + 64);
}

TEST(JobStore, ALineWithALineEndIsRefused) {
    JobStore store;
    for (const std::string& line : {std::string("G1\nG2"), std::string("G1\r"), std::string("G1\0", 3)})
        EXPECT_THROW(store.Add(line), std::invalid_argument);
    EXPECT_TRUE(store.Empty());
}

// The G-code text of the window is read in pieces for a print, never whole.
class PieceCountingText : public StringGCodeText {
public:
    std::string Text() const override {
        ++wholeReads;
        return StringGCodeText::Text();
    }
    std::size_t Read(std::size_t offset, char* buffer, std::size_t size) const override {
        largestRead = std::max(largestRead, size);
        return StringGCodeText::Read(offset, buffer, size);
    }
    mutable int wholeReads = 0;
    mutable std::size_t largestRead = 0;
};

TEST(JobStore, ATextIsCheckedAndCopiedInPieces) {
    PieceCountingText text;
    text.Append(NumberedMoves(5000));
    GCodeTextSource source(text);
    JobCheck check = CheckJob(source, 96);
    JobStore job = JobStore::Copying(source, check);
    EXPECT_EQ(job.Copy(), JobLinesOfWholeText(text.Held()));
    EXPECT_EQ(text.wholeReads, 0);
    EXPECT_LE(text.largestRead, JobLineReader::DefaultWindowBytes);
}

// The copy of a text holds none of it: the text is read in pieces once,
// and what it says afterwards is not the job's.
TEST(JobSnapshot, HoldsNoTextAndOutlivesItsChanges) {
    TempDir dir;
    PieceCountingText text;
    text.Append(NumberedMoves(20000));
    const Strings expected = JobLinesOfWholeText(text.Held());
    JobSnapshot snapshot = SnapshotJob(GCodeTextSource(text), dir.path(), 96);
    ASSERT_EQ(snapshot.why, "");
    EXPECT_EQ(text.wholeReads, 0);
    EXPECT_LE(text.largestRead, JobLineReader::DefaultWindowBytes);
    text.Take("G28\nG1 X999\n");
    JobStore& job = snapshot.job;
    ASSERT_EQ(job.Size(), 20000u);
    EXPECT_EQ(job.Line(19999), expected[19999]);
    std::size_t checkpoints = (20000 + JobStore::CheckpointLines - 1) / JobStore::CheckpointLines;
    EXPECT_FALSE(job.HoldsText());
    EXPECT_EQ(job.HeldBytes(), checkpoints * sizeof(std::uint64_t) + JobLineReader::DefaultWindowBytes);
    EXPECT_EQ(job.Copy(), expected);
}

TEST(JobSnapshot, AFolderThatCannotTakeTheCopyIsSaid) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    StringGCodeText text;
    text.Append("G28\nG1 X1\n");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("missing"), "No such file or directory"},
        {dir.file("plain"), "Not a directory"},
    };
    for (const auto& [folder, reason] : cases) {
        JobSnapshot snapshot = SnapshotJob(GCodeTextSource(text), folder, 96);
        EXPECT_EQ(snapshot.why, "The G-code cannot be copied for the print to the temporary folder " + folder + ": " +
                                    reason);
        EXPECT_TRUE(snapshot.job.Empty());
    }
}

// A full disk fails the copy, whichever write meets it.
TEST(JobSnapshot, AFullDiskFailsTheCopy) {
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0) << std::strerror(errno);
    std::string text = NumberedMoves(100);
    EXPECT_EQ(WriteJobText(TextViewJobSource(text), full), std::strerror(ENOSPC));
    close(full);
}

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
