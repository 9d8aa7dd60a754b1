// A setting written twice in a settings file (a hand edit, two copies
// pasted together): the first one counts, as it always has, and each such
// setting is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/ProcessController.h"
#include "support/TempDir.h"

namespace {

const std::string kFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<root>\n"
    "\t<ProcessController LayerThickness=\"0.3\" InfillDistance=\"2\" LayerThickness=\"0.5\" "
    "Notes=\"a\" InfillDistance=\"3\" InfillDistance=\"4\"/>\n</root>\n";

std::vector<std::string> DuplicatesTold(const std::vector<std::string>& problems) {
    std::vector<std::string> told;
    for (const std::string& problem : problems)
        if (problem.find(" times; using the first") != std::string::npos) told.push_back(problem);
    return told;
}

TEST(SettingsDuplicate, TheFirstCountsAndEachDuplicatedSettingIsTold) {
    TempDir dir;
    ProcessController settings;
    settings.settingsName = dir.file("vexilo");
    const std::string path = settings.settingsName + ".xml";
    WriteFileBytes(path, kFile);
    settings.LoadSettings();
    EXPECT_FLOAT_EQ(settings.LayerThickness, 0.3f);
    EXPECT_FLOAT_EQ(settings.InfillDistance, 2.0f);
    const std::vector<std::string> told = {
        path + ": LayerThickness is given 2 times; using the first, \"0.3\"",
        path + ": InfillDistance is given 3 times; using the first, \"2\"",
    };
    EXPECT_EQ(settings.loadProblems, told);

    // A save writes to the first, so the file still means what it was set to.
    settings.LayerThickness = 0.25f;
    ASSERT_TRUE(settings.SaveSettings()) << settings.saveProblem;
    ProcessController reloaded;
    reloaded.settingsName = settings.settingsName;
    reloaded.LoadSettings();
    EXPECT_FLOAT_EQ(reloaded.LayerThickness, 0.25f);
    EXPECT_EQ(DuplicatesTold(reloaded.loadProblems).size(), 2u);
}

TEST(SettingsDuplicate, AProfileWithADuplicatedSettingIsToldToo) {
    TempDir dir;
    const std::string path = dir.file("profile.xml");
    WriteFileBytes(path, kFile);
    ProcessController settings;
    ASSERT_TRUE(settings.ApplySettingsFile(path)) << settings.profileProblem;
    EXPECT_FLOAT_EQ(settings.LayerThickness, 0.3f);
    EXPECT_EQ(DuplicatesTold(settings.loadProblems),
              (std::vector<std::string>{path + ": LayerThickness is given 2 times; using the first, \"0.3\"",
                                        path + ": InfillDistance is given 3 times; using the first, \"2\""}));
}

}  // namespace
