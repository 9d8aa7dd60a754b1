// The "Run" button of the "Lua" page, and the command line doing the same.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>

#include "app/ports/EditorGCodeText.h"
#include "cli/CliRunner.h"
#include "script/LuaScript.h"

namespace {

using LuaRunTest = GuiFixture;

std::string ResultText(MainWindow& window) { return EditorGCodeText(window.GCodeResultEditor->buffer()).Text(); }

TEST_F(LuaRunTest, DefaultScriptFillsTheResultAndTheCommandList) {
    controller->InitEditors();
    EXPECT_EQ(EditorGCodeText(window->LuaEditor->buffer()).Text(), DefaultLuaScript);
    window->LuaRunButton->do_callback();
    EXPECT_TRUE(alerts.texts.empty());
    std::string result = ResultText(*window);
    EXPECT_EQ(result.rfind("G1 F2600\nG1 X70.000000 Y120.000000 Z0.000000 F2600 E0.000000\n", 0), 0u);
    EXPECT_EQ(controller->gcode.Commands.size(), 118u * 32u + 1u);

    // The command line on the same script writes the same text.
    WriteFileBytes(dir.file("rings.lua"), DefaultLuaScript);
    CliResult cli = RunCli("script rings.lua", dir.path());
    ASSERT_EQ(cli.exitCode, 0) << cli.err;
    EXPECT_EQ(ReadFileBytes(dir.file("rings.gcode")), result);
}

TEST_F(LuaRunTest, SyntaxErrorAlertsAndVariablesDoNotOutliveARun) {
    window->LuaEditor->buffer()->text("broken = = 2");
    window->LuaRunButton->do_callback();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0].rfind("Error: [string \"broken = = 2\"]", 0), 0u) << alerts.texts[0];
    window->LuaEditor->buffer()->text("kept = 1");
    window->LuaRunButton->do_callback();
    window->LuaEditor->buffer()->text("base:ClearGCode() base:AddText(tostring(kept))");
    window->LuaRunButton->do_callback();
    EXPECT_EQ(ResultText(*window), "nil\n");
}

}  // namespace
