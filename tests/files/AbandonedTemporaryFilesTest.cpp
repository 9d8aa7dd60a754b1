/*
 * Checks that replacing a file also clears away temporary files left by writers that died before
 * finishing. A temporary file's name holds the target's name, the writer's process id and a
 * counter, so a left-over can be matched to its target and its writer looked up. The main test
 * lays out left-overs that differ from a removable one in a single respect, replaces the file once
 * and looks at what remains.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "files/AtomicFile.h"
#include "files/TemporaryFiles.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
long EndedProcessId() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as a
    // process.
    waitpid(child, nullptr, 0);
    return child;
}

void SetAge(const std::string& path, int seconds) {
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - seconds;
    times[0].tv_nsec = times[1].tv_nsec = 0;
    // Without AT_SYMLINK_NOFOLLOW the age would be set on the link's target and the link itself
    // would stay new.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

enum class Make { File, Folder, Link };

struct LeftOver {
    const char* description;
    std::string name;
    Make make;
    int ageSeconds;
    // Whether the left-over must be gone after the replacement.
    bool removed;
};

}  // namespace

TEST(AbandonedTemporaryFiles, OnlyOldFilesOfEndedWritersOfTheSameFileAreRemoved) {
    TempDir dir;
    const std::string ended = std::to_string(EndedProcessId());
    // The parent of the test process, which is still running while the test does.
    const std::string running = std::to_string(getppid());
    // 30 seconds past the limit, so the age is clearly over it.
    const int old = kAbandonedAfterSeconds + 30;
    const LeftOver leftOvers[] = {
        {"killed writer, old", ".vexilo.xml.tmp-" + ended + "-0", Make::File, old, true},
        {"killed writer, second file", ".vexilo.xml.tmp-" + ended + "-17", Make::File, old, true},
        {"killed writer, just now", ".vexilo.xml.tmp-" + ended + "-1", Make::File, 0, false},
        {"writer still running", ".vexilo.xml.tmp-" + running + "-0", Make::File, old, false},
        {"another file's", ".other.xml.tmp-" + ended + "-0", Make::File, old, false},
        {"longer name", ".vexilo.xml.tmp-" + ended + "-0.keep", Make::File, old, false},
        {"no counter", ".vexilo.xml.tmp-" + ended, Make::File, old, false},
        {"folder", ".vexilo.xml.tmp-" + ended + "-2", Make::Folder, old, false},
        {"link", ".vexilo.xml.tmp-" + ended + "-3", Make::Link, old, false},
    };
    WriteFileBytes(dir.file("elsewhere"), "linked\n");
    for (const LeftOver& leftOver : leftOvers) {
        std::string path = dir.file(leftOver.name);
        if (leftOver.make == Make::File) WriteFileBytes(path, "half a file");
        if (leftOver.make == Make::Folder) fs::create_directory(path);
        if (leftOver.make == Make::Link) fs::create_symlink("elsewhere", path);
        // Set last, since creating or writing the file gives it the current time.
        SetAge(path, leftOver.ageSeconds);
    }
    // The target is old as well, so the link is not spared merely because what it points to is
    // new.
    SetAge(dir.file("elsewhere"), old);

    std::string why;
    ASSERT_EQ(ReplaceFileContent(dir.file("vexilo.xml"), "<root/>", WriteAllBytes, &why), ReplaceResult::Replaced)
        << why;
    // symlink_status keeps a link from being judged by its target, so the link itself must still
    // be there.
    for (const LeftOver& leftOver : leftOvers)
        EXPECT_EQ(!fs::exists(fs::symlink_status(dir.file(leftOver.name))), leftOver.removed) << leftOver.description;
    EXPECT_EQ(ReadFileBytes(dir.file("elsewhere")), "linked\n");
    EXPECT_EQ(ReadFileBytes(dir.file("vexilo.xml")), "<root/>");
}

TEST(AbandonedTemporaryFiles, TemporaryNamesFollowThePattern) {
    // The temporary file lies in the target's own folder, and its name starts with a dot. A bare
    // name gets ./ as its folder.
    EXPECT_EQ(TemporaryFileName("dir/vexilo.xml", 42, 7), "dir/.vexilo.xml.tmp-42-7");
    EXPECT_EQ(TemporaryFileName("job.gcode", 1, 0), "./.job.gcode.tmp-1-0");
}
