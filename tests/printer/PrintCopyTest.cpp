// A print of the G-code text goes from a copy of the text taken at its
// start, in a file without a name in the temporary folder: the text may be
// edited meanwhile, the copy goes with the job, and a copy that cannot be
// written means no print.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "printer/JobSnapshot.h"
#include "printer/PrintControllerFixture.h"
#include "support/TempDir.h"

namespace {

using namespace controller_fixture;
using Strings = std::vector<std::string>;

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// This process's descriptors onto files of folder that have no name any more.
std::vector<int> CopiesOpenIn(const std::string& folder) {
    std::vector<int> open;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        const std::string removed = " (deleted)";
        if (error || target.rfind(folder + "/", 0) != 0 || target.size() < removed.size() ||
            target.compare(target.size() - removed.size(), removed.size(), removed) != 0)
            continue;
        open.push_back(std::stoi(entry.path().filename().string()));
    }
    return open;
}

// With padding, a comment that long after every move.
std::string Moves(int count, Strings& commands, std::size_t padding = 0) {
    std::string text = "; a job\n";
    for (int i = 0; i < count; ++i) {
        commands.push_back("G1 X" + std::to_string(i));
        text += commands.back() + (i % 5 == 0 ? " ; note\n\n" : "\n");
        if (padding > 0) text += ";" + std::string(padding, 'x') + "\n";
    }
    return text;
}

Strings JobLinesTaken(const FirmwareSimulator& firmware) {
    Strings taken;
    for (const AcceptedLine& line : firmware.Accepted())
        if (line.number >= 0) taken.push_back(line.text);
    return taken;
}

class PrintCopyTest : public PrintControllerFixture {
protected:
    PrintCopyTest() : PrintControllerFixture(SlowFirmware()) { controller.temporaryFolder = folder.path(); }

    static FirmwareSimulator::Options SlowFirmware() {
        FirmwareSimulator::Options options = GreetingFirmware();
        options.commandMs = 2;
        return options;
    }

    std::size_t CopiesOpen() { return CopiesOpenIn(folder.path()).size(); }

    TempDir folder;
    Strings commands;
};

TEST_F(PrintCopyTest, EditingTheTextDuringThePrintChangesNothingSent) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append(Moves(150, commands));
    controller.StartPrint();
    EXPECT_EQ(CopiesOpen(), 1u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    ASSERT_TRUE(firmware.WaitForAccepted(20, 10000));
    text.Clear();
    text.Append("G28\nG1 X999\n");
    ASSERT_TRUE(finished.WaitFor(1, 30000));
    EXPECT_EQ(JobLinesTaken(firmware), commands);
    EXPECT_EQ(view.ProgressMaximum(), 150);
    EXPECT_EQ(CopiesOpen(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// The job is read from its copy while it is sent: a copy changed under it
// stops it, with the reason, once the lines sent pass the reading window
// (hence the long comments).  A stopped job keeps its copy (it can be
// continued) until the job goes, here with the connection.
TEST_F(PrintCopyTest, TheJobIsReadFromItsCopy) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append(Moves(150, commands, 1000));
    controller.StartPrint();
    std::vector<int> copies = CopiesOpenIn(folder.path());
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(firmware.WaitForAccepted(10, 10000));
    int writer = open(("/proc/self/fd/" + std::to_string(copies[0])).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "G28\n", 4), 4);
    close(writer);
    ASSERT_TRUE(WaitUntil([&] { return !serial.StopReason().empty(); }, 10000));
    EXPECT_EQ(serial.StopReason(), std::string(kSnapshotName) + ": the file changed during the print; printing stopped");
    EXPECT_LT(JobLinesTaken(firmware).size(), commands.size());
    EXPECT_EQ(CopiesOpen(), 1u);
    controller.ConnectToPrinter(false);
    EXPECT_EQ(CopiesOpen(), 0u);
}

// How a job in flight goes; the firmware is silent, so that it cannot end by
// itself meanwhile.
struct JobEnd {
    const char* name;
    void (*end)(PrintController& controller);
    std::size_t copiesAfter;  // a restart makes a copy of its own
};

class JobEndTest : public PrintCopyTest, public ::testing::WithParamInterface<JobEnd> {};

TEST_P(JobEndTest, TheCopyGoesWithTheJob) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    firmware.SetMute(true);
    text.Append(Moves(40, commands));
    controller.StartPrint();
    ASSERT_EQ(CopiesOpen(), 1u);
    controller.Pause();
    GetParam().end(controller);
    EXPECT_EQ(CopiesOpen(), GetParam().copiesAfter);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, JobEndTest,
    ::testing::Values(JobEnd{"Finished", [](PrintController& controller) { controller.FinishPrint(); }, 0},
                      JobEnd{"Disconnected", [](PrintController& controller) { controller.ConnectToPrinter(false); }, 0},
                      JobEnd{"Restarted", [](PrintController& controller) { controller.Restart(); }, 1}),
    [](const ::testing::TestParamInfo<JobEnd>& info) { return std::string(info.param.name); });

