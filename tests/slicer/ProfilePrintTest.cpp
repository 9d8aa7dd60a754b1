/*
 * Converts four block solids with each of three profiles and checks the twelve prints, then shows
 * that the same measures notice faults. Printed converts a pair of profile and solid once and
 * keeps the result; the ProfilePrint tests take it through Converted, which first checks that the
 * profile loaded and the conversion was not refused. PlantedFault changes lines in a copy of one
 * such print's text and has the copy replayed. Kept prints are shared by the tests of the process,
 * so a test must alter only a copy.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PrintChecks.h"
#include "settings/ProcessController.h"
#include "support/BlockSolid.h"

// Whole conversions with the printer profiles, read back the way the firmware
// reads them and measured against the solids' exact cross-sections (the
// measures are PrintChecks').
namespace {

struct Profile {
    std::string name;  // the profile's file name, without ".xml"
    // Goes into the generated test names, where GoogleTest accepts only letters, digits and
    // underscores; the dashes and dots of the file name would be rejected.
    std::string testName;
};

std::vector<Profile> Profiles() {
    return {{"marlin-pla-1.75", "MarlinPla175"}, {"marlin-pla-2.85", "MarlinPla285"},
            {"marlin-petg-1.75", "MarlinPetg175"}};
}

struct Solid {
    std::string name;
    std::function<BlockSolid()> make;
};

BlockSolid Cube20() {
    BlockSolid b({0, 20}, {0, 20}, {0, 20});
    b.Set(0, 0, 0, 20, 20, 20);
    return b;
}

std::vector<Solid> Solids() {
    return {
        {"Cube20", Cube20},
        // 30 x 30 x 15 outside, walls and floor 2 mm.
        {"Cup",
         [] {
             BlockSolid b({0, 2, 28, 30}, {0, 2, 28, 30}, {0, 2, 15});
             b.Set(0, 0, 0, 30, 30, 15);
             // Cleared after the full box is set: x and y from 2 to 28 leave 2 mm walls, z from 2
             // to 15 leaves a 2 mm floor and an open top. In the other order the outer box would
             // fill the cavity again.
             b.Set(2, 2, 2, 28, 28, 15, false);
             return b;
         }},
        // Two 12 x 12 x 6 blocks 10 mm apart.
        {"TwoIslands",
         [] {
             BlockSolid b({0, 12, 22, 34}, {0, 12}, {0, 6});
             b.Set(0, 0, 0, 12, 12, 6);
             b.Set(22, 0, 0, 34, 12, 6);
             return b;
         }},
        // A T: a 10 x 10 stem 10 high under a 30 x 10 bar 5 thick, 10 mm out on either side.
        {"OverhangT",
         [] {
             BlockSolid b({0, 10, 20, 30}, {0, 10}, {0, 10, 15});
             b.Set(10, 0, 0, 20, 10, 10);
             b.Set(0, 0, 10, 30, 10, 15);
             return b;
         }},
    };
}

struct Case {
    Profile profile;
    Solid solid;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.profile.name << " " << c.solid.name; }

std::vector<Case> EveryCase() {
    std::vector<Case> all;
    for (const Profile& profile : Profiles())
        for (const Solid& solid : Solids()) all.push_back({profile, solid});
    return all;
}

struct LoadedProfile {
    ProcessController settings;
    bool loaded = false;
    std::vector<std::string> problems;
};

LoadedProfile Load(const std::string& name) {
    LoadedProfile profile;
    profile.loaded = profile.settings.LoadProfile(name);
    profile.problems = profile.settings.loadProblems;
    if (!profile.settings.profileProblem.empty()) profile.problems.push_back(profile.settings.profileProblem);
    return profile;
}

// One conversion per profile and solid, shared by the checks.
const PrintedSolid& Printed(const Profile& profile, const Solid& solid) {
    // The map lives until the process ends, so the references handed out stay valid while more
    // prints are added. The key is made of names only, such as "marlin-pla-1.75/Cube20": two
    // solids of the same name would share one print.
    static std::map<std::string, std::shared_ptr<PrintedSolid>> done;
    std::string key = profile.name + "/" + solid.name;
    auto found = done.find(key);
    if (found == done.end())
        found = done.emplace(key, std::make_shared<PrintedSolid>(PrintSolid(Load(profile.name).settings, solid.make())))
                    .first;
    return *found->second;
}

const char* TestName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

std::string First(const std::vector<std::string>& lines) { return lines.empty() ? "" : lines.front(); }

class ProfilePrint : public testing::TestWithParam<Case> {
protected:
    // Uses EXPECT and not ASSERT because a function that returns a value cannot hold an ASSERT. A
    // failure here is recorded and the calling test goes on measuring the print.
    const PrintedSolid& Converted() {
        // Printed drops the problems of its own load, and loads nothing when the print is kept
        // already, so the profile is loaded again here to report them in each test.
        LoadedProfile profile = Load(GetParam().profile.name);
        EXPECT_TRUE(profile.loaded && profile.problems.empty()) << GetParam().profile.name << ": "
                                                                << First(profile.problems);
        const PrintedSolid& p = Printed(GetParam().profile, GetParam().solid);
        EXPECT_FALSE(p.settings.RaftEnable) << "the layers are measured without a raft";
        EXPECT_TRUE(p.refusal.empty()) << First(p.refusal);
        return p;
    }
};

struct Spread {
    int layers = 0;
    double low = 1e300, high = -1e300;
    int lowLayer = -1, highLayer = -1;
    void Add(double value, int layer) {
        ++layers;
        // Two separate tests, as the first value has to set both ends. The strict comparisons keep
        // the earliest layer among equal values.
        if (value < low) low = value, lowLayer = layer;
        if (value > high) high = value, highLayer = layer;
    }
    std::string Text() const {
        if (layers == 0) return "none";
        char text[160];
        std::snprintf(text, sizeof text, "%d layers, %.4f (layer %d) to %.4f (layer %d)", layers, low, lowLayer + 1,
                      high, highLayer + 1);
        return text;
    }
};

// The material of every layer within 10 % of its volume.  The figures with
// the deeper band are printed beside, for comparison.
TEST_P(ProfilePrint, EveryLayerHoldsItsVolume) {
    const PrintedSolid& p = Converted();
    VolumeMeasure measure = MeasureVolumes(p);
    EXPECT_EQ(measure.movesOffLayer, 0) << "extrusion at z " << measure.offLayerZ << ", which is no layer's height";
    Spread kinds[3], deepBandKinds[3];  // solid, sparse, mixed layers
    for (const LayerVolume& v : measure.layers) {
        // 0 is solid, 1 sparse, 2 mixed: of 400 mm2, a solid area of 400 gives 0, none gives 1 and
        // 120 gives 2. The comparison is exact, so a solid area off by a rounding error counts as
        // mixed; that moves only the printed figures, as the 10 % check is the same for each kind.
        int kind = v.solidArea == v.area ? 0 : v.solidArea == 0 ? 1 : 2;
        kinds[kind].Add(v.laid / v.expected, v.layer);
        deepBandKinds[kind].Add(v.laid / v.expectedDeepBand, v.layer);
        EXPECT_NEAR(v.laid / v.expected, 1, 0.1)
            << "layer " << v.layer + 1 << " at z " << p.LayerZ(v.layer) << ": laid " << v.laid << " mm3, expected "
            << v.expected << " mm3 (" << v.solidArea << " of " << v.area << " mm2 solid)";
    }
    std::printf("[ volume   ] %s: laid / expected: solid %s; sparse %s; mixed %s\n", TestName(),
                kinds[0].Text().c_str(), kinds[1].Text().c_str(), kinds[2].Text().c_str());
    std::printf("[ volume   ] %s: laid / expected with the band w/2 + N s deep: solid %s; sparse %s; mixed %s\n",
                TestName(), deepBandKinds[0].Text().c_str(), deepBandKinds[1].Text().c_str(),
                deepBandKinds[2].Text().c_str());
}

// The top and bottom layers cover at least 95 % of their solid part.
TEST_P(ProfilePrint, TopAndBottomLayersCoverTheirRegion) {
    const PrintedSolid& p = Converted();
    std::vector<LayerCover> cover = MeasureCover(p);
    Spread spread;
    for (const LayerCover& layer : cover) {
        spread.Add(layer.fraction, layer.layer);
        EXPECT_GE(layer.fraction, 0.95) << "layer " << layer.layer + 1 << " at z " << p.LayerZ(layer.layer) << ": "
                                        << layer.uncoveredArea << " of " << layer.solidArea
                                        << " mm2 of its solid part uncovered";
    }
    // Keeps the test from passing on an empty or short list, since the loop above checks only the
    // layers that were measured.
    EXPECT_GE(static_cast<int>(cover.size()), p.settings.SolidTopLayers + p.settings.SolidBottomLayers);
    std::printf("[ cover    ] %s: %s\n", TestName(), spread.Text().c_str());
}

// Every move's E is its path times the bead's rate, within 0.0001 mm plus
// the rounding of the coordinates.
TEST_P(ProfilePrint, EveryMoveFeedsItsPathTimesTheRate) {
    const PrintedSolid& p = Converted();
    RateCheck check = CheckRates(p);
    EXPECT_EQ(check.wrong, 0) << "of " << check.checked << "; " << First(check.faults);
    EXPECT_GT(check.checked, 0);
    std::printf("[ E error  ] %s: %d moves, largest |E - path x rate| %.3g mm at line %d\n", TestName(),
                check.checked, check.worst, check.worstLine);
}

// The nozzle is at 170 C or more and waited for before anything is
// extruded, and the first layer lies one layer height above the bed.
TEST_P(ProfilePrint, HeatedBeforeExtrudingAndFirstLayerAtItsHeight) {
    const PrintedSolid& p = Converted();
    FirstExtrusion first = CheckFirstExtrusion(p);
    ASSERT_TRUE(first.found) << "nothing is extruded";
    EXPECT_GE(first.nozzleTarget, 170) << "line " << first.line;
    EXPECT_TRUE(first.nozzleWaited) << "line " << first.line << ": the nozzle was not waited for (M109)";
    EXPECT_NEAR(first.lowestObjectZ, p.settings.PrintMargin.z + p.h, 1e-6);
    // Not implied by the line above: a PrintMargin.z of minus one layer height would satisfy that
    // one with the layer at 0.
    EXPECT_GT(first.lowestObjectZ, 0);
}

TEST_P(ProfilePrint, RetractionsAreBalanced) {
    const PrintedSolid& p = Converted();
    RetractionCheck check = CheckRetractions(p);
    EXPECT_TRUE(check.faults.empty()) << check.faults.size() << " faults, the first: " << First(check.faults);
    EXPECT_NEAR(check.leftRetracted, 0, 1e-9) << "left retracted before the end text";
    // A print without long travels, or a profile with no retract length, may have no retraction at
    // all, so one is demanded only when both are present.
    if (p.settings.RetractLength > 0 && check.longTravels > 0) {
        EXPECT_GT(check.retractions, 0);
    }
    std::printf("[ retract  ] %s: %d retractions, %d travels over %g mm\n", TestName(), check.retractions,
                check.longTravels, p.settings.RetractMinTravel);
}

TEST_P(ProfilePrint, FanFromItsLayerOn) {
    const PrintedSolid& p = Converted();
    std::vector<std::string> faults = CheckFan(p);
    EXPECT_TRUE(faults.empty()) << faults.size() << " layers, the first: " << First(faults);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfilePrint, testing::ValuesIn(EveryCase()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.param.profile.testName + "_" + info.param.solid.name;
                         });

// The measures themselves: each sees a fault planted in a good print's text.
class PlantedFault : public testing::Test {
protected:
    // The names are those of the first ProfilePrint case and give the same key, so its print is
    // reused when it has been made already.
    static const PrintedSolid& Good() { return Printed(Profiles().front(), {"Cube20", Cube20}); }

    // The good text with line number `line` (from 1) replaced.
    static PrintedSolid WithLine(int line, const std::string& replacement) {
        // A copy, since Good is the kept print that other tests read. The text is rebuilt with as
        // many lines as before, so later line numbers still hold; a number past the end replaces
        // nothing.
        PrintedSolid p = Good();
        std::istringstream in(p.text);
        std::string text, each;
        for (int n = 1; std::getline(in, each); ++n) text += (n == line ? replacement : each) + "\n";
        p.Replay(text);
        return p;
    }

    // The first object move of the good text that passes the test.
    template <class Test>
    static const ReplayedMove& FirstMove(Test test) {
        for (const ReplayedMove& m : Good().replay.moves)
            if (Good().IsObjectMove(m) && test(m)) return m;
        throw std::runtime_error("no such move");
    }
};

TEST_F(PlantedFault, TooMuchFilamentOnOneMove) {
    ASSERT_EQ(CheckRates(Good()).wrong, 0);
    const ReplayedMove& m = FirstMove([](const ReplayedMove& move) { return move.extrudes; });
    char line[120];
    // 0.0003 mm too much is three times the 0.0001 mm the rate check allows apart from rounding,
    // and five decimals are enough to write it. Exactly one wrong move is expected, so the moves
    // after it must not be blamed too.
    std::snprintf(line, sizeof line, "G1 X%.6g Y%.6g E%.5f", m.end.x, m.end.y, m.e + 0.0003);
    EXPECT_EQ(CheckRates(WithLine(m.line, line)).wrong, 1);
}

TEST_F(PlantedFault, AnUnretractionLeftOut) {
    ASSERT_TRUE(CheckRetractions(Good()).faults.empty());
    const ReplayedMove& m = FirstMove([](const ReplayedMove& move) { return move.unretracts; });
    // A lone semicolon is an empty G-code comment: the move disappears and the lines after it keep
    // their numbers.
    EXPECT_FALSE(CheckRetractions(WithLine(m.line, ";")).faults.empty());
}

TEST_F(PlantedFault, ARetractionLeftOut) {
    const ReplayedMove& m = FirstMove([](const ReplayedMove& move) { return move.retracts; });
    EXPECT_FALSE(CheckRetractions(WithLine(m.line, ";")).faults.empty());
}

TEST_F(PlantedFault, NozzleNotWaitedFor) {
    ASSERT_TRUE(CheckFirstExtrusion(Good()).nozzleWaited);
    std::istringstream in(Good().text);
    std::string each;
    // Counts up to the first line that begins with M109. If there is none, the number ends one
    // past the text, WithLine changes nothing and the expectation below fails.
    int line = 1;
    while (std::getline(in, each) && each.compare(0, 4, "M109") != 0) ++line;
    // M104 sets a temperature without waiting for it as M109 does, so there is still a target and
    // only the wait is lost.
    EXPECT_FALSE(CheckFirstExtrusion(WithLine(line, "M104 S200")).nozzleWaited);
}

TEST_F(PlantedFault, FanNeverTurnedOn) {
    ASSERT_TRUE(CheckFan(Good()).empty());
    std::istringstream in(Good().text);
    std::string each;
    int line = 1;
    while (std::getline(in, each) && each.compare(0, 4, "M106") != 0) ++line;
    EXPECT_FALSE(CheckFan(WithLine(line, ";")).empty());
}

// Half of the last layer's lines gone: too little material and too little cover.
TEST_F(PlantedFault, HalfATopLayerMissing) {
    const PrintedSolid& good = Good();
    int last = good.layers - 1;
    PrintedSolid p = good;
    std::istringstream in(good.text);
    std::string text, each;
    int dropped = 0;
    size_t move = 0;
    for (int n = 1; std::getline(in, each); ++n) {
        while (move < good.replay.moves.size() && good.replay.moves[move].line < n) ++move;
        // Drops extruding moves of the last layer that end less than 10 mm from the margin in x,
        // the left half of the 20 mm cube. The index and the line number advance together, which
        // relies on the moves being stored in the order of their lines.
        bool drop = move < good.replay.moves.size() && good.replay.moves[move].line == n &&
                    good.replay.moves[move].extrudes && good.LayerAt(good.replay.moves[move].end.z) == last &&
                    good.replay.moves[move].end.x < good.settings.PrintMargin.x + 10;
        dropped += drop;
        text += (drop ? ";" : each) + "\n";
    }
    ASSERT_GT(dropped, 0);
    p.Replay(text);
    VolumeMeasure volume = MeasureVolumes(p);
    // 0.9 and, below, 0.95 are the lower limits of the ProfilePrint tests, so this print would
    // fail both of them.
    EXPECT_LT(volume.layers.back().laid / volume.layers.back().expected, 0.9);
    std::vector<LayerCover> cover = MeasureCover(p);
    ASSERT_FALSE(cover.empty());
    EXPECT_EQ(cover.back().layer, last);
    EXPECT_LT(cover.back().fraction, 0.95);
}

}  // namespace
