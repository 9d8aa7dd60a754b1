// Projects and settings a conversion must refuse, saying why, and the
// soundness of what it writes at the ends of every setting's range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "settings/SettingOptions.h"
#include "slicer/ConversionCheck.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Wraps one mesh as the single file of a single object. The bounds are updated last because they
// are taken from the file's model and transform, which must be in place by then.
Project ProjectOf(const std::vector<Triangle>& triangles, const Matrix4f& transform = Matrix4f::Identity()) {
    Project p;
    p.rfo.Objects.resize(1);
    RFO_File file;
    file.model = ModelOf(triangles);
    file.location = "part.stl";
    file.transform.transform = transform;
    p.rfo.Objects[0].files.push_back(file);
    p.UpdateProjectBounds();
    return p;
}

Matrix4f Moved(float x, float y, float z) {
    Matrix4f m = Matrix4f::Identity();
    m.setTranslation({x, y, z});
    return m;
}

// Indices 0, 5 and 10 are the diagonal, so each factor acts on one axis: 0 flattens the part along
// it and -1 mirrors it.
Matrix4f Scaled(float x, float y, float z) {
    Matrix4f m = Matrix4f::Identity();
    m.m[0] = x, m.m[5] = y, m.m[10] = z;
    return m;
}

// Each line ends in a newline, so no reasons give "" and two reasons cannot run together.
// Comparing the joined text makes a missing, extra or reordered reason fail.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The expected figures include the default print margin of 10 mm in X and Y and 0 in Z. The 1000
// mm cube thus reaches X 10 + 1000 = 1010, which is 810 past 200, but Z 1000, which is 860 past
// 140.
TEST(ConversionCheck, ProjectsThatCannotBePrintedAreRefusedSayingWhy) {
    struct Case {
        const char* name;
        Project project;
        std::string expected;  // the whole refusal, one reason a line
        // The default initializer lets a case leave its settings out; just the cases about the
        // volume and the raft give their own.
        ProcessController settings{};
    };
    // A volume of zeros counts as not given, and the check falls back to 5000 mm each way: 10 +
    // 10000 = 10010 is 5010 too far.
    ProcessController noVolume;
    noVolume.m_fVolume = {0, 0, 0};
    // The raft adds its size on both sides of the part: 10 + 15 + 170 + 15 = 210. Without it the
    // 170 mm box would end at 180 and fit.
    ProcessController wideRaft;
    wideRaft.RaftEnable = true;
    wideRaft.RaftSize = 15;
    // A facet with NaN corners does not count as one to print, so it gives the same reason as an
    // empty model. The flattened box still has facets and is refused for its height instead; 1e-30
    // mm is more than zero and gets the third wording.
    const Case cases[] = {
        {"1000 mm cube", ProjectOf(MakeBox({0, 0, 0}, {1000, 1000, 1000})),
         "the project reaches X 1010 mm, 810 mm outside the build volume's X 0 to 200 mm\n"
         "the project reaches Y 1010 mm, 810 mm outside the build volume's Y 0 to 200 mm\n"
         "the project reaches Z 1000 mm, 860 mm outside the build volume's Z 0 to 140 mm\n"},
        {"moved 500 mm left", ProjectOf(MakeBox({0, 0, 0}, {20, 20, 20}), Moved(-500, 0, 0)),
         "the project reaches X -490 mm, 490 mm outside the build volume's X 0 to 200 mm\n"},
        {"10 m triangle, no volume given", ProjectOf({{{0, 0, 0}, {10000, 0, 0}, {0, 0, 10000}, {0, -1, 0}}}),
         "the project reaches X 10010 mm, 5010 mm outside the largest build volume's X 0 to 5000 mm\n"
         "the project reaches Z 10000 mm, 5000 mm outside the largest build volume's Z 0 to 5000 mm\n",
         noVolume},
        {"raft beyond the plate", ProjectOf(MakeBox({0, 0, 0}, {170, 20, 10})),
         "the project reaches X 210 mm, 10 mm outside the build volume's X 0 to 200 mm\n", wideRaft},
        {"no model", Project(), "the project has no facets to print\n"},
        {"a model without facets", ProjectOf({}), "the project has no facets to print\n"},
        {"only facets that are not numbers", ProjectOf({{{kNaN, kNaN, kNaN}, {kNaN, 0, 0}, {0, kNaN, 0}, {0, 0, 1}}}),
         "the project has no facets to print\n"},
        {"flattened by its transform", ProjectOf(MakeBox({0, 0, 0}, {20, 20, 20}), Scaled(0, 0, 0)),
         "the project has no height: its facets lie flat in one plane\n"},
        {"thinner than a layer can find", ProjectOf(MakeBox({0, 0, 0}, {20, 20, 1e-30f})),
         "the project is only 1e-30 mm high: too thin for any layer (0.001 mm at least)\n"},
    };
    for (const Case& c : cases) {
        // A converter carries emitter state from one conversion to the next, so each case gets a
        // fresh one.
        Converter converter;
        ConversionResult result = converter.ConvertToGCode(c.settings, c.project, "START", "LAYER", "END");
        EXPECT_EQ(Joined(result.refusal), c.expected) << c.name;
        // The start, layer and end codes passed in are not empty, so a refusal that still wrote
        // them would show here.
        EXPECT_EQ(result.text, "") << c.name;
        EXPECT_TRUE(result.gcode.Commands.empty()) << c.name;
    }
}

