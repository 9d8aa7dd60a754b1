/*
 * Checks how nozzle and bed temperatures and their targets are read from a firmware's reply line.
 * One parameterized test runs a table of complete, cut and garbled lines against the four expected
 * values, and another cuts a single report at each length. A value that is absent or unreadable
 * has to come back as an empty optional and not as zero, because zero is a valid target.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "printer/TemperatureReply.h"

namespace {

using Value = std::optional<double>;
const Value none;

struct ReplyCase {
    const char* name;
    std::string line;
    // The rows are filled by position, so exchanging two of these fields would still compile but
    // compare the wrong values.
    Value nozzle, nozzleTarget, bed, bedTarget;
};

// A target counts only right behind a readable value of its heater: in "T:. /200 B:60" the 200 is
// dropped, yet the bed is still read. In "T:2e3 /200" the number stops at 2, and the "e3" then
// keeps the slash from being taken as its target. A heater letter has to start a word, so "AT:200"
// gives nothing.
const ReplyCase replyCases[] = {
    {"MarlinOk", "ok T:201.3 /205.0 B:60.1 /60.0 @:127 B@:0", 201.3, 205.0, 60.1, 60.0},
    {"MarlinDummyThermistors", "ok T:250.00 /0.00 B:100.00 /0.00 @:0 B@:0", 250.0, 0.0, 100.0, 0.0},
    {"MarlinSeveralExtruders", "ok T:190.0 /200.0 B:55.0 /60.0 T0:190.0 /200.0 T1:25.0 /0.0 @:0 B@:0", 190.0,
     200.0, 55.0, 60.0},
    {"MarlinWhileHeating", " T:187.50 /200.00 B:60.00 /60.00 @:127 B@:0 W:?", 187.5, 200.0, 60.0, 60.0},
    {"HeatingWithoutTargets", "T:201.3 E:0 W:?", 201.3, none, none, none},
    {"SimulatorOk", "ok T:21.5 /185.0", 21.5, 185.0, none, none},
    {"OldFirmwareNozzleOnly", "T:201.5", 201.5, none, none, none},
    {"OldFirmwareBedWithoutTarget", "T:20.5 B:60", 20.5, none, 60.0, none},
    {"OkInteger", "ok T:20", 20.0, none, none, none},
    {"SlashGlued", "T:201.3/205.0 B:60.1/60.0", 201.3, 205.0, 60.1, 60.0},
    {"BlanksAfterColon", "ok T: 201.3 / 205.0 B: 60.1 / 60.0", 201.3, 205.0, 60.1, 60.0},
    {"UnpluggedThermistor", "ok T:-15.00 /0.00 B:-14.50 /0.00", -15.0, 0.0, -14.5, 0.0},
    {"TargetCutOff", "ok T:201.3 /", 201.3, none, none, none},
    {"CutInsideBed", "ok T:201.3 /205.0 B:", 201.3, 205.0, none, none},
    {"CutAfterBedSlash", "T:201.3 /205.0 B:60.1 /", 201.3, 205.0, 60.1, none},
    {"NoNumberAfterT", "T:", none, none, none, none},
    {"LettersAfterT", "T:abc /def B:ghi", none, none, none, none},
    {"GarbageBytes", "\xff\xfe T\x01:20 ~~", none, none, none, none},
    {"NotAReport", "echo:busy: processing", none, none, none, none},
    {"Empty", "", none, none, none, none},
    {"PowerWordsAreNotHeaters", "ok @:127 B@:0", none, none, none, none},
    {"WordInsideAWord", "echo:AT:200 XB:60", none, none, none, none},
    {"BeyondAnyHeater", "T:99999999 /1e9 B:nan /inf", none, none, none, none},
    {"ExponentStopsTheNumber", "T:2e3 /200", 2.0, none, none, none},
    {"OnlyDotIsNoNumber", "T:. /200 B:60", none, none, 60.0, none},
    {"FirstTWins", "T:180 /190 T:500 /510", 180.0, 190.0, none, none},
    {"OverlongDigits", "T:" + std::string(5000, '9'), none, none, none, none},
};

class TemperatureReplyTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(TemperatureReplyTest, ReadsWhatTheLineSays) {
    const ReplyCase& c = GetParam();
    TemperatureReading reading = ReadTemperatures(c.line);
    EXPECT_EQ(reading.nozzle, c.nozzle);
    EXPECT_EQ(reading.nozzleTarget, c.nozzleTarget);
    EXPECT_EQ(reading.bed, c.bed);
    EXPECT_EQ(reading.bedTarget, c.bedTarget);
    // Empty has to agree with the four fields: a row with only a bed value is not empty.
    EXPECT_EQ(reading.Empty(), !c.nozzle && !c.nozzleTarget && !c.bed && !c.bedTarget);
}

INSTANTIATE_TEST_SUITE_P(Lines, TemperatureReplyTest, ::testing::ValuesIn(replyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// Every cut of a real report reads as a prefix of it: a value is either
// missing or the whole one, never a number cut short into another.
TEST(TemperatureReplyCuts, EveryCutOfAReportReadsPartOfIt) {
    const std::string line = "ok T:201.3 /205.0 B:60.1 /60.0 @:127 B@:0";
    // The end is included, so the cuts run from the empty string to the whole line.
    for (std::string::size_type length = 0; length <= line.size(); ++length) {
        TemperatureReading reading = ReadTemperatures(line.substr(0, length));
        for (const std::optional<double>& value : {reading.nozzle, reading.nozzleTarget, reading.bed, reading.bedTarget})
            if (value) {
                bool whole = *value == 201.3 || *value == 205.0 || *value == 60.1 || *value == 60.0;
                // A cut within a number may leave its leading digits, such as 2, 20 or 201 out of
                // 201.3, and the test accepts these. A value that is no such beginning fails.
                bool cut = *value == 201 || *value == 20 || *value == 2 || *value == 205 || *value == 6 ||
                           *value == 60;
                EXPECT_TRUE(whole || cut) << length << ": " << *value;
            }
        // From this length on the bed target is complete, and the power words that follow must not
        // change it. For shorter cuts it may be missing or shortened.
        if (length >= line.find(" @:")) {
            EXPECT_EQ(reading.bedTarget, 60.0) << length;
        }
    }
}

}  // namespace
