/*
 * Saves a short G-code text through SaveResultText and checks the bytes on disk, the returned flag
 * and the alert recorded. The fixture gives each test its own folder, two-line text and alert
 * recorder. Counting the folder's entries after a save shows whether a temporary file was left
 * beside the target. Failures are provoked by a missing folder, a folder standing in the target's
 * place, an injected writer and a device that takes no bytes.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gcode/GCode.h"
#include "ports/GCodeText.h"
#include "support/RecordingAlerts.h"
#include "support/TempDir.h"

namespace {

const char* const creatingError = "Error saving GCode file, error creating file.";
const char* const writingError = "Error saving GCode file, while writing file, is the disk full?.";

class SaveResultTextTest : public testing::Test {
protected:
    SaveResultTextTest() { text.Append("G1 X1\nG1 X2\n"); }

    // Counts folders as well as files but does not descend, so a target folder with another folder
    // inside it still counts as one entry.
    std::size_t FilesInFolder() const {
        std::size_t count = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
            (void)entry;
            ++count;
        }
        return count;
    }

    TempDir dir;
    StringGCodeText text;
    RecordingAlerts alerts;
};

}  // namespace

TEST_F(SaveResultTextTest, WritesTheWholeTextAndNothingElse) {
    std::string path = dir.file("out.gcode");
    EXPECT_TRUE(SaveResultText(path, text, &alerts));
    EXPECT_EQ(ReadFileBytes(path), "G1 X1\nG1 X2\n");
    EXPECT_TRUE(alerts.texts.empty());
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SaveResultTextTest, ReplacesAnExistingFileAndKeepsItsPermissions) {
    std::string path = dir.file("out.gcode");
    // The old content is longer than the new text, so overwriting without truncating would leave a
    // visible tail.
    WriteFileBytes(path, "old content that is longer than the new one\n");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so the mode
    // checked below has to come from the old file.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_TRUE(SaveResultText(path, text, &alerts));
    EXPECT_EQ(ReadFileBytes(path), "G1 X1\nG1 X2\n");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(SaveResultTextTest, EmptyTextGivesAnEmptyFile) {
    std::string path = dir.file("empty.gcode");
    StringGCodeText empty;
    EXPECT_TRUE(SaveResultText(path, empty, &alerts));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(SaveResultTextTest, FolderThatDoesNotExistCannotBeCreated) {
    EXPECT_FALSE(SaveResultText(dir.file("missing/out.gcode"), text, &alerts));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], creatingError);
}

TEST_F(SaveResultTextTest, WithoutAlertsAFailureIsStillReturned) {
    EXPECT_FALSE(SaveResultText(dir.file("missing/out.gcode"), text, nullptr));
}

TEST_F(SaveResultTextTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporaryOne) {
    std::string path = dir.file("out.gcode");
    WriteFileBytes(path, "good old job\n");
    // Puts real bytes on disk before failing: if the 12-byte text comes in one call, 6 are
    // written. The old file can then survive only if the new bytes went somewhere else.
    auto halfThenFail = [](int fd, const char* data, std::size_t size) {
        WriteAllBytes(fd, data, size / 2);
        return false;
    };
    EXPECT_FALSE(SaveResultText(path, text, &alerts, halfThenFail));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], writingError);
    EXPECT_EQ(ReadFileBytes(path), "good old job\n");
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SaveResultTextTest, TargetThatIsAFolderFailsWhileWriting) {
    std::string path = dir.file("job");
    std::filesystem::create_directory(path);
    std::filesystem::create_directory(path + "/inside");  // a non-empty folder cannot be renamed over
    EXPECT_FALSE(SaveResultText(path, text, &alerts));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], writingError);
    EXPECT_TRUE(std::filesystem::is_directory(path + "/inside"));
    EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(SaveResultTextTest, WriteToAFullDeviceFails) {
    // The real write path against a device that refuses every byte.
    int full = ::open("/dev/full", O_WRONLY);
    // The skip leaves the test at once, so a negative descriptor is neither written to nor closed.
    if (full < 0) GTEST_SKIP() << "/dev/full is not available";
    EXPECT_FALSE(WriteAllBytes(full, "G1 X1\n", 6));
    ::close(full);
}

TEST_F(SaveResultTextTest, BareFileNameSavesIntoTheWorkingFolder) {
    std::string previous = std::filesystem::current_path().string();
    // The working folder belongs to the whole process, so it is put back before any result is
    // checked.
    std::filesystem::current_path(dir.path());
    bool saved = SaveResultText("bare.gcode", text, &alerts);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(saved);
    EXPECT_EQ(ReadFileBytes(dir.file("bare.gcode")), "G1 X1\nG1 X2\n");
}
