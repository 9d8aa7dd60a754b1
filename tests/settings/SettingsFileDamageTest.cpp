/*
 * Loads settings files that cannot be parsed and checks that the record keeps its defaults,
 * reports path, line and reason, and then refuses to save over the file. A last test shows that
 * nesting below the limit is read and written back in full.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ProcessController.h"
#include "support/TempDir.h"

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>";

// A settings file whose element sets LayerThickness, with `extra` on line 3
// after it.
std::string SettingsFileWith(const std::string& notes, const std::string& extra) {
    return kDeclaration + "\r\n<root>\r\n\t<ProcessController LayerThickness=\"0.9\" Notes=\"" + notes + "\"/>" +
           extra + "\r\n</root>\r\n";
}

// The innermost element has no content, so a save writes it as a single self-closing tag.
std::string DeeplyNested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<n>";
    for (int i = 0; i < depth; ++i) text += "</n>";
    return text;
}

struct DamagedCase {
    std::string text;
    std::string where;  // line and reason
};

TEST(SettingsFileDamage, DamagedFileGivesDefaultsAMessageAndIsNeverSavedOver) {
    // A reference to a surrogate (D800) or to 0 is forbidden in XML, and a lone E9 byte starts a
    // UTF-8 sequence that the closing quote then breaks off.
    const DamagedCase cases[] = {
        {SettingsFileWith("ok", DeeplyNested(3000)), "line 3: nested too deeply (more than 256 levels)"},
        {SettingsFileWith("&#xD800;", ""), "line 3: character reference &#xD800; to a character XML does not allow"},
        {SettingsFileWith("&#0;", ""), "line 3: character reference &#0; to a character XML does not allow"},
        {SettingsFileWith("caf\xE9", ""), "line 3: not valid UTF-8"},
    };
    TempDir dir;
    for (const DamagedCase& c : cases) {
        ProcessController settings;
        settings.settingsName = dir.file("vexilo");
        const std::string path = settings.settingsName + ".xml";
        WriteFileBytes(path, c.text);
        settings.LoadSettings();
        // The file says 0.9, so 0.4 shows that nothing read before the damage was kept.
        EXPECT_FLOAT_EQ(settings.LayerThickness, 0.4f) << c.where;
        EXPECT_EQ(settings.Notes, "") << c.where;
        ASSERT_FALSE(settings.loadProblems.empty()) << c.where;
        EXPECT_EQ(settings.loadProblems.front(), "Settings file damaged, defaults used: " + path + ", " + c.where);
        EXPECT_FALSE(settings.SaveSettings()) << c.where;
        EXPECT_EQ(ReadFileBytes(path), c.text) << c.where;
    }
}

TEST(SettingsFileDamage, NestingWithinTheLimitIsReadAndSaved) {
    TempDir dir;
    ProcessController settings;
    settings.settingsName = dir.file("vexilo");
    // 200 levels and the root stay under the limit of 256.
    WriteFileBytes(settings.settingsName + ".xml", SettingsFileWith("kept", DeeplyNested(200)));
    settings.LoadSettings();
    EXPECT_FLOAT_EQ(settings.LayerThickness, 0.9f);
    EXPECT_EQ(settings.Notes, "kept");
    EXPECT_TRUE(settings.loadProblems.empty());
    EXPECT_TRUE(settings.SaveSettings());
    // One tab for the first level below the root, one more for each further one.
    const std::string deepest = "\r\n" + std::string(200, '\t') + "<n/>\r\n";
    // The leading line break makes the match exact: a line with more or fewer than 200 tabs would
    // not be found.
    EXPECT_NE(ReadFileBytes(settings.settingsName + ".xml").find(deepest), std::string::npos);
}

}  // namespace
