/*
 * Runs Lua scripts through RunScript against a fake host and checks the text they append, the
 * G-code read back from it and the alerts raised. A run saves the text as tmp.gcode in the working
 * directory and parses it from there, so the fixture works inside a temporary folder. Several
 * expectations depend on that round trip: text comes back as whole lines, even when the script has
 * failed half way.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gcode/GCode.h"
#include "ports/GCodeText.h"
#include "script/LuaScript.h"
#include "script/ScriptHost.h"
#include "support/RecordingAlerts.h"
#include "support/TempDir.h"

namespace {

// The five script methods on a string, with the calls recorded.
class FakeHost : public ScriptHost {
public:
    // Holds a reference only, so the text must outlive the host.
    explicit FakeHost(GCodeText& text) : text_(text) {}
    void ReadStl(const std::string& fileName) override { calls.push_back("ReadStl " + fileName); }
    void ConvertToGCode() override { calls.push_back("ConvertToGCode"); }
    void ClearGCode() override { text_.Clear(); }
    void AddText(const std::string& text) override { text_.Append(text); }
    void Print() override { calls.push_back("Print"); }
    std::vector<std::string> calls;

private:
    GCodeText& text_;
};

class LuaScriptTest : public testing::Test {
protected:
    // The working directory belongs to the whole process, so the destructor restores it for later
    // tests; its body runs before dir is destroyed.
    LuaScriptTest() : host(text) {
        char path[PATH_MAX];
        previous_ = ::getcwd(path, sizeof path) ? path : ".";
        EXPECT_EQ(::chdir(dir.path().c_str()), 0);
    }
    ~LuaScriptTest() override { EXPECT_EQ(::chdir(previous_.c_str()), 0); }

    bool Run(const std::string& script) { return RunScript(script, host, gcode, text, &alerts); }

    // The order matters: text is declared before host, so it exists when the host binds to it and
    // is destroyed after it.
    TempDir dir;
    StringGCodeText text;
    GCode gcode;
    RecordingAlerts alerts;
    FakeHost host;

private:
    std::string previous_;
};

TEST_F(LuaScriptTest, DefaultScriptWritesItsRings) {
    // Must be gone from the result, which is checked from its first character on. The clearing is
    // the script's own doing, since a run by itself keeps earlier text, as the empty script shows.
    text.Append("old text");
    ASSERT_TRUE(Run(DefaultLuaScript));
    EXPECT_TRUE(alerts.texts.empty());
    std::string out = text.Text();
    EXPECT_EQ(out.rfind("G1 F2600\nG1 X70.000000 Y120.000000 Z0.000000 F2600 E0.000000\n", 0), 0u)
        << out.substr(0, 200);
    // z = 0, 0.4, ... below 47: 118 rings of 32 points (angles 0 to 6.2).
    size_t moves = 0;
    // Ring 117 lies at 46.8 and the next would be at 47.2, past the limit. That makes 118 * 32 =
    // 3776 moves and, with the leading "G1 F2600", 3777 commands.
    for (size_t at = out.find("G1 X"); at != std::string::npos; at = out.find("G1 X", at + 1)) ++moves;
    EXPECT_EQ(moves, 118u * 32u);
    EXPECT_EQ(gcode.Commands.size(), moves + 1);  // read back from ./tmp.gcode, "G1 F2600" too
    EXPECT_EQ(ReadFileBytes(dir.file("tmp.gcode")), out);
}

TEST_F(LuaScriptTest, DefaultScriptIsThirtyEightLines) {
    std::string script = DefaultLuaScript;
    // The last line has no line feed, so 38 lines hold 37.
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 37);
    EXPECT_EQ(script.substr(script.size() - 2), "\t ");
}

TEST_F(LuaScriptTest, SyntaxErrorAlertsWithTheStartOfTheScript) {
    // The error stops the script from compiling, so even its valid second line must not run.
    std::string script = "x = = 1\nbase:AddText('never')";
    EXPECT_FALSE(Run(script));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0].rfind("Error: [string \"x = = 1", 0), 0u) << alerts.texts[0];
    EXPECT_EQ(text.Text(), "");
}

TEST_F(LuaScriptTest, RuntimeErrorKeepsWhatWasAppended) {
    EXPECT_FALSE(Run("base:AddText('G1 X1\\n')\nerror('stop here')"));
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_NE(alerts.texts[0].find("stop here"), std::string::npos);
    EXPECT_EQ(text.Text(), "G1 X1\n");
    // Reading back happens after a failed run too, so the line appended before the error is
    // parsed.
    EXPECT_EQ(gcode.Commands.size(), 1u);
}

TEST_F(LuaScriptTest, EachRunStartsWithFreshGlobals) {
    ASSERT_TRUE(Run("kept = 5"));
    // Appends only if the global set by the first run is gone.
    ASSERT_TRUE(Run("if kept == nil then base:AddText('fresh') end"));
    EXPECT_EQ(text.Text(), "fresh\n");  // read back as lines
}

TEST_F(LuaScriptTest, HostMethodsAndPrintHello) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(Run("base:ReadStl('part.stl') base:ConvertToGCode() base:Print() print_hello(3)"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"ReadStl part.stl", "ConvertToGCode", "Print"}));
    // The greeting is reported as a diagnostic, and standard output must stay empty.
    EXPECT_EQ(alerts.diagnostics, std::vector<std::string>{"hello world 3\n"});
    EXPECT_EQ(out, "");  // the front ends print it
}

TEST_F(LuaScriptTest, WrongArgumentsEndAsAnErrorNotACrash) {
    testing::internal::CaptureStderr();
    // A table where a string is expected. The test accepts the message either as an alert or as an
    // error diagnostic, but not on standard error.
    bool ran = Run("base:AddText({})");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(!alerts.texts.empty() || !alerts.errorDiagnostics.empty());
    EXPECT_EQ(err, "");  // the front ends print the error diagnostics
}

// Lua 5.2 as Debian builds it keeps the 5.1 functions scripts of that time use.
TEST_F(LuaScriptTest, LuaFiveOneFunctionsStillRun) {
    // The sum is 1 + 2 + 7 = 10 and the power is 8; the line feed in the expected text comes from
    // reading back.
    ASSERT_TRUE(Run("local a, b = unpack({1, 2})\n"
                    "local f = loadstring('return 7')\n"
                    "base:AddText(tostring(a + b + f()) .. ' ' .. tostring(math.pow(2, 3)))"));
    EXPECT_EQ(text.Text(), "10 8\n");
}

TEST_F(LuaScriptTest, EmptyScriptStillSavesAndReadsBack) {
    text.Append("G1 X5\n");
    ASSERT_TRUE(Run(""));
    EXPECT_EQ(ReadFileBytes(dir.file("tmp.gcode")), "G1 X5\n");
    EXPECT_EQ(gcode.Commands.size(), 1u);
}

}  // namespace
