// The table of the settings: what each of its lines must get right, since
// loading, saving, the range checks, the profiles and the window's controls
// all follow from it.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <variant>

#include "settings/SettingOptions.h"

namespace {

TEST(SettingOptions, EveryKeyIsTheTablesOnce) {
    std::set<std::string> keys;
    for (const SettingOption& option : SettingOptions()) {
        EXPECT_TRUE(keys.insert(option.key).second) << option.key << " twice";
        EXPECT_EQ(FindSettingOption(option.key), &option) << option.key;
    }
    EXPECT_EQ(FindSettingOption("NoSuchSetting"), nullptr);
}

// A default outside its range would be replaced, and reported, at every
// load of a file that lacks the key.
TEST(SettingOptions, EveryDefaultLiesInItsRange) {
    for (const SettingOption& option : SettingOptions()) {
        if (!option.range) continue;
        EXPECT_TRUE(option.range->Holds(option.DefaultNumber())) << option.key << " " << option.DefaultNumber();
    }
}

// A number reaches the field the table names, converted as the field takes
// it, and reads back as the settings file holds it.
TEST(SettingOptions, NumbersReachTheirFieldsConverted) {
    struct Case {
        const char* key;
        double value;
        double stored;
    };
    const Case cases[] = {
        {"RaftSize", 2.2, static_cast<float>(2.2)},
        {"ShellCount", 3.7, 3},
        {"m_iSerialSpeed", -3.9, -3},
        {"FanSpeed", 1e12, std::numeric_limits<int>::max()},
        {"ShellOnly", 0.5, 1},
        {"DisplayGCode", 0, 0},
        {"PrintMargin.y", 12.5, 12.5},
        {"ShrinkNice", 1, 1},
        {"LogLinesKept", 1234.9, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ProcessController record;
        const SettingOption& option = SettingOptionOf(c.key);
        option.SetNumber(record, c.value);
        EXPECT_EQ(option.Number(record), c.stored);
    }
    ProcessController record;
    SettingOptionOf("PrintMargin.y").SetNumber(record, 12.5);
    EXPECT_EQ(record.PrintMargin.x, 10);
    EXPECT_EQ(record.PrintMargin.y, 12.5f);
    SettingOptionOf("ShrinkNice").SetNumber(record, 1);
    EXPECT_EQ(record.ShrinkQuality, 1);
    EXPECT_EQ(SettingOptionOf("ShrinkFast").Number(record), 0);
}

TEST(SettingOptions, CustomButtonKeysNameTheirListEntries) {
    ProcessController record;
    const SettingOption& label = SettingOptionOf("CustomButton3Label");
    EXPECT_EQ(label.DefaultText(), "Custom button 3");
    *std::get<std::string*>(label.Field(record)) = "Home";
    EXPECT_EQ(record.CustomButtonLabels[2], "Home");
    EXPECT_EQ(SettingOptionOf("CustomButton20Text").Text(record), "");
    EXPECT_FALSE(label.IsNumber());
}

}  // namespace
