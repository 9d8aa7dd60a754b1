/*
 * Runs vexilo-cli save-settings in temporary folders and checks the vexilo.xml it leaves behind,
 * or the reason it gives for leaving none. Saving merges: what an existing file holds is kept,
 * while settings the program knows are rewritten or added. A file that cannot be merged must come
 * through unchanged, with the command failing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/CliRunner.h"
#include "support/TempDir.h"

TEST(SaveSettingsCommand, FirstRunWritesTheDefaults) {
    TempDir dir;
    CliResult result = RunCli("save-settings", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string file = ReadFileBytes(dir.file("vexilo.xml"));
    // Only the beginning and, below, the end are compared, so settings can be added in between
    // without changing this test. Line ends are CR LF.
    EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<root>\r\n"
                         "\t<ProcessController RaftSize=\"1.330000\" RaftBaseLayerCount=\"1\" ",
                         0),
              0u)
        << file.substr(0, 200);
    EXPECT_NE(file.find(" ShrinkFast=\"1\" ShrinkNice=\"0\"/>\r\n</root>\r\n"), std::string::npos);
}

TEST(SaveSettingsCommand, KeepsWhatTheFileHeldAndRewritesChangedValues) {
    TempDir dir;
    WriteFileBytes(dir.file("vexilo.xml"),
                   "<?xml version=\"1.0\"?>\n<root>\n<Other keep=\"yes\"/>\n"
                   "<ProcessController LayerThickness=\"0.3\" Mine=\"1\"/>\n</root>\n");
    CliResult result = RunCli("save-settings", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string file = ReadFileBytes(dir.file("vexilo.xml"));
    EXPECT_NE(file.find("<Other keep=\"yes\"/>"), std::string::npos) << file.substr(0, 300);
    // 0.3 was read and is written back with six decimals. The unknown attribute Mine keeps its
    // place, and settings the file lacked follow after it.
    EXPECT_NE(file.find("<ProcessController LayerThickness=\"0.300000\" Mine=\"1\" RaftSize=\"1.330000\""),
              std::string::npos)
        << file.substr(0, 300);
}

TEST(SaveSettingsCommand, ExtraArgumentsAreAUsageError) {
    TempDir dir;
    EXPECT_EQ(RunCli("save-settings extra", dir.path()).exitCode, 2);
}

// What must not be saved over is left as it is, and the command says which
// file and why and fails.
TEST(SaveSettingsCommand, FileItCannotSaveOverIsToldAndKept) {
    // One vexilo.xml that must not be overwritten, and a part of the message that must explain
    // why.
    struct Case {
        const char* description;
        std::string content;  // "/" makes a folder
        const char* reason;
    };
    // The UTF-16 byte order mark, high byte first. Each ASCII character then follows a zero byte,
    // so < becomes 00 3C. The zero is built with a count, since a "\0" literal would convert to an
    // empty string.
    std::string utf16 = "\xFE\xFF";
    for (char c : std::string("<?xml version=\"1.0\"?><root/>")) utf16 += std::string(1, '\0') + c;
    const Case cases[] = {
        {"folder", "/", ": is a folder"},
        {"empty", "", ": holds no XML declaration or element"},
        {"not XML", "LayerThickness 0.3\n", ": holds no XML declaration or element"},
        {"UTF-16, big end first", utf16, "line 1"},
        {"element without end tag", "<?xml version=\"1.0\"?>\n<root>\n<Mine>\n</root>\n",
         ": an element lacks its end tag"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no earlier vexilo.xml is in the way.
        TempDir dir;
        if (c.content == "/")
            std::filesystem::create_directory(dir.file("vexilo.xml"));
        else
            WriteFileBytes(dir.file("vexilo.xml"), c.content);
        CliResult result = RunCli("save-settings", dir.path());
        EXPECT_EQ(result.exitCode, 1) << c.description;
        EXPECT_NE(result.err.find("vexilo-cli: Settings not saved: ./vexilo.xml"), std::string::npos)
            << c.description << ": " << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.description << ": " << result.err;
        // A folder has no content to read back; for files, each byte must be as before.
        if (c.content != "/") {
            EXPECT_EQ(ReadFileBytes(dir.file("vexilo.xml")), c.content) << c.description;
        }
    }
}

TEST(SaveSettingsCommand, FolderThatTakesNoFileIsTold) {
    // /proc takes no new files, not even from root.
    CliResult result = RunCli("save-settings", "/proc");
    EXPECT_EQ(result.exitCode, 1);
    // The whole message is compared, including the system's own reason in brackets.
    EXPECT_EQ(result.err,
              "vexilo-cli: Settings not saved: ./vexilo.xml: cannot create a new file in its folder (No such file or "
              "directory)\n");
}

TEST(SaveSettingsCommand, LinkedSettingsFileIsReplacedAndTheLinkStays) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("shared"));
    WriteFileBytes(dir.file("shared/vexilo.xml"), "<?xml version=\"1.0\"?>\n<root><Other keep=\"yes\"/></root>\n");
    // The target is relative, so it is resolved from the folder that holds the link.
    std::filesystem::create_symlink("shared/vexilo.xml", dir.file("vexilo.xml"));
    CliResult result = RunCli("save-settings", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // symlink_status looks at the link itself; status would follow it and report a regular file.
    // Renaming a new file onto the link's own path would destroy the link and fail here.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(dir.file("vexilo.xml"))));
    std::string saved = ReadFileBytes(dir.file("shared/vexilo.xml"));
    // The old element shows that the file was read through the link, and RaftSize below that it
    // was also written through it.
    EXPECT_NE(saved.find("<Other keep=\"yes\"/>"), std::string::npos) << saved.substr(0, 200);
    EXPECT_NE(saved.find("RaftSize=\"1.330000\""), std::string::npos);
}
