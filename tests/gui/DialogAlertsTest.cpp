// The window's side of the alerts: diagnostics reach the standard streams
// byte for byte, as the core hands them over.
#include <gtest/gtest.h>

#include <string>

#include "app/ports/DialogAlerts.h"

namespace {

const char* const kFatalError = "\nSTLA_READ - Fatal error!\n  Unrecognized first word on line.\n";

TEST(DialogAlerts, DiagnosticsGoToStandardOutputAsGiven) {
    DialogAlerts alerts;
    testing::internal::CaptureStdout();
    alerts.Diagnostic(kFatalError);
    alerts.Diagnostic("hello world 3\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(kFatalError) + "hello world 3\n");
}

TEST(DialogAlerts, ErrorDiagnosticsGoToStandardError) {
    DialogAlerts alerts;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    alerts.ErrorDiagnostic("No matching overload found\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "No matching overload found\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace
