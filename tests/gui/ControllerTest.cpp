// The controller as the window builds it: start-up state, the bounds and
// zoom, the settings commands and the conversion from the editors.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <algorithm>
#include <fstream>
#include <functional>

#include "support/MeshFactory.h"
#include "support/StlWriter.h"

namespace {

using ControllerTest = GuiFixture;

// FLTK's text() hands back a malloc'ed copy of the buffer that the caller owns, so it is copied
// into a string and released with free, not delete.
std::string EditorText(Fl_Text_Editor* editor) {
    char* text = editor->buffer()->text();
    std::string copy = text;
    free(text);
    return copy;
}

// The checks are non-fatal, so one call can report several wrong axes. A failure is reported at
// the line in this helper, not at the caller's.
void ExpectVector(const Vector3f& actual, float x, float y, float z) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

TEST_F(ControllerTest, StartsWithTheConstructorBoundsAndTheDefaultSettingsShown) {
    ExpectVector(controller->project.projectMin, 0, 0, 0);
    ExpectVector(controller->project.projectMax, 200, 200, 200);
    // The centre is halfway along X and Y of the 200 mm box, but Z stays at 0. Once a model is
    // loaded, Z is centred too, as BoundsAndZoomFollowTheModel shows.
    ExpectVector(controller->viewCentre, 100, 100, 0);
    EXPECT_FLOAT_EQ(controller->zoom, 100);
    controller->SettingsToControls();
    // The expected value is a float widened to double, about 0.400000006. A plain 0.4 would be too
    // far off for EXPECT_DOUBLE_EQ, which tolerates only 4 units in the last place; the same holds
    // for 1.33f below.
    EXPECT_DOUBLE_EQ(window->LayerThicknessSlider->value(), 0.4f);
    EXPECT_DOUBLE_EQ(window->InfillRotationSlider->value(), 45);
    EXPECT_DOUBLE_EQ(window->MinPrintSpeedXYSlider->value(), 2300);
    EXPECT_DOUBLE_EQ(window->RaftSizeSlider->value(), 1.33f);
    EXPECT_EQ(window->DisplayGCodeButton->value(), 1);
    EXPECT_EQ(EditorText(window->GCodeEndEditor), controller->process.GCodeEndText);
    EXPECT_EQ(std::string(window->PortChoice->value()), controller->process.m_sPortName);
    EXPECT_EQ(window->SerialSpeedInput->value(), window->SimpleSerialSpeed->value());
}

// Three controls are written by their own callbacks only: copying the
// settings into the window leaves them as they are.
TEST_F(ControllerTest, ControlsOnlyTheirCallbacksWriteAreNotFilled) {
    Fl_Light_Button* preview = window->RaftPreviewButton;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->value(), 0);
    EXPECT_FALSE(preview->active());
    // Both controls are set to values that differ from the settings given next (250 against 5000,
    // off against on), so a copy in either case would be noticed.
    window->KeepLinesSlider->value(250);
    window->DisplayBBoxButton->value(0);
    controller->process.ApronPreview = true;
    controller->process.LogLinesKept = 5000;
    controller->process.DisplayBBox = true;
    // The raft size is the counter-check: its slider must follow to 7, which proves that
    // SettingsToControls ran and that the other controls were left out rather than the whole call
    // doing nothing.
    controller->process.RaftSize = 7;
    controller->SettingsToControls();
    EXPECT_EQ(preview->value(), 0);
    EXPECT_DOUBLE_EQ(window->KeepLinesSlider->value(), 250);
    EXPECT_EQ(window->DisplayBBoxButton->value(), 0);
    EXPECT_DOUBLE_EQ(window->RaftSizeSlider->value(), 7);
}

// The zoom is the longest side of the model, 20 for a box of 20 x 10 x 5, and the centre is half
// of each side: 10, 5, 2.5. Moving the file 100 along X changes neither, so the expected centre
// stays at 10 and does not become 110.
TEST_F(ControllerTest, BoundsAndZoomFollowTheModel) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {20, 10, 5})));
    controller->ReadStl(dir.file("box.stl"));
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    EXPECT_EQ(controller->project.rfo.Objects[0].name, "Unnamed object");
    EXPECT_FLOAT_EQ(controller->zoom, 20);
    ExpectVector(controller->viewCentre, 10, 5, 2.5f);
    controller->project.rfo.Objects[0].files[0].transform.transform.setTranslation({100, 0, 0});
    controller->UpdateProjectBounds();
    EXPECT_FLOAT_EQ(controller->zoom, 20);
    ExpectVector(controller->viewCentre, 10, 5, 2.5f);
}

// Both an existing file of another kind and a missing file must leave the project empty and the
// zoom at its starting value of 100.
TEST_F(ControllerTest, FilesThatAreNoModelAddNothing) {
    std::ofstream(dir.file("job.gcode")) << "G1 X10\n";
    controller->ReadStl(dir.file("job.gcode"));
    controller->ReadStl(dir.file("missing.stl"));
    EXPECT_TRUE(controller->project.rfo.Objects.empty());
    EXPECT_FLOAT_EQ(controller->zoom, 100);
}

// With nothing to measure, the view does not keep the starting box: the zoom drops from 100 to 0
// and the centre goes to -500 on each axis. Code that divides by the zoom has to expect this.
TEST_F(ControllerTest, ProjectWithoutFilesGivesZoomZero) {
    std::ofstream(dir.file("empty.rfo")) << "<?xml version=\"1.0\" ?>\n<reprap-fab-at-home-build version=\"0.1\">\n"
                                            "</reprap-fab-at-home-build>\n";
    controller->LoadRFO(dir.file("empty.rfo"));
    EXPECT_FLOAT_EQ(controller->zoom, 0);
    ExpectVector(controller->viewCentre, -500, -500, -500);
}

// The unknown axis "W" changes no margin, while "Y" replaces only the middle value. The message
// has no line end, so the output of the two calls runs together in the expected string.
TEST_F(ControllerTest, PrintMarginTakesOnlyTheThreeAxisNames) {
    testing::internal::CaptureStdout();
    controller->SetPrintMargin("W", 5);
    controller->SetPrintMargin("Y", 7);
    std::string out = testing::internal::GetCapturedStdout();
    ExpectVector(controller->process.PrintMargin, 10, 7, 0);
    EXPECT_EQ(out, "ModelViewController::SetPrintMargin NON-WORKINGModelViewController::SetPrintMargin NON-WORKING");
}

// The comparison is case-sensitive: "fast" counts as any other word and gives 1. The exact word
// comes first, so the second call has to change the value back.
TEST_F(ControllerTest, ShrinkQualityIsFastOnlyForTheExactWord) {
    controller->SetShrinkQuality("Fast");
    EXPECT_EQ(controller->process.ShrinkQuality, 0);
    controller->SetShrinkQuality("fast");
    EXPECT_EQ(controller->process.ShrinkQuality, 1);
}

TEST_F(ControllerTest, PortNameShowsInBothChoices) {
    controller->SetPortName("/dev/ttyACM3");
    EXPECT_EQ(std::string(window->SimplePortChoice->value()), "/dev/ttyACM3");
    EXPECT_EQ(std::string(window->PortChoice->value()), "/dev/ttyACM3");
}

