// Jobs printed from their file, read as they are sent: through a noisy line
// (lines asked for again are read back from the file), and with the file
// changed or removed during the print.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "printer/JobFile.h"
#include "printer/JobStore.h"
#include "printer/JobText.h"
#include "printer/WireFormat.h"
#include "support/TempDir.h"

namespace {

// Moves that differ from line to line, between comments and blank lines.
std::string JobFileText(int moves, std::vector<std::string>& commands) {
    std::string text = "; a job\n";
    for (int i = 0; i < moves; ++i) {
        std::string move = "G1 X" + std::to_string(i % 200) + "." + std::to_string(i % 7) + " Y" + std::to_string(i);
        commands.push_back(move);
        text += move + (i % 9 == 0 ? " ; note\r\n" : "\n");
        if (i % 25 == 0) text += "\n;layer\n";
    }
    return text;
}

class FilePrintTest : public ProtocolFixture {
protected:
    // The job of the file, read through a window of windowBytes.
    void StartFileJob(FirmwareSimulator& firmware, std::size_t windowBytes) {
        ConnectTo(firmware);
        JobCheck check;
        JobStore job = JobStore::Reading(std::make_unique<JobFile>(path, "job.gcode"), check, 96, 1.0f, windowBytes);
        ASSERT_EQ(job.Size(), commands.size());
        serial->SendNumbered("M110", -1);
        serial->StartJob(std::move(job));
        for (int i = 0; i < 4; ++i) serial->SendNextLine();
    }

    std::vector<std::string> JobLinesTaken(const FirmwareSimulator& firmware) {
        std::vector<std::string> taken;
        int next = 0;
        for (const AcceptedLine& line : firmware.Accepted()) {
            if (line.number < 0) continue;
            EXPECT_EQ(line.number, next++);
            taken.push_back(line.text);
        }
        return taken;
    }

    TempDir dir;
    std::string path = dir.file("job.gcode");
    std::vector<std::string> commands;
};

TEST_F(FilePrintTest, LinesAskedForAgainAreReadBackFromTheFile) {
    WriteFileBytes(path, JobFileText(600, commands));
    FirmwareSimulator::Options options;
    options.baud = 115200;
    options.corruptShare = 0.05;
    options.seed = 5;
    FirmwareSimulator firmware(options);
    // A window of a few lines: every line asked for again is read from the file.
    ASSERT_NO_FATAL_FAILURE(StartFileJob(firmware, 48));
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 60000));
    EXPECT_EQ(serial->StopReason(), "");
    EXPECT_GT(firmware.ResendRequests(), 0);
    EXPECT_EQ(JobLinesTaken(firmware), commands);
}

// What happens to the file while the job is part sent.
struct FileChange {
    const char* name;
    void (*change)(const std::string& path);
    bool stops;  // else the job goes on to its end
};

void Truncate(const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 100), 0); }
void Append(const std::string& path) { std::ofstream(path, std::ios::app) << "G28\n"; }
void Rewrite(const std::string& path) {
    std::string text = ReadFileBytes(path);
    text[text.size() / 2] = ';';
    WriteFileBytes(path, text);
}
void Remove(const std::string& path) { ASSERT_EQ(::unlink(path.c_str()), 0); }
void Replace(const std::string& path) {
    WriteFileBytes(path + ".new", "G28\n");
    ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
}

class FileChangedDuringThePrint : public FilePrintTest, public testing::WithParamInterface<FileChange> {};

// A file changed under the job stops it with the reason; one removed or
// replaced by another leaves the opened file, which prints whole.
TEST_P(FileChangedDuringThePrint, StopsWithTheReasonOrPrintsWhole) {
    WriteFileBytes(path, JobFileText(300, commands));
    FirmwareSimulator::Options options;
    options.commandMs = 3;
    FirmwareSimulator firmware(options);
    ASSERT_NO_FATAL_FAILURE(StartFileJob(firmware, 64));
    ASSERT_TRUE(firmware.WaitForAccepted(20, 10000));
    GetParam().change(path);
    ASSERT_TRUE(WaitUntil([&] { return !serial->IsPrinting(); }, 30000));
    // The view hears of the stop after the connection has stopped.
    if (GetParam().stops) {
        EXPECT_TRUE(WaitUntil([&] { return !view.StopReasons().empty(); }, 5000));
    }
    std::vector<std::string> taken = JobLinesTaken(firmware);
    if (GetParam().stops) {
        EXPECT_EQ(serial->StopReason(), "job.gcode: the file changed during the print; printing stopped");
        EXPECT_EQ(view.StopReasons(), std::vector<std::string>{serial->StopReason()});
        EXPECT_LT(taken.size(), commands.size());
        EXPECT_EQ(taken, std::vector<std::string>(commands.begin(), commands.begin() + taken.size()));
    } else {
        EXPECT_EQ(serial->StopReason(), "");
        EXPECT_EQ(taken, commands);
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FileChangedDuringThePrint,
                         testing::Values(FileChange{"Truncated", Truncate, true},
                                         FileChange{"Appended", Append, true},
                                         FileChange{"RewrittenInPlace", Rewrite, true},
                                         FileChange{"Removed", Remove, false},
                                         FileChange{"ReplacedByAnother", Replace, false}),
                         [](const testing::TestParamInfo<FileChange>& info) { return info.param.name; });

}  // namespace
