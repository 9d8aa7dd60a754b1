/*
 * Checks when SaveSettings refuses to write, what it puts in saveProblem, and that whatever stood
 * at the path is still there afterwards. The tests put a file, folder or link where the record
 * will save, change RaftSize in most cases, save, and compare the bytes on disk. No test loads
 * first, so the refusals come from the save's own look at the file. The last test covers a save
 * through a link, which succeeds.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "settings/ProcessController.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n";
const std::string kGoodFile = kDeclaration + "<root>\r\n\t<ProcessController RaftSize=\"3.000000\"/>\r\n</root>\r\n";

// The text as UTF-16 with the big end first, byte order mark included.
std::string Utf16BigEndian(const std::string& text) {
    std::string bytes = "\xFE\xFF";
    // Putting a zero byte before each character gives correct UTF-16 only for ASCII text. The zero
    // is built by count because a "\0" literal would convert to an empty string.
    for (char c : text) bytes += std::string(1, '\0') + c;
    return bytes;
}

// settingsName carries no extension; the save adds ".xml", which is why FilePath names the same
// file with it. Each test gets its own folder and record.
class SettingsSave : public testing::Test {
protected:
    void SetUp() override { record.settingsName = dir.file("vexilo"); }
    std::string FilePath() const { return dir.file("vexilo.xml"); }

    TempDir dir;
    ProcessController record;
};

}  // namespace

// Files a save could not read whole: saving over them would lose what they
// hold, so the save is refused, with the file and the reason.
TEST_F(SettingsSave, FilesItCouldNotReadWholeAreLeftAsTheyAre) {
    struct Case {
        const char* description;
        std::string bytes;
        // Must occur somewhere in saveProblem; an empty reason matches any text, so that case
        // checks only the start of the message.
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "holds no XML declaration or element"},
        {"not XML", "RaftSize = 3\n", "holds no XML declaration or element"},
        {"UTF-16, big end first", Utf16BigEndian(kGoodFile), ""},
        {"element without end tag",
         kDeclaration + "<root>\r\n\t<ProcessController RaftSize=\"3\"/>\r\n\t<Mine>\r\n</root>\r\n",
         "an element lacks its end tag"},
        {"no declaration", "<root>\r\n\t<ProcessController RaftSize=\"3.000000\"/>\r\n</root>\r\n",
         "holds no XML declaration or element"},
    };
    for (const Case& c : cases) {
        WriteFileBytes(FilePath(), c.bytes);
        record.RaftSize = 4;
        EXPECT_FALSE(record.SaveSettings()) << c.description;
        // rfind from position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(record.saveProblem.rfind("Settings not saved: " + FilePath(), 0), 0u)
            << c.description << ": " << record.saveProblem;
        EXPECT_NE(record.saveProblem.find(c.reason), std::string::npos) << c.description << ": " << record.saveProblem;
        EXPECT_EQ(ReadFileBytes(FilePath()), c.bytes) << c.description;
    }
}

TEST_F(SettingsSave, FolderOrDeviceInItsPlaceIsNotWritten) {
    fs::create_directory(FilePath());
    EXPECT_FALSE(record.SaveSettings());
    EXPECT_EQ(record.saveProblem, "Settings not saved: " + FilePath() + ": is a folder");
    EXPECT_TRUE(fs::is_directory(FilePath()));
    // An empty folder also shows that no temporary file was left inside it.
    EXPECT_TRUE(fs::is_empty(FilePath()));

    fs::remove(FilePath());
    // The save has to look through the link to see the device, and must not replace the link with
    // a file.
    fs::create_symlink("/dev/null", FilePath());
    EXPECT_FALSE(record.SaveSettings());
    EXPECT_EQ(record.saveProblem, "Settings not saved: " + FilePath() + ": is not a regular file");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(FilePath())));
}

TEST_F(SettingsSave, WriteFailureSaysWhyAndKeepsTheOldFile) {
    WriteFileBytes(FilePath(), kGoodFile);
    // Takes the place of the function that writes the bytes. It fails with errno set, and the
    // message must carry the system's text for that error.
    auto diskFull = [](int, const char*, std::size_t) {
        errno = ENOSPC;
        return false;
    };
    record.RaftSize = 4;
    EXPECT_FALSE(record.SaveSettings(diskFull));
    EXPECT_EQ(record.saveProblem, "Settings not saved: " + FilePath() + ": No space left on device");
    EXPECT_EQ(ReadFileBytes(FilePath()), kGoodFile);
    // One entry means that the failed save left no half-written file beside the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // The same record saves once writing works again, and the earlier problem text is cleared.
    EXPECT_TRUE(record.SaveSettings());
    EXPECT_EQ(record.saveProblem, "");
    EXPECT_NE(ReadFileBytes(FilePath()).find("RaftSize=\"4.000000\""), std::string::npos);
}

TEST_F(SettingsSave, FolderThatTakesNoNewFileSaysSo) {
    // /proc takes no new files, not even from root.
    record.settingsName = "/proc/vexilo-test";
    EXPECT_FALSE(record.SaveSettings());
    // The check stops at the opening bracket because the system's reason that follows is not fixed
    // here.
    EXPECT_EQ(record.saveProblem.rfind("Settings not saved: /proc/vexilo-test.xml: cannot create a new file in its folder (", 0), 0u)
        << record.saveProblem;
}

TEST_F(SettingsSave, ReadOnlyFolderAndUnreadableFileAreTold) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads and writes whatever the permissions say";
    WriteFileBytes(FilePath(), kGoodFile);
    // The folder is still writable, so the file could be replaced without being read; only the
    // failed read holds the save back.
    ASSERT_EQ(chmod(FilePath().c_str(), 0), 0);
    EXPECT_FALSE(record.SaveSettings());
    EXPECT_EQ(record.saveProblem, "Settings not saved: " + FilePath() +
                                      ": cannot be read (Permission denied), so it is left as it is");
    ASSERT_EQ(chmod(FilePath().c_str(), 0644), 0);
    // Now the file can be read and written but its folder takes no new entry, so the save fails at
    // creating the new file.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    EXPECT_FALSE(record.SaveSettings());
    // Write permission returns before the results are checked, so that the folder's contents can
    // be removed again.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    EXPECT_EQ(record.saveProblem,
              "Settings not saved: " + FilePath() + ": cannot create a new file in its folder (Permission denied)");
    EXPECT_EQ(ReadFileBytes(FilePath()), kGoodFile);
}

TEST_F(SettingsSave, LinkedFileIsReplacedAndTheLinkStays) {
    fs::create_directory(dir.file("shared"));
    WriteFileBytes(dir.file("shared/settings.xml"), kGoodFile);
    // The target is relative, so it is resolved from the folder that holds the link.
    fs::create_symlink("shared/settings.xml", FilePath());
    record.RaftSize = 5;
    ASSERT_TRUE(record.SaveSettings()) << record.saveProblem;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(FilePath())));
    // The new value must arrive in the file the link points to, not in a new file put in the
    // link's place.
    EXPECT_NE(ReadFileBytes(dir.file("shared/settings.xml")).find("RaftSize=\"5.000000\""), std::string::npos);
}