// The connection holds the job: a controller that goes leaves it to its
// end, and the window's teardown (controller, then connection) takes it.
TEST_F(PrintCopyTest, TheCopyGoesWithTheControllerAndItsConnection) {
    auto connection = std::make_unique<RepRapSerial>();
    connection->SetSettings(&settings);
    auto going = std::make_unique<PrintController>(*connection, settings, &text, nullptr, nullptr, nullptr, nullptr);
    going->temporaryFolder = folder.path();
    connection->Connect(settings.m_sPortName, settings.m_iSerialSpeed);
    ASSERT_TRUE(connection->WaitForConnection(5000));
    firmware.SetMute(true);
    text.Append(Moves(40, commands));
    going->StartPrint();
    ASSERT_TRUE(connection->IsPrinting());
    going.reset();
    EXPECT_EQ(CopiesOpen(), 1u);
    connection.reset();
    EXPECT_EQ(CopiesOpen(), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Sets TMPDIR for one test, and puts it back.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const std::string& value) {
        if (const char* before = std::getenv("TMPDIR")) before_ = before;
        setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpdirSetting() {
        if (before_)
            setenv("TMPDIR", before_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::optional<std::string> before_;
};

// Nothing reaches the printer when the copy cannot be written; the folder
// is TMPDIR unless the controller is given one.
TEST_F(PrintCopyTest, ACopyThatCannotBeWrittenMeansAnAlertAndNoPrint) {
    WriteFileBytes(folder.file("plain"), "x");
    const std::string missing = folder.file("missing");
    ASSERT_NO_FATAL_FAILURE(Connect());
    text.Append(Moves(10, commands));
    std::size_t before = firmware.RawLines().size();
    ToggleState print = buttons.Print(), pause = buttons.Pause();
    {
        TmpdirSetting setting(missing);
        controller.temporaryFolder.clear();
        controller.StartPrint();
    }
    controller.temporaryFolder = folder.file("plain");
    controller.StartPrint();
    EXPECT_EQ(alerts.texts,
              (Strings{"The G-code cannot be copied for the print to the temporary folder " + missing +
                           ": No such file or directory\nCannot start printing",
                       "The G-code cannot be copied for the print to the temporary folder " + folder.file("plain") +
                           ": Not a directory\nCannot start printing"}));
    EXPECT_FALSE(serial.IsPrinting());
    EXPECT_EQ(serial.LineCount(), 0u);
    EXPECT_EQ(firmware.RawLines().size(), before);
    EXPECT_EQ(buttons.Print(), print);
    EXPECT_EQ(buttons.Pause(), pause);
    EXPECT_EQ(view.ProgressLabels(), (Strings{"Not printing", "Not printing"}));
}

}  // namespace
