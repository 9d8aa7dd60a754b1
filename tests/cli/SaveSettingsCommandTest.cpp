#include <gtest/gtest.h>

#include <string>

#include "cli/CliRunner.h"
#include "support/TempDir.h"

TEST(SaveSettingsCommand, FirstRunWritesTheDefaults) {
    TempDir dir;
    CliResult result = RunCli("save-settings", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string file = ReadFileBytes(dir.file("vexilo.xml"));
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
    EXPECT_NE(file.find("<ProcessController LayerThickness=\"0.300000\" Mine=\"1\" RaftSize=\"1.330000\""),
              std::string::npos)
        << file.substr(0, 300);
}

TEST(SaveSettingsCommand, ExtraArgumentsAreAUsageError) {
    TempDir dir;
    EXPECT_EQ(RunCli("save-settings extra", dir.path()).exitCode, 2);
}
