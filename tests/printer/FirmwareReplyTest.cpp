/*
 * Checks how single lines of printer output are read: as a greeting, a resend request or an error.
 * One table feeds each line to all three readers, so a row also states what the line must not be
 * taken for. Two plain tests cover the details pulled out of a message, the unknown command and
 * the last line number, where nullopt means that the message holds none.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printer/FirmwareReply.h"

namespace {

struct ReplyCase {
    const char* line;
    bool greeting;
    std::optional<int> resend;  // the line asked for; nullopt: no request, or none readable
    FirmwareError error;
};

// GoogleTest prints the parameter of a failing case through this operator, so the report shows the
// printer's line itself.
std::ostream& operator<<(std::ostream& out, const ReplyCase& c) { return out << '"' << c.line << '"'; }

class FirmwareReplyWords : public testing::TestWithParam<ReplyCase> {};

TEST_P(FirmwareReplyWords, AreReadAsTheFirmwareMeansThem) {
    const ReplyCase& c = GetParam();
    EXPECT_EQ(IsGreeting(c.line), c.greeting);
    std::optional<ResendRequest> request = ReadResendRequest(c.line);
    // The request and its line number are both optional. A request without a readable number, such
    // as "rs  N7", and no request at all both compare as nullopt, so this check does not tell them
    // apart.
    EXPECT_EQ(request ? request->line : std::nullopt, c.resend);
    EXPECT_EQ(ClassifyError(c.line), c.error);
}

constexpr FirmwareError None = FirmwareError::None;
constexpr FirmwareError LineError = FirmwareError::LineError;
constexpr FirmwareError Halted = FirmwareError::Halted;

INSTANTIATE_TEST_SUITE_P(
    Lines, FirmwareReplyWords,
    testing::Values(
        // Greetings: alone, glued to a cut reply, Marlin's boot banner and reset causes.
        ReplyCase{"start", true, std::nullopt, None}, ReplyCase{"echo:Nstart", true, std::nullopt, None},
        ReplyCase{"echstart", true, std::nullopt, None}, ReplyCase{"ok T:25start", true, std::nullopt, None},
        ReplyCase{"start  ", true, std::nullopt, None}, ReplyCase{"Start", true, std::nullopt, None},
        ReplyCase{"echo: Last Updated: 2018-01-20 | Author: (none, default config)", true, std::nullopt, None},
        ReplyCase{"echo: External Reset", true, std::nullopt, None},
        ReplyCase{"echo: Watchdog Reset", true, std::nullopt, None},
        ReplyCase{" PowerUp", true, std::nullopt, None},
        // Not greetings.
        ReplyCase{"PID Autotune start", false, std::nullopt, None},
        ReplyCase{"echo:send M999 to restart", false, std::nullopt, None},
        ReplyCase{"//action:start", false, std::nullopt, None}, ReplyCase{"started", false, std::nullopt, None},
        ReplyCase{"echo:busy: processing", false, std::nullopt, None},
        // Resend requests in any spacing.
        ReplyCase{"Resend: 12", false, 12, None}, ReplyCase{"Resend:12", false, 12, None},
        ReplyCase{"Resend :  12", false, 12, None}, ReplyCase{"resend: 3", false, 3, None},
        ReplyCase{"rs 12", false, 12, None}, ReplyCase{"rs:7", false, 7, None}, ReplyCase{"rs  N7", false, std::nullopt, None},
        ReplyCase{"Resend:", false, std::nullopt, None}, ReplyCase{"Resending everything", false, std::nullopt, None},
        ReplyCase{"rsync", false, std::nullopt, None},
        // Errors, read for what they say.
        ReplyCase{"Error:checksum mismatch, Last Line: 41", false, std::nullopt, LineError},
        ReplyCase{"Error:Line Number is not Last Line Number+1, Last Line: 41", false, std::nullopt, LineError},
        ReplyCase{"Error:No Checksum with line number, Last Line: 41", false, std::nullopt, LineError},
        ReplyCase{"Error:No Line Number with checksum, Last Line: 41", false, std::nullopt, LineError},
        ReplyCase{"Error:Printer halted. kill() called!", false, std::nullopt, Halted},
        ReplyCase{"Error:Printer stopped due to errors. Fix the error and use M999 to restart.", false, std::nullopt,
                  Halted},
        ReplyCase{"Error:Thermal Runaway, system stopped! Heater_ID: 0", false, std::nullopt, Halted},
        ReplyCase{"!! Emergency stop", false, std::nullopt, Halted},
        ReplyCase{"KILL caused by too much inactive time - kill() called", false, std::nullopt, Halted},
        ReplyCase{"Error:Bad/missing PID", false, std::nullopt, None},
        ReplyCase{"echo:Unknown command: \"M999\"", false, std::nullopt, None}));

// The checksum goes together with the space before it, while spaces inside a command stay. With
// only "*121" between the quotes the result is an empty string, which still marks an unknown
// command; nullopt is for other messages.
TEST(FirmwareReplyWords, UnknownCommandsAreNamedWithoutTheirChecksum) {
    EXPECT_EQ(UnknownCommand("Unknown command: \"M9999 *12\""), "M9999");
    EXPECT_EQ(UnknownCommand("Unknown command: \"^100 G1 Y0.1 F6000\""), "^100 G1 Y0.1 F6000");
    EXPECT_EQ(UnknownCommand("Unknown command: \"*121\""), "");
    EXPECT_EQ(UnknownCommand("busy: processing"), std::nullopt);
}

// The number is read with or without a space after the colon. Since -1 is a valid answer, a
// missing number has to be nullopt and not a negative value.
TEST(FirmwareReplyWords, LineErrorsNameTheLastLineTaken) {
    EXPECT_EQ(ReportedLastLine("Error:checksum mismatch, Last Line: 41"), 41);
    EXPECT_EQ(ReportedLastLine("Error:Line Number is not Last Line Number+1, Last Line:-1"), -1);
    EXPECT_EQ(ReportedLastLine("Error:checksum mismatch"), std::nullopt);
}

}  // namespace
