/*
 * Checks which G-code the controller's manual operations send and which alerts they raise. Each
 * row of a table changes settings or controls, calls the controller, and names the expected
 * commands and alerts; one parameterized test runs the rows against a firmware simulator. Separate
 * tests cover a controller built without its optional parts, and the storing and loading of custom
 * buttons. Custom buttons are numbered from 1 when sent or edited, but from 0 in the settings
 * lists and when loaded.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/PrintControllerFixture.h"

namespace {

using namespace controller_fixture;

// One operation and all it should cause. Both lists are compared in full, so an empty list demands
// that nothing was sent or that no alert was raised.
struct CommandCase {
    const char* name;
    // Gets the settings by reference and may change them after the controller was built and
    // connected, so the controller has to read them at each call.
    std::function<void(ProcessController&, PrintController&, RecordingButtons&)> run;
    std::vector<std::string> sent;
    std::vector<std::string> alerts;
    // When true, a job is started before run, for operations that must be refused during a print.
    bool printing = false;
};

using Strings = std::vector<std::string>;

// The names become test names, so they must be unique and hold just letters, digits and
// underscores.
const CommandCase commandCases[] = {
    {"MoveZ",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // A move is relative: G91 switches to relative positions, the speed is set by a line of
         // its own, the move repeats it, and G90 restores absolute positions. If G90 were lost,
         // later Goto commands would be taken as distances.
         s.MaxPrintSpeedZ = 70;
         c.Move("Z", 0.1f);
     },
     {"G91", "G1 F70", "G1 Z0.1 F70", "G90"}, {}},
    {"MoveXBack",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         s.MaxPrintSpeedXY = 2300;
         c.Move("X", -10);
     },
     {"G91", "G1 F2300", "G1 X-10 F2300", "G90"}, {}},
    {"GotoZUsesTheXYSpeed",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // The two speeds differ so that the result shows which one was used: F2300 for a Z
         // target, where Move on Z takes the Z speed.
         s.MaxPrintSpeedXY = 2300;
         s.MaxPrintSpeedZ = 70;
         c.Goto("Z", 5);
     },
     {"G1 F2300", "G1 Z5 F2300"}, {}},
    {"GotoYSixDigits",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // Numbers are written with six significant digits and no trailing zeros: 12.345678
         // becomes 12.3457, and 1500.5 stays as it is.
         s.MaxPrintSpeedXY = 1500.5f;
         c.Goto("Y", 12.345678f);
     },
     {"G1 F1500.5", "G1 Y12.3457 F1500.5"}, {}},
    {"HeatOn", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchHeat(true, 185); },
     {"M104 S185"}, {}},
    {"HeatOnFraction", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchHeat(true, 187.5f); },
     {"M104 S187.5"}, {}},
    {"HeatOff", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchHeat(false, 185); },
     {"M104 S0"}, {}},
    {"BedHeatOn", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchBedHeat(true, 60); },
     {"M140 S60"}, {}},
    {"BedHeatOnFraction",
     [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchBedHeat(true, 72.5f); }, {"M140 S72.5"},
     {}},
    {"BedHeatOff", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SwitchBedHeat(false, 60); },
     {"M140 S0"}, {}},
    {"SpeedPercent", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetSpeedPercent(150); },
     {"M220 S150"}, {}},
    {"SpeedPercentKeptInRange",
     [](ProcessController&, PrintController& c, RecordingButtons&) {
         // Speed is kept within 10 to 300 percent, so 0 is sent as 10 and 1000 as 300; the command
         // is changed, not dropped.
         c.SetSpeedPercent(0);
         c.SetSpeedPercent(1000);
     },
     {"M220 S10", "M220 S300"}, {}},
    {"FlowPercent", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetFlowPercent(95); },
     {"M221 S95"}, {}},
    {"FlowPercentKeptInRange",
     [](ProcessController&, PrintController& c, RecordingButtons&) {
         // Flow has a narrower range than speed, 50 to 150 percent: -20 becomes 50 and 400 becomes
         // 150.
         c.SetFlowPercent(-20);
         c.SetFlowPercent(400);
     },
     {"M221 S50", "M221 S150"}, {}},
    {"MotorsOff", [](ProcessController&, PrintController& c, RecordingButtons&) { c.MotorsOff(); }, {"M84"}, {}},
    {"FanOn", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetFan(255); }, {"M106 S255"}, {}},
    {"FanOff", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetFan(0); }, {"M107"}, {}},
    {"PowerOn", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetPower(true); }, {"M80"}, {}},
    {"PowerOff", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SetPower(false); }, {"M81"}, {}},
    {"ExtruderReverse",
     [](ProcessController&, PrintController& c, RecordingButtons&) {
         // Speed and length are left at their defaults, 3000 and 150; running backwards just makes
         // the length negative. E is set to zero before the move, so the target equals the
         // distance, and again after it.
         c.extrudeForward = false;
         c.RunExtruder();
     },
     {"G1 F3000", "G92 E0", "G1 E-150", "G1 F1500.0", "G92 E0"}, {}},
    {"ExtruderForward",
     [](ProcessController&, PrintController& c, RecordingButtons&) {
         // The closing F1500.0 is the same as in the reverse case, so it does not follow
         // extruderSpeed.
         c.extruderSpeed = 500;
         c.extrudeLength = 20;
         c.RunExtruder();
     },
     {"G1 F500", "G92 E0", "G1 E20", "G1 F1500.0", "G92 E0"}, {}},
    {"Extruder3DGcodeToggles",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // In this mode each call flips between M101 and M103. The third call shows that the state
         // is kept between calls and returns to the start.
         s.Use3DGcode = true;
         c.RunExtruder();
         c.RunExtruder();
         c.RunExtruder();
     },
     {"M101", "M103", "M101"}, {}},
    {"HomeX",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // Homing takes two passes: a fast one of -250 at the maximum speed, a step back of 1,
         // then a slow one of -10 at the minimum speed. Each pass ends by making the position
         // reached the new zero with G92.
         s.MaxPrintSpeedXY = 2300;
         s.MinPrintSpeedXY = 1500;
         c.Home("X");
     },
     {"G1 F2300", "G1 X-250 F2300", "G92 X0", "G1 X1 F2300", "G1 F1500", "G1 X-10 F1500", "G92 X0"}, {}},
    {"HomeZ",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // Z homes in the same steps but with its own pair of speeds.
         s.MaxPrintSpeedZ = 70;
         s.MinPrintSpeedZ = 50;
         c.Home("Z");
     },
     {"G1 F70", "G1 Z-250 F70", "G92 Z0", "G1 Z1 F70", "G1 F50", "G1 Z-10 F50", "G92 Z0"}, {}},
    {"HomeAll", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Home("ALL"); }, {"G28"}, {}},
    {"TypedCommand", [](ProcessController&, PrintController& c, RecordingButtons&) { c.SendNow("G28 X0"); },
     {"G28 X0"}, {}},
    {"CustomButtonWholeText",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // Button 3 is stored at index 2. The text is split at the newline and each line goes out
         // as its own command.
         s.CustomButtonTexts[2] = "G28\nG1 X10 Y10";
         c.SendCustomButton(3);
     },
     {"G28", "G1 X10 Y10"}, {}},
    {"CustomButtonOutOfRange",
     [](ProcessController& s, PrintController& c, RecordingButtons&) {
         // The first slot is filled so that a number wrongly moved to the nearest valid button
         // would send G28 and be noticed.
         s.CustomButtonTexts[0] = "G28";
         c.SendCustomButton(0);
         c.SendCustomButton(21);
         c.SendCustomButton(-5);
     },
     {}, {}},
    {"TestCustomButton",
     [](ProcessController&, PrintController& c, RecordingButtons& b) {
         // Testing a button sends what stands in the editor, without saving it first.
         b.editorText = "M114\nM119";
         c.TestCustomButton();
     },
     {"M114", "M119"}, {}},
    {"HomeUnknownAxis", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Home("x"); }, {},
     {"Home called with unknown axis"}},
    {"MoveUnknownAxis", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Move("E", 1); }, {},
     {"Move called with unknown axis"}},
    {"GotoUnknownAxis", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Goto("", 1); }, {},
     {"Goto called with unknown axis"}},
    {"HomeWhilePrinting", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Home("X"); }, {},
     {"Can't go home while printing"}, true},
    {"HomeAllWhilePrinting", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Home("ALL"); }, {},
     {"Can't go home while printing"}, true},
    {"MoveWhilePrinting", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Move("Y", 1); }, {},
     {"Can't move manually while printing"}, true},
    {"GotoWhilePrinting", [](ProcessController&, PrintController& c, RecordingButtons&) { c.Goto("Z", 1); }, {},
     {"Can't move manually while printing"}, true},
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class PrintControllerCommandTest : public PrintControllerFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(PrintControllerCommandTest, SendsTheseCommands) {
    const CommandCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Connect());
    // Manual commands that arrived while connecting are skipped by starting at this index.
    size_t before = firmware.ManualCommands().size();
    if (c.printing) serial.StartJob(std::vector<std::string>{"G1 X1"});
    c.run(settings, controller, buttons);
    serial.Pause();
    // This sends a marker and waits for it, so an empty result means nothing arrived before the
    // marker, not that the check came too early.
    EXPECT_EQ(ManualCommandsSince(before), c.sent);
    EXPECT_EQ(alerts.texts, c.alerts);
}

INSTANTIATE_TEST_SUITE_P(Operations, PrintControllerCommandTest, ::testing::ValuesIn(commandCases),
                         [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

// Manual commands go to the port even without a printer; nothing breaks.
TEST(PrintControllerWithoutPrinter, ManualCommandsWithoutConnection) {
    ProcessController settings;
    settings.FileLogginEnabled = false;
    RepRapSerial serial;
    RecordingAlerts alerts;
    // Only the alerts are given; the G-code text, buttons, view and timers are null. The calls
    // below reach the custom button and print paths that would use them.
    PrintController controller(serial, settings, nullptr, &alerts, nullptr, nullptr, nullptr);
    controller.Home("Y");
    controller.Move("X", 1);
    controller.SwitchHeat(true, 200);
    controller.TestCustomButton();
    controller.SaveCustomButton();
    controller.LoadCustomButton(0);
    controller.StartPrint();
    // The list is compared whole, so StartPrint accounts for the single alert and the manual
    // commands raise none, though nothing is connected.
    EXPECT_EQ(alerts.texts, Strings{"Not connected to printer.\nCannot start printing"});
    EXPECT_FALSE(serial.IsPrinting());
}

using PrintControllerCustomButtonTest = PrintControllerFixture;

TEST_F(PrintControllerCustomButtonTest, SaveStoresTextAndLabelAndRelabelsAll) {
    // The slider counts from 1, so button 4 is stored at index 3.
    buttons.buttonToEdit = 4;
    buttons.editorText = "G28\nM114";
    buttons.labelText = "Park";
    controller.SaveCustomButton();
    EXPECT_EQ(settings.CustomButtonTexts[3], "G28\nM114");
    EXPECT_EQ(settings.CustomButtonLabels[3], "Park");
    // The recorder grows its list to 20 at the first label it gets, so the size alone proves just
    // one call. The entries below check the edited button and both ends, and this ASSERT keeps
    // their indexes valid.
    ASSERT_EQ(buttons.buttonLabels.size(), 20u);
    EXPECT_EQ(buttons.buttonLabels[3], "Park");
    EXPECT_EQ(buttons.buttonLabels[0], settings.CustomButtonLabels[0]);
    EXPECT_EQ(buttons.buttonLabels[19], settings.CustomButtonLabels[19]);
}

TEST_F(PrintControllerCustomButtonTest, SaveIgnoresASliderOutOfRange) {
    std::vector<std::string> textsBefore = settings.CustomButtonTexts;
    // 0 and 21 lie just outside the valid 1 to 20; -3 is a plainly negative value.
    for (int value : {0, 21, -3}) {
        buttons.buttonToEdit = value;
        buttons.editorText = "G28";
        controller.SaveCustomButton();
    }
    EXPECT_EQ(settings.CustomButtonTexts, textsBefore);
    // The recorder's list stays empty until a first label is set, so this shows that a refused
    // save relabels nothing.
    EXPECT_TRUE(buttons.buttonLabels.empty());
}

TEST_F(PrintControllerCustomButtonTest, LoadShowsTextAndLabel) {
    settings.CustomButtonTexts[19] = "M84";
    settings.CustomButtonLabels[19] = "Motors off";
    // Loading takes the index from 0, unlike saving and sending, so 19 is the last button.
    controller.LoadCustomButton(19);
    EXPECT_EQ(buttons.editorText, "M84");
    EXPECT_EQ(buttons.labelText, "Motors off");
    EXPECT_EQ(buttons.eventRuns, 1);
    // 20 is one past the last index and -1 one before the first. Both must leave the editor as it
    // was and not let events run again, so the counter stays at 1.
    controller.LoadCustomButton(20);
    controller.LoadCustomButton(-1);
    EXPECT_EQ(buttons.editorText, "M84");
    EXPECT_EQ(buttons.eventRuns, 1);
}

}  // namespace
