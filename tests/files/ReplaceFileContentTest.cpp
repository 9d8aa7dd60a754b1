/*
 * Runs ReplaceFileContent on names that are more than a plain file: symbolic links, a folder, a
 * pipe and device nodes, and also on a write that fails halfway. The writing itself is a callback,
 * so a test can hand in WriteAllBytes or a writer that fails on purpose. The tests compare the
 * result and the reason left in why, then look at the disk: what the name is now, what the file
 * holds and whether a stray file stayed behind.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "support/DeviceNode.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator promises no order, and the tests compare with fixed lists.
// Names that start with a dot are listed too, so a hidden leftover would also show.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// symlink_status looks at the name itself; fs::status would follow the link and report its target
// instead.
bool IsSymlink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

class ReplaceFileContentTest : public testing::Test {
protected:
    TempDir dir;
    // Receives the reason from each call. A test with several calls has to check it before the
    // next one.
    std::string why;
};

}  // namespace

TEST_F(ReplaceFileContentTest, LinkStaysAndItsTargetIsReplacedInItsOwnFolder) {
    fs::create_directory(dir.file("real"));
    fs::create_directory(dir.file("links"));
    WriteFileBytes(dir.file("real/job.gcode"), "old\n");
    // A new file commonly gets 0644 (0666 under umask 022), so finding 0640 again at the end shows
    // that the old file's mode was carried over.
    ASSERT_EQ(chmod(dir.file("real/job.gcode").c_str(), 0640), 0);
    // A relative target counts from the folder of the link, not from the working folder. From
    // chain.gcode the way is links/job.gcode, then links/../real/job.gcode, so two links must be
    // followed, each from its own place.
    fs::create_symlink("../real/job.gcode", dir.file("links/job.gcode"));
    fs::create_symlink("links/job.gcode", dir.file("chain.gcode"));

    EXPECT_EQ(ReplaceFileContent(dir.file("chain.gcode"), "new\n", WriteAllBytes, &why), ReplaceResult::Replaced)
        << why;
    EXPECT_TRUE(IsSymlink(dir.file("chain.gcode")));
    EXPECT_TRUE(IsSymlink(dir.file("links/job.gcode")));
    EXPECT_EQ(ReadFileBytes(dir.file("real/job.gcode")), "new\n");
    EXPECT_EQ(fs::status(dir.file("real/job.gcode")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Neither the target's folder nor the link's may keep a helper file.
    EXPECT_EQ(NamesIn(dir.file("real")), std::vector<std::string>{"job.gcode"});
    EXPECT_EQ(NamesIn(dir.file("links")), std::vector<std::string>{"job.gcode"});
}

TEST_F(ReplaceFileContentTest, LinkToAFileNotYetMadeCreatesItsTarget) {
    fs::create_directory(dir.file("real"));
    // The link points to nothing yet, but the folder real exists, so the file can be made there.
    fs::create_symlink("real/new.xml", dir.file("settings.xml"));
    EXPECT_EQ(ReplaceFileContent(dir.file("settings.xml"), "<x/>", WriteAllBytes, &why), ReplaceResult::Replaced)
        << why;
    EXPECT_TRUE(IsSymlink(dir.file("settings.xml")));
    EXPECT_EQ(ReadFileBytes(dir.file("real/new.xml")), "<x/>");
}

TEST_F(ReplaceFileContentTest, FolderIsNeitherWrittenNorReplaced) {
    fs::create_directory(dir.file("job"));
    EXPECT_EQ(ReplaceFileContent(dir.file("job"), "G1\n", WriteAllBytes, &why), ReplaceResult::WriteFailed);
    EXPECT_EQ(why, "is a folder");
    EXPECT_TRUE(fs::is_directory(dir.file("job")));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"job"});
}

TEST_F(ReplaceFileContentTest, FailedWriteSaysWhyAndKeepsTheOldFile) {
    WriteFileBytes(dir.file("out"), "good old\n");
    // Stands in for a disk that fills up: of the 12 bytes it writes 6, then fails. errno is set
    // after the write, which could change it, because the reason expected below is the text for
    // ENOSPC.
    auto diskFull = [](int fd, const char* data, std::size_t size) {
        WriteAllBytes(fd, data, size / 2);
        errno = ENOSPC;
        return false;
    };
    EXPECT_EQ(ReplaceFileContent(dir.file("out"), "new content\n", diskFull, &why), ReplaceResult::WriteFailed);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_EQ(ReadFileBytes(dir.file("out")), "good old\n");
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"out"});
}

TEST_F(ReplaceFileContentTest, FolderThatTakesNoFilesSaysWhy) {
    // /proc takes no new files, not even from root.
    EXPECT_EQ(ReplaceFileContent("/proc/vexilo-test.gcode", "G1\n", WriteAllBytes, &why), ReplaceResult::CannotCreate);
    // rfind from position 0 can match only at the start, so this checks the beginning and leaves
    // the system's own reason in the brackets open.
    EXPECT_EQ(why.rfind("cannot create a new file in its folder (", 0), 0u) << why;
    EXPECT_EQ(ReplaceFileContent("", "G1\n", WriteAllBytes, &why), ReplaceResult::CannotCreate);
    EXPECT_EQ(why, "no file name");
}

// What a pipe's reader receives within a few seconds, up to size bytes.
std::string ReadFromPipe(int fd, std::size_t size) {
    std::string received;
    char buffer[65536];
    while (received.size() < size) {
        struct pollfd ready = {fd, POLLIN, 0};
        // The 5 seconds count for each wait anew, not for the whole read. On a timeout what has
        // arrived so far is returned, so missing bytes fail the comparison instead of hanging the
        // test.
        if (poll(&ready, 1, 5000) <= 0) break;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

TEST_F(ReplaceFileContentTest, PipeIsWrittenDirectlyAndStaysAPipe) {
    std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Held open for writing too, so that opening the reader never waits.
    int keepOpen = open(pipe.c_str(), O_RDWR);
    int reader = open(pipe.c_str(), O_RDONLY);
    ASSERT_GE(keepOpen, 0);
    ASSERT_GE(reader, 0);
    // More than a Linux pipe holds by default (65536 bytes), so the write can finish only while
    // someone reads. That is why the reader runs on a thread of its own, started before the write.
    std::string bytes(200000, 'g');
    std::future<std::string> read =
        std::async(std::launch::async, [reader, &bytes] { return ReadFromPipe(reader, bytes.size()); });
    EXPECT_EQ(ReplaceFileContent(pipe, bytes, WriteAllBytes, &why), ReplaceResult::Replaced) << why;
    // get() waits for the reading thread, so the descriptors are closed only after their last use.
    EXPECT_EQ(read.get(), bytes);
    close(reader);
    close(keepOpen);
    struct stat info;
    ASSERT_EQ(lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"pipe"});
}

TEST_F(ReplaceFileContentTest, DeviceNodesSurviveAndTheirWriteErrorsAreReported) {
    // The tests work on copies in the temporary folder, so a node replaced by mistake would not be
    // the system's own.
    std::string null = DeviceNodeLike("null", dir.path());
    std::string full = DeviceNodeLike("full", dir.path());
    if (null.empty() || full.empty()) GTEST_SKIP() << "no /dev/null or /dev/full to copy";
    EXPECT_EQ(ReplaceFileContent(null, "G1\n", WriteAllBytes, &why), ReplaceResult::Replaced) << why;
    // The result alone does not prove this: putting a regular file in place of the node would
    // succeed as well.
    EXPECT_TRUE(IsCharacterDevice(null));
    EXPECT_EQ(ReplaceFileContent(full, "G1\n", WriteAllBytes, &why), ReplaceResult::WriteFailed);
    EXPECT_EQ(why, "No space left on device");
    EXPECT_TRUE(IsCharacterDevice(full));
}