// Only the editors' buffers are changed here, not the texts in the process settings, so finding
// the typed lines in the result shows where the conversion reads them from.
TEST_F(ControllerTest, ConversionTakesTheEditorsTexts) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 2})));
    controller->ReadStl(dir.file("box.stl"));
    controller->InitEditors();
    window->GCodeStartEditor->buffer()->text("; typed start");
    window->GCodeEndEditor->buffer()->text("; typed end");
    controller->ConvertToGCode();
    std::string result = EditorText(window->GCodeResultEditor);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(result.rfind("; typed start", 0), 0u) << result.substr(0, 200);
    EXPECT_NE(result.find("; typed end"), std::string::npos);
    EXPECT_EQ(result.find("Vexilo by Tandrel"), std::string::npos);  // the stored start text is not used
    EXPECT_NE(result.find("G1 "), std::string::npos);
    EXPECT_FALSE(controller->gcode.Commands.empty());
}

// A conversion replaces the commands the view draws, and the box of the
// G-code read before (a file's, or a script's output read back) goes with
// them; the view places the print where the conversion did.
TEST_F(ControllerTest, ConversionReplacesTheCommandsAndTheBoxOfTheGCodeRead) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 2})));
    std::ofstream(dir.file("job.gcode")) << "G1 X10 Y20 Z1\nG1 X30 Y40 Z2\n";
    controller->InitEditors();
    // ASSERT_EQ inside a lambda leaves only the lambda, not the test; the check of the command
    // count in the loop stops the test if reading failed. An empty string from Read means no
    // error.
    auto readFile = [&] { ASSERT_EQ(controller->gcode.Read(dir.file("job.gcode"), &controller->Text()), ""); };
    // The doubled backslash leaves the escape for the script to interpret, so the script's text
    // has two lines and yields two commands like the file.
    auto runScript = [&] { controller->RunScript("base:ClearGCode() base:AddText('G1 X10 Y20 Z1\\nG1 X30 Y40 Z2')"); };
    for (const std::function<void()>& readGCode : std::vector<std::function<void()>>{readFile, runScript}) {
        // The box loaded in the first round would otherwise still be there in the second.
        controller->project.rfo.Clear();
        readGCode();
        ASSERT_EQ(controller->gcode.Commands.size(), 2u);
        ExpectVector(controller->gcode.BoundsMin, 10, 20, 1);
        ExpectVector(controller->gcode.BoundsMax, 30, 40, 2);
        controller->ReadStl(dir.file("box.stl"));
        controller->process.RaftEnable = true;
        controller->ConvertToGCode();
        EXPECT_GT(controller->gcode.Commands.size(), 2u);
        // The G-code read starts at X10, so another first position shows that the old commands
        // were replaced, not added to.
        EXPECT_NE(controller->gcode.Commands[0].Position.x, 10);
        EXPECT_FALSE(controller->gcode.HasBounds());
        // The offset in X and Y is the print margin of 10 plus the raft size of 1.33, as the raft
        // is enabled: 11.33.
        ExpectVector(controller->printOffset, 10 + 1.33f, 10 + 1.33f, 0);
    }
}

// The defaults convert as they always did; one alert says what a printer
// would make of the job, and the settings it names make it go away.
TEST_F(ControllerTest, ConversionSaysWhatAPrinterWouldDoInOneAlert) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 2})));
    controller->ReadStl(dir.file("box.stl"));
    controller->InitEditors();
    controller->ConvertToGCode();
    EXPECT_NE(EditorText(window->GCodeResultEditor).find("M104 S73.0"), std::string::npos);
    ASSERT_EQ(alerts.texts.size(), 1u);
    const std::string& alert = alerts.texts[0];
    EXPECT_EQ(alert.rfind("Before printing:\n- Line ", 0), 0u) << alert;
    EXPECT_NE(alert.find("\n- The first layer is at Z 0 "), std::string::npos) << alert;
    EXPECT_NE(alert.find("\n- E is in path millimetres"), std::string::npos) << alert;
    // A heading and three findings make four lines, hence three line ends and none after the last.
    EXPECT_EQ(std::count(alert.begin(), alert.end(), '\n'), 3) << alert;

    window->GCodeStartEditor->buffer()->text("G28\nM104 S200\nM109 S200\n");
    controller->process.FilamentDiameter = 1.75f;
    controller->process.FirstLayerAtLayerHeight = true;
    controller->ConvertToGCode();
    // The recorder keeps earlier alerts, so a count still at 1 means that the second conversion
    // raised none.
    EXPECT_EQ(alerts.texts.size(), 1u) << alerts.texts.back();
}

