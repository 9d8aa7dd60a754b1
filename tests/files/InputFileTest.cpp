// Opening a file to read it: only regular files, at once, whatever the
// path names (pipes, devices, sockets, folders, also behind symbolic
// links), and reading it whole or line by line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/InputFile.h"
#include "files/ReadableFile.h"
#include "support/HostileFiles.h"
#include "support/TempDir.h"

namespace {

using namespace std::string_literals;

// TEST_F builds a new fixture for each test, so the folder and the link count start afresh every
// time.
class InputFileTest : public ::testing::Test {
protected:
    // Makes a new link and returns its path. The count is raised before it is used, so the first
    // call in a test gives link-1 and the next link-2, and several targets can be linked without a
    // clash of names. The target need not exist: a symbolic link only stores its text.
    std::string Link(const std::string& target) {
        std::string link = dir.file("link-" + std::to_string(++links));
        EXPECT_TRUE(MakeSymlink(target, link));
        return link;
    }

    TempDir dir;
    int links = 0;
};

// A pipe without a writer once made every reader wait for ever; a device of
// endless bytes never ended.  Each is refused before a byte is read.
TEST_F(InputFileTest, WhatIsNoRegularFileIsRefusedAtOnceAndSaysWhatItIs) {
    ASSERT_TRUE(MakeFifo(dir.file("pipe")));
    ASSERT_TRUE(MakeSocket(dir.file("socket")));
    struct Case {
        const char* name;
        std::string path;
        const char* why;           // InputFile
        // Differs from why just for the folder, which WhyCannotRead words more briefly.
        const char* whyNotRead;    // WhyCannotRead
    };
    const Case cases[] = {
        {"a FIFO", dir.file("pipe"), "not a regular file but a pipe (FIFO)", "not a regular file but a pipe (FIFO)"},
        {"a FIFO behind a link", Link(dir.file("pipe")), "not a regular file but a pipe (FIFO)",
         "not a regular file but a pipe (FIFO)"},
        {"a socket", dir.file("socket"), "not a regular file but a socket", "not a regular file but a socket"},
        {"endless zeros", "/dev/zero", "not a regular file but a character device",
         "not a regular file but a character device"},
        {"endless zeros behind a link", Link("/dev/zero"), "not a regular file but a character device",
         "not a regular file but a character device"},
        {"a folder", dir.path(), "not a regular file but a folder", "is a folder"},
        {"a missing file", dir.file("missing"), "No such file or directory", "No such file or directory"},
        {"a link to nothing", Link(dir.file("missing")), "No such file or directory", "No such file or directory"},
        {"no name", "", "no file name", "no file name"},
    };
    for (const Case& c : cases) {
        InputFile input(c.path);
        EXPECT_EQ(input.file(), nullptr) << c.name;
        EXPECT_EQ(input.why(), c.why) << c.name;
        // find gives 0 only when the reason starts with these words, so refused() must be true for
        // pipes, sockets, devices and folders, but false for a missing file or an empty name.
        EXPECT_EQ(input.refused(), std::string(c.why).find("not a regular file") == 0) << c.name;
        EXPECT_EQ(WhyCannotRead(c.path), c.whyNotRead) << c.name;
        // Filled beforehand, so that the check for an empty string below shows that a failed read
        // clears what the caller had in it.
        std::string bytes = "old";
        EXPECT_EQ(ReadWholeFile(c.path, bytes), c.why) << c.name;
        EXPECT_EQ(bytes, "") << c.name;
    }
}

TEST_F(InputFileTest, ARegularFileIsReadAlsoThroughALink) {
    // The s suffix keeps the zero byte and what follows it: 15 bytes in all. Taken as a plain C
    // string the content would end after the first 6.
    const std::string content = "G1 X1\n\0binary\r\n"s;
    WriteFileBytes(dir.file("job"), content);
    for (const std::string& path : {dir.file("job"), Link(dir.file("job"))}) {
        InputFile input(path);
        ASSERT_NE(input.file(), nullptr) << input.why();
        EXPECT_EQ(input.why(), "");
        EXPECT_EQ(input.size(), content.size());
        EXPECT_EQ(WhyCannotRead(path), "");
        std::string bytes;
        EXPECT_EQ(ReadWholeFile(path, bytes), "");
        EXPECT_EQ(bytes, content);
    }
}

TEST_F(InputFileTest, LinesEndAtLineFeedsWithOrWithoutCarriageReturn) {
    // Holds a case for each rule: a bare line feed, a carriage return to drop, an empty line to
    // keep, a zero byte inside a line, and a last line that no line feed ends.
    WriteFileBytes(dir.file("lines"), "first\nsecond\r\n\nzero\0byte\r\nlast"s);
    InputFile input(dir.file("lines"));
    std::vector<std::string> lines;
    std::string line;
    while (input.ReadLine(line)) lines.push_back(line);
    // ReadLine has returned false by now; this tells that the loop ended at the end of the file
    // and not at a read error.
    EXPECT_FALSE(input.failed());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "zero\0byte"s, "last"}));
}

// Memory that runs out is said as such, not taken for an empty file.
TEST_F(InputFileTest, AFileLargerThanTheMemoryIsRefusedSayingSo) {
    if (!CanCapAddressSpace()) GTEST_SKIP() << "the sanitizers need more address space than the cap leaves";
    // 8 << 30 is 8589934592, the number the expected message names, and eight times the cap set
    // below. The cast comes before the shift because the result does not fit a 32-bit int.
    const uint64_t size = uint64_t(8) << 30;
    ASSERT_TRUE(MakeSparseFile(dir.file("huge"), "G28\n", size));
    // The block runs in a child process, so the cap on the address space ends with it and the
    // other tests keep their memory. The child passes the reason back through stderr, and through
    // its exit code whether the string stayed empty.
    EXPECT_EXIT(
        {
            CapAddressSpace(uint64_t(1) << 30);
            std::string bytes;
            std::fprintf(stderr, "[%s]\n", ReadWholeFile(dir.file("huge"), bytes).c_str());
            std::fflush(stderr);
            std::_Exit(bytes.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "\\[not enough memory to read it \\(8589934592 bytes\\)\\]");
}

}  // namespace