TEST(ConversionCheck, AProjectThatFitsConverts) {
    Project p = ProjectOf(MakeBox({0, 0, 0}, {190, 190, 140}));
    ProcessController s;
    // Z fills its range exactly, 0 + 140 of 140, while X and Y end at 5 + 190 = 195.
    s.PrintMargin = {5, 5, 0};
    EXPECT_TRUE(ReasonsNotToConvert(s, p).empty()) << Joined(ReasonsNotToConvert(s, p));
    s.PrintMargin.x = 10;  // touching the far side still fits
    EXPECT_TRUE(ReasonsNotToConvert(s, p).empty()) << Joined(ReasonsNotToConvert(s, p));
    // 10.5 + 190 = 200.5, half a millimetre too far. Y keeps its margin of 5, so X is the only
    // axis named.
    s.PrintMargin.x = 10.5f;
    EXPECT_EQ(Joined(ReasonsNotToConvert(s, p)), "the project reaches X 200.5 mm, 0.5 mm outside the build volume's X 0 to 200 mm\n");
}

// The project bounds take two transformed corners; a model mirrored in Z
// would give bounds that run downward and no layer at all.  The layers span
// the placed model instead, so the mirror prints as the original.
TEST(ConversionCheck, AModelMirroredInZPrintsLikeTheOriginal) {
    std::vector<Triangle> box = MakeBox({0, 0, 0}, {20, 20, 4});
    Matrix4f mirror = Scaled(1, 1, -1);
    // The mirror alone would put the box at Z -4 to 0. Moving it up by 4 maps z to 4 - z, so it
    // fills 0 to 4 again.
    mirror.setTranslation({0, 0, 4});
    Project plain = ProjectOf(box), mirrored = ProjectOf(box, mirror);
    // Makes sure the bounds really run downward; otherwise the test would pass without meeting the
    // case it is about.
    ASSERT_GT(mirrored.projectMin.z, mirrored.projectMax.z);
    ProcessController s;
    Converter first, second;
    ConversionResult plainResult = first.ConvertToGCode(s, plain, "", "LAYER", "");
    ConversionResult mirroredResult = second.ConvertToGCode(s, mirrored, "", "LAYER", "");
    EXPECT_TRUE(mirroredResult.refusal.empty());
    EXPECT_EQ(mirroredResult.report.at(0).layersReached, plainResult.report.at(0).layersReached);
    // Equal counts of layers reached would not show that the mirrored layers print anything, hence
    // this check and the one on the text's size.
    EXPECT_EQ(mirroredResult.report.at(0).layersEmpty, 0);
    EXPECT_GT(mirroredResult.text.size(), 1000u);
}

// Every numeric setting at the low end of its range, then at the high end,
// each with a raft and with acceleration: the G-code holds only finite
// numbers, nothing below the margin's Z and no Z that goes down.
TEST(ConversionCheck, SettingsAtTheEndsOfTheirRangesGiveSoundGCode) {
    for (bool high : {false, true})
        for (bool raft : {false, true})
            for (bool acceleration : {false, true}) {
                Project p = ProjectOf(MakeBoxWithHole({0, 0, 0}, {30, 30, 4}, 10));
                ProcessController s;
                for (const SettingOption& option : SettingOptions())
                    if (option.range && option.IsRead())
                        option.SetNumber(s, high ? option.range->highest : option.range->lowest);
                // Set after the loop, so that no option's range value can replace them. With no
                // volume given the 5000 mm limit applies, which leaves room for the part at the
                // high end of the margins.
                s.m_fVolume = {0, 0, 0};
                s.RaftEnable = raft;
                s.EnableAcceleration = acceleration;
                std::string what = std::string(high ? "high" : "low") + (raft ? ", raft" : "") +
                                   (acceleration ? ", acceleration" : "");
                Converter converter;
                ConversionResult result = converter.ConvertToGCode(s, p, "", "", "");
                // A refused conversion has no commands to judge, so the test stops here and shows
                // the reasons.
                ASSERT_TRUE(result.refusal.empty()) << what << ": " << Joined(result.refusal);
                EXPECT_FALSE(result.gcode.Commands.empty()) << what;
                EXPECT_EQ(FaultInCommands(s, result.gcode), "") << what;
                // The codes passed in are empty, so a match can only come from what the converter
                // wrote itself.
                EXPECT_EQ(result.text.find("inf"), std::string::npos) << what;
                EXPECT_EQ(result.text.find("nan"), std::string::npos) << what;
            }
}

TEST(ConversionCheck, UnsoundCommandsAreFound) {
    ProcessController s;
    // A floor above zero shows that the check measures from the margin: Z 0.5 is a fault here
    // although it is positive.
    s.PrintMargin.z = 1;
    auto move = [](float z, float feed = 100) {
        GCodeCommand c;
        c.Kind = LinearMove;
        c.Position = {1, 1, z};
        c.FeedRate = feed;
        return c;
    };
    struct Case {
        const char* name;
        std::vector<GCodeCommand> commands;
        std::string expected;
    };
    // Commands are counted from 1 in the messages. Staying at Z 1.4 is sound, since only a fall is
    // a fault. The move from 1 to 0.5 both falls and passes the floor, and the floor is what gets
    // reported; 1.2 is still above the floor, so there only the fall can be found.
    const Case cases[] = {
        {"sound", {move(1), move(1.4f), move(1.4f)}, ""},
        {"below the margin", {move(1), move(0.5f)}, "command 2 goes below Z 1 mm"},
        {"down between layers", {move(1), move(1.4f), move(1.2f)}, "command 3 goes down from Z 1.4 mm"},
        {"endless feed rate", {move(1), move(1, INFINITY)}, "command 2 holds a number that is not finite"},
        {"Z not a number", {move(1), move(kNaN)}, "command 2 holds a number that is not finite"},
    };
    for (const Case& c : cases) {
        GCode gcode;
        gcode.Commands = c.commands;
        EXPECT_EQ(FaultInCommands(s, gcode), c.expected) << c.name;
    }
}

}  // namespace