// A mesh with holes: the alert names the file and the open outlines
// closed, before what a printer would make of the job.
TEST_F(ControllerTest, ConversionSaysWhatItClosedOfAMeshWithHoles) {
    // Dropping the triangles whose normal points along +X removes one wall of the box, so each
    // layer's outline is open on that side. At the default layer thickness of 0.4, a height of 2
    // gives 5 layers and so the 5 open outlines expected below.
    std::vector<Triangle> open;
    for (const Triangle& t : MakeBox({0, 0, 0}, {10, 10, 2}))
        if (t.Normal.x < 0.5f) open.push_back(t);
    ASSERT_TRUE(WriteStlBinary(dir.file("open.stl"), open));
    controller->ReadStl(dir.file("open.stl"));
    controller->InitEditors();
    controller->ConvertToGCode();
    ASSERT_EQ(alerts.texts.size(), 1u);
    const std::string& alert = alerts.texts[0];
    EXPECT_EQ(alert.rfind("Before printing:\n- ", 0), 0u) << alert;
    EXPECT_NE(alert.find("open.stl: the mesh has holes; 5 open outlines of its layers were closed, 0 that could not "
                         "be closed were left out\n- Line "),
              std::string::npos)
        << alert;
}

// AddText appends exactly what it is given; the line break between the two commands comes from the
// first text.
TEST_F(ControllerTest, TextCommandsChangeOnlyTheText) {
    controller->AddText("G28\n");
    controller->AddText("G1 X5");
    EXPECT_EQ(EditorText(window->GCodeResultEditor), "G28\nG1 X5");
    controller->ClearGCode();
    EXPECT_EQ(EditorText(window->GCodeResultEditor), "");
}

// Eight ticks on the printer page give two listings and the ninth gives a third, which fits a
// listing on the first, fifth and ninth tick, one in four. Ticks on another page list nothing.
TEST_F(ControllerTest, TimerListsPortsOnlyOnThePrinterPageOncePerSecond) {
    for (int i = 0; i < 8; ++i) controller->OnTimer();
    EXPECT_EQ(controller->PortListings(), 0);
    window->MainTabs->value(window->PrinterDefinitionTab);
    for (int i = 0; i < 8; ++i) controller->OnTimer();
    EXPECT_EQ(controller->PortListings(), 2);
    controller->OnTimer();
    EXPECT_EQ(controller->PortListings(), 3);
}

}  // namespace

namespace {

// The project commands reach the project and the window's tree.
TEST_F(GuiFixture, ProjectCommandsRebuildTheWindowsTree) {
    controller->NewObject();
    controller->NewObject();
    ASSERT_EQ(controller->project.rfo.Objects.size(), 2u);
    ObjectTree& tree = controller->Tree();
    EXPECT_EQ(tree.Label(tree.Root()), "Unsaved file");
    EXPECT_EQ(tree.Label(controller->project.rfo.Objects[1].node), "Unnamed object1");
    // SetObjectName and DeleteSelected both act on the tree's selection. It is made only once, so
    // renaming must leave the object selected for the deletion to find it.
    tree.Select(controller->project.rfo.Objects[0].node);
    controller->SetObjectName("bracket");
    EXPECT_EQ(controller->project.rfo.Objects[0].name, "bracket");
    controller->DeleteSelected();
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    // The label's number follows the object's position: the survivor was "Unnamed object1" and
    // becomes "Unnamed object0" once it is first. Its node is read again from the object, as the
    // tree may have been rebuilt.
    EXPECT_EQ(tree.Label(controller->project.rfo.Objects[0].node), "Unnamed object0");
}

}  // namespace
