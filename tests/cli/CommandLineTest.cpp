/*
 * Checks the command line's own answers: help, version and wrong use. The tests start the built
 * program through RunCli in the fixture's temporary folder, then compare exit status, standard
 * output and standard error separately. Help and version must leave standard error empty, while
 * wrong use must leave standard output empty, so a message sent to the wrong stream fails.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "cli/CliRunner.h"
#include "support/TempDir.h"

namespace {

// The general help must list these names, each after two spaces and the program's name.
const char* const kCommands[] = {"info", "save-settings", "convert", "print", "script", "profiles"};

class CommandLineTest : public testing::Test {
protected:
    // A real model lies in the folder, so "convert -h cube.stl" could do its work if help did not
    // stop it.
    void SetUp() override {
        WriteFileBytes(dir.file("cube.stl"), ReadFileBytes(std::string(VEXILO_SOURCE_DIR) + "/examples/cube-20mm.stl"));
    }
    TempDir dir;
};

}  // namespace

TEST_F(CommandLineTest, HelpAskedForIsTheUsageOnStandardOutput) {
    for (const char* arguments : {"--help", "-h"}) {
        SCOPED_TRACE(arguments);
        CliResult result = RunCli(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, "");
        // Searching backwards from position 0 can match only there, which makes this a test of the
        // beginning.
        EXPECT_EQ(result.out.rfind("usage:\n", 0), 0u) << result.out;
        for (const char* command : kCommands)
            EXPECT_NE(result.out.find(std::string("  vexilo-cli ") + command), std::string::npos) << command;
        EXPECT_NE(result.out.find("  vexilo-cli --help | --version\n"), std::string::npos);
    }
}

// A command's help is its usage line and nothing else happens: no job is
// made, no settings file written, no port opened.
TEST_F(CommandLineTest, CommandHelpIsItsUsageAndDoesNothing) {
    struct Case {
        const char* arguments;
        const char* usage;
    };
    // Help is asked for before and after the file, and after other options, since its place must
    // not matter.
    const Case cases[] = {
        {"info --help", "info FILE..."},
        {"save-settings -h", "save-settings"},
        {"convert --help", "convert [-o OUT.gcode|-] [--profile NAME] FILE..."},
        {"convert -h cube.stl", "convert [-o OUT.gcode|-] [--profile NAME] FILE..."},
        {"convert cube.stl --help", "convert [-o OUT.gcode|-] [--profile NAME] FILE..."},
        {"print job.gcode --port /dev/null -h", "print FILE.gcode --port DEVICE [--baud N] [--profile NAME]"},
        {"script --help", "script FILE.lua [-o OUT.gcode] [--profile NAME]"},
        {"profiles -h", "profiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliResult result = RunCli(c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.out, std::string("usage: vexilo-cli ") + c.usage + "\n");
        EXPECT_EQ(result.err, "");
    }
    // The cases share one folder, so a file left by any of them is still found here.
    EXPECT_FALSE(std::ifstream(dir.file("cube.gcode")).good());
    EXPECT_FALSE(std::ifstream(dir.file("vexilo.xml")).good());
}

TEST_F(CommandLineTest, WrongUseIsTheUsageOnStandardErrorWithStatusTwo) {
    // The last case names a file that exists, which leaves the misspelt option as the reason for
    // status 2.
    for (const char* arguments : {"", "frobnicate", "--helpme", "-H", "--version 2", "convert", "convert --hlp cube.stl"}) {
        SCOPED_TRACE(arguments);
        CliResult result = RunCli(arguments, dir.path());
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("usage:", 0), 0u) << result.err;
    }
}

TEST_F(CommandLineTest, VersionIsTheProjectsVersion) {
    CliResult result = RunCli("--version", dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, std::string("vexilo-cli ") + VEXILO_VERSION + "\n");
    // The match covers the whole output, so a version such as 1.2 or 1.2.3-beta fails even when it
    // equals the macro.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("vexilo-cli [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.out;
    EXPECT_EQ(result.err, "");
}
