/*
 * Checks the choice of the folder for temporary files and the opening of a file without a name in
 * a given folder. TmpdirSetting changes the environment of the whole process for one block, so the
 * cases of TemporaryFolder do not affect each other or later tests. OpenUnnamedFile is judged by
 * its descriptor, or by -1 and the reason it leaves in why.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "files/UnnamedFile.h"
#include "support/TempDir.h"

namespace {

// Sets TMPDIR (or unsets it, for none) and puts it back afterwards.
class TmpdirSetting {
public:
    explicit TmpdirSetting(const std::optional<std::string>& value) {
        // Copied before Apply runs, since setenv may make the pointer from getenv invalid.
        if (const char* before = std::getenv("TMPDIR")) before_ = before;
        Apply(value);
    }
    ~TmpdirSetting() { Apply(before_); }

private:
    static void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv("TMPDIR", value->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    // Without a value when TMPDIR was not set, so the destructor unsets it again rather than
    // leaving it empty.
    std::optional<std::string> before_;
};

TEST(TemporaryFolder, IsTmpdirWhenSetElseTmp) {
    {
        TmpdirSetting setting(std::string("/some/where"));
        EXPECT_EQ(TemporaryFolder(), "/some/where");
    }
    {
        // Set but empty counts as not set.
        TmpdirSetting setting(std::string(""));
        EXPECT_EQ(TemporaryFolder(), "/tmp");
    }
    {
        TmpdirSetting setting(std::nullopt);
        EXPECT_EQ(TemporaryFolder(), "/tmp");
    }
}

// The file has no name in its folder, only the user may read it, and what
// is written to it can be read back.
TEST(UnnamedFile, HasNoNameAndIsTheUsersOnly) {
    TempDir dir;
    // Not empty, so that the check below shows that success clears it.
    std::string why = "not asked";
    int fd = OpenUnnamedFile(dir.path(), why);
    ASSERT_GE(fd, 0) << why;
    EXPECT_EQ(why, "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    struct stat info;
    ASSERT_EQ(fstat(fd, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // No links at all: the file has no name in any other folder either.
    EXPECT_EQ(info.st_nlink, 0u);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    ASSERT_EQ(write(fd, "G28\n", 4), 4);
    char back[4];
    // Reads from offset 0; the write left the file position at 4, where a plain read would find
    // nothing.
    ASSERT_EQ(pread(fd, back, sizeof back, 0), 4);
    EXPECT_EQ(std::string(back, 4), "G28\n");
    close(fd);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(UnnamedFile, AFolderThatCannotHoldItIsSaid) {
    TempDir dir;
    WriteFileBytes(dir.file("plain"), "x");
    const std::pair<std::string, std::string> cases[] = {
        {dir.file("missing"), "No such file or directory"},
        {dir.file("plain"), "Not a directory"},
    };
    for (const auto& [folder, expected] : cases) {
        std::string why;
        EXPECT_EQ(OpenUnnamedFile(folder, why), -1) << folder;
        EXPECT_EQ(why, expected) << folder;
    }
}

}  // namespace
