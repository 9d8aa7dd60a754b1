// The window's controls firing as a user's input fires them: the value set,
// then the widget's own callback.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>

#include <sys/stat.h>

#include <functional>

#include "printer/PrintController.h"
#include "support/HostileFiles.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "ui/Callbacks.h"

namespace {

using CallbacksTest = GuiFixture;
using Field = std::function<double(const ProcessController&)>;
using WidgetOf = std::function<Fl_Widget*(MainWindow&)>;

// Sets a valuator's or a button's value and runs its callback.
void Fire(Fl_Widget* widget, double value) {
    if (auto* valuator = dynamic_cast<Fl_Valuator*>(widget))
        valuator->value(value);
    else if (auto* button = dynamic_cast<Fl_Button*>(widget))
        button->value(value != 0);
    widget->do_callback();
}

struct WriterCase {
    const char* control;
    WidgetOf widget;
    double value;
    Field field;
    double expected;
};

#define SETTING(member, field, value, expected)                                        \
    WriterCase {                                                                       \
        #member, [](MainWindow& w) -> Fl_Widget* { return w.member; }, value,          \
            [](const ProcessController& p) -> double { return p.field; }, expected     \
    }
// A float setting takes the value rounded to single precision.
#define FLOAT(member, field, value) SETTING(member, field, value, static_cast<float>(value))
// A flag is switched to the opposite of its default and back.
#define FLAG(member, field) SETTING(member, field, -1, -1)

const WriterCase kWriters[] = {
    FLOAT(DistanceToReachFullSpeedSlider, DistanceToReachFullSpeed, 2.3),
    FLOAT(MaxPrintSpeedXYSlider, MaxPrintSpeedXY, 3100),
    FLOAT(MinPrintSpeedXYSlider, MinPrintSpeedXY, 900),
    FLOAT(MaxPrintSpeedZSlider, MaxPrintSpeedZ, 120),
    FLOAT(MinPrintSpeedZSlider, MinPrintSpeedZ, 40),
    FLOAT(ExtrudedMaterialWidthSlider, ExtrudedMaterialWidth, 0.45),
    FLOAT(ExtrusionFactorSlider, extrusionFactor, 1.1),
    FLOAT(LayerThicknessSlider, LayerThickness, 0.3),
    FLAG(UseIncrementalEcodeButton, UseIncrementalEcode),
    FLAG(Use3DGcodeButton, Use3DGcode),
    FLAG(ShellOnlyButton, ShellOnly),
    SETTING(ShellCountSlider, ShellCount, 3.7, 3),
    FLOAT(InfillRotationSlider, InfillRotation, 30),
    FLOAT(InfillRotationPrLayerSlider, InfillRotationPrLayer, 45),
    FLOAT(InfillDistanceSlider, InfillDistance, 1.7),
    FLAG(RaftEnableButton, RaftEnable),
    FLOAT(RaftSizeSlider, RaftSize, 2.2),
    SETTING(RaftBaseLayerCountSlider, RaftBaseLayerCount, 3.7, 3),
    SETTING(RaftInterfaceLayerCountSlider, RaftInterfaceLayerCount, 1.9, 1),
    FLOAT(RaftMaterialPrDistanceRatioSlider, RaftMaterialPrDistanceRatio, 1.3),
    FLOAT(RaftRotationSlider, RaftRotation, 45),
    FLOAT(RaftBaseDistanceSlider, RaftBaseDistance, 3.3),
    FLOAT(RaftBaseThicknessSlider, RaftBaseThickness, 1.2),
    FLOAT(RaftBaseTemperatureSlider, RaftBaseTemperature, 1.4),
    FLOAT(RaftInterfaceMaterialPrDistanceRatioSlider, RaftInterfaceMaterialPrDistanceRatio, 0.9),
    FLOAT(RaftRotationPrLayerSlider, RaftRotationPrLayer, 30),
    FLOAT(RaftInterfaceDistanceSlider, RaftInterfaceDistance, 2.6),
    FLOAT(RaftInterfaceThicknessSlider, RaftInterfaceThickness, 0.8),
    FLOAT(RaftInterfaceTemperatureSlider, RaftInterfaceTemperature, 1.2),
    FLAG(DisplayPolygonsButton, DisplayPolygons),
    FLAG(DisplayWireframeButton, DisplayWireframe),
    FLAG(ShadedButton, DisplayWireframeShaded),
    FLAG(DisplayNormalsButton, DisplayNormals),
    FLAG(DisplayEndpointsButton, DisplayEndpoints),
    FLAG(DisplayBBoxButton, DisplayBBox),
    FLOAT(PolygonHueSlider, PolygonHue, 0.11),
    FLOAT(PolygonSatSlider, PolygonSat, 0.12),
    FLOAT(PolygonValSlider, PolygonVal, 0.13),
    FLOAT(WireframeHueSlider, WireframeHue, 0.21),
    FLOAT(WireframeSatSlider, WireframeSat, 0.22),
    FLOAT(WireframeValSlider, WireframeVal, 0.23),
    FLOAT(NormalsHueSlider, NormalsHue, 0.31),
    FLOAT(NormalsSatSlider, NormalsSat, 0.32),
    FLOAT(NormalsValSlider, NormalsVal, 0.33),
    FLOAT(EndpointsHueSlider, EndpointsHue, 0.41),
    FLOAT(EndpointsSatSlider, EndpointsSat, 0.42),
    FLOAT(EndpointsValSlider, EndpointsVal, 0.43),
    FLOAT(PolygonOpasitySlider, PolygonOpasity, 0.66),
    FLOAT(HighlightSlider, Highlight, 0.77),
    FLOAT(NormalsLengthSlider, NormalsLength, 12.5),
    FLOAT(EndPointSizeSlider, EndPointSize, 4.5),
    FLAG(DisplayGCodeButton, DisplayGCode),
    FLAG(LuminanceShowsSpeedButton, LuminanceShowsSpeed),
    FLOAT(GCodeExtrudeHueSlider, GCodeExtrudeHue, 0.51),
    FLOAT(GCodeExtrudeSatSlider, GCodeExtrudeSat, 0.52),
    FLOAT(GCodeExtrudeValSlider, GCodeExtrudeVal, 0.53),
    FLOAT(GCodeMoveHueSlider, GCodeMoveHue, 0.61),
    FLOAT(GCodeMoveSatSlider, GCodeMoveSat, 0.62),
    FLOAT(GCodeMoveValSlider, GCodeMoveVal, 0.63),
    FLOAT(GCodeDrawStartSlider, GCodeDrawStart, 0.1),
    FLOAT(GCodeDrawEndSlider, GCodeDrawEnd, 0.9),
    FLAG(DisplayCuttingPlaneButton, DisplayCuttingPlane),
    FLAG(DisplayinFillButton, DisplayinFill),
    FLAG(DisplayAllLayersButton, DisplayAllLayers),
    FLOAT(CuttingPlaneSlider, CuttingPlaneValue, 0.35),
    FLOAT(TempUpdateSpeedSlider, TempUpdateSpeed, 2.5),
    SETTING(KeepLinesSlider, LogLinesKept, 1234.9, 1234),
    FLAG(FileLoggingButton, FileLogginEnabled),
    FLAG(ClearLogsOnPrintButton, ClearLogfilesWhenPrintStarts),
    FLAG(DisplayDebuginFillButton, DisplayDebuginFill),
    FLAG(DrawVertexNumbersButton, DrawVertexNumbers),
    FLAG(DrawLineNumbersButton, DrawLineNumbers),
    FLOAT(ExamineSlider, Examine, 0.25),
    SETTING(SimpleSerialSpeed, m_iSerialSpeed, 250000.6, 250000),
    SETTING(SerialSpeedInput, m_iSerialSpeed, 115200, 115200),
    FLAG(EnableAccelerationButton, EnableAcceleration),
    FLAG(TempReadingButton, TempReadingEnabled),
};

TEST_F(CallbacksTest, EverySettingWriterStoresItsValueConverted) {
    for (const WriterCase& c : kWriters) {
        SCOPED_TRACE(c.control);
        Fl_Widget* widget = c.widget(*window);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->callback(), nullptr);
        if (c.value == -1) {  // a flag: both ways
            double before = c.field(controller->process);
            Fire(widget, before == 0 ? 1 : 0);
            EXPECT_EQ(c.field(controller->process), before == 0 ? 1 : 0);
            Fire(widget, before);
            EXPECT_EQ(c.field(controller->process), before);
            continue;
        }
        Fire(widget, c.value);
        EXPECT_EQ(c.field(controller->process), c.expected);
    }
}

TEST_F(CallbacksTest, MirroredControlsShowTheSameValue) {
    Fire(window->SimpleSerialSpeed, 57600);
    EXPECT_EQ(window->SerialSpeedInput->value(), 57600);
    window->PortChoice->value("/dev/ttyUSB7");
    window->PortChoice->do_callback();
    EXPECT_EQ(controller->process.m_sPortName, "/dev/ttyUSB7");
    EXPECT_EQ(std::string(window->SimplePortChoice->value()), "/dev/ttyUSB7");
}

TEST_F(CallbacksTest, AccelerationSwitchesItsDistanceSlider) {
    Fire(window->EnableAccelerationButton, 1);
    EXPECT_TRUE(window->DistanceToReachFullSpeedSlider->active());
    Fire(window->EnableAccelerationButton, 0);
    EXPECT_FALSE(window->DistanceToReachFullSpeedSlider->active());
}

TEST_F(CallbacksTest, ShrinkButtonsKeepEachOtherOff) {
    Fire(window->ShrinkNiceButton, 1);
    EXPECT_EQ(controller->process.ShrinkQuality, 1);
    EXPECT_EQ(window->ShrinkFastButton->value(), 0);
    Fire(window->ShrinkFastButton, 1);
    EXPECT_EQ(controller->process.ShrinkQuality, 0);
    EXPECT_EQ(window->ShrinkNiceButton->value(), 0);
    Fire(window->ShrinkFastButton, 0);  // switched off: both off, quality kept
    EXPECT_EQ(window->ShrinkFastButton->value(), 0);
    EXPECT_EQ(window->ShrinkNiceButton->value(), 0);
    EXPECT_EQ(controller->process.ShrinkQuality, 0);
}

TEST_F(CallbacksTest, MarginInputsWriteTheMarginAndTheirText) {
    testing::internal::CaptureStdout();
    Fire(window->MarginY, 12.5);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(controller->process.PrintMargin.y, 12.5f);
    EXPECT_EQ(out, "ModelViewController::SetPrintMargin NON-WORKING");
}

TEST_F(CallbacksTest, DebugShowsAndHidesItsRow) {
    Fire(window->DebugButton, 1);
    EXPECT_TRUE(window->DisplayDebuginFillButton->visible());
    EXPECT_TRUE(window->ExamineSlider->visible());
    Fire(window->DebugButton, 0);
    EXPECT_FALSE(window->DisplayDebuginFillButton->visible());
    EXPECT_FALSE(window->ExamineSlider->visible());
}

TEST_F(CallbacksTest, CropRangeNarrowsBothSlidersAndResetWidensThem) {
    window->GCodeDrawStartSlider->value(0.25);
    window->GCodeDrawEndSlider->value(0.75);
    Callbacks::CropRange(window->GCodeDrawStartSlider, nullptr);
    for (Fl_Slider* slider : {window->GCodeDrawStartSlider, window->GCodeDrawEndSlider}) {
        EXPECT_DOUBLE_EQ(slider->minimum(), 0.25);
        EXPECT_DOUBLE_EQ(slider->maximum(), 0.75);
    }
    Callbacks::ResetCropRange(window->GCodeDrawEndSlider, nullptr);
    EXPECT_DOUBLE_EQ(window->GCodeDrawStartSlider->minimum(), 0);
    EXPECT_DOUBLE_EQ(window->GCodeDrawEndSlider->maximum(), 1);
    EXPECT_DOUBLE_EQ(window->GCodeDrawStartSlider->value(), 0.25);
}

TEST_F(CallbacksTest, ExtruderControlsWriteThePrintController) {
    PrintController& printer = *controller->Printer();
    Fire(window->ReverseButton, 1);
    EXPECT_FALSE(printer.extrudeForward);
    Fire(window->ReverseButton, 0);
    EXPECT_TRUE(printer.extrudeForward);
}

// The last line of the communication log: what was sent last.
std::string LastLogLine(MainWindow& window) {
    Fl_Multi_Browser* log = window.CommunicationLog;
    return log->size() ? log->text(log->size()) : "";
}

TEST_F(CallbacksTest, FanSendsTheVoltageScaledToAByte) {
    struct Case {
        double voltage;
        const char* sent;
    };
    for (const Case& c : {Case{12, "Sending:M106 S255"}, Case{5, "Sending:M106 S106"}, Case{0, "Sending:M107"}}) {
        Fire(window->FanVoltageSlider, c.voltage);
        EXPECT_NE(LastLogLine(*window).find(c.sent), std::string::npos) << c.voltage << ": " << LastLogLine(*window);
        EXPECT_EQ(window->FanOnButton->value(), 1);
    }
    Fire(window->FanVoltageSlider, 12);
    Fire(window->FanOnButton, 0);
    EXPECT_NE(LastLogLine(*window).find("Sending:M107"), std::string::npos);
    Fire(window->FanOnButton, 1);
    EXPECT_NE(LastLogLine(*window).find("Sending:M106 S255"), std::string::npos);
}

TEST_F(CallbacksTest, FeedbackTogglesSendTheDebugMask) {
    Fl_Group* feedback = window->FanOnButton->parent()->parent()->child(2)->as_group();  // "Feedback"
    ASSERT_NE(feedback, nullptr);
    ASSERT_EQ(std::string(feedback->label()), "Feedback");
    Fl_Widget* errors = feedback->child(0);
    Fire(errors, 0);
    EXPECT_EQ(controller->serial.DebugMask(), 3);
    EXPECT_NE(LastLogLine(*window).find("Sending:M111 S3"), std::string::npos) << LastLogLine(*window);
    Fire(errors, 1);
    EXPECT_EQ(controller->serial.DebugMask(), 7);
}

TEST_F(CallbacksTest, JogButtonsMoveByTheirLabel) {
    controller->process.MaxPrintSpeedXY = 3000;
    Fl_Widget* found = nullptr;
    // The "+10" button of the Y row: the callback's data names the axis.
    Fl_Group* page = window->PositionY->parent();
    for (int i = 0; i < page->children(); ++i) {
        Fl_Widget* child = page->child(i);
        if (child->label() && std::string(child->label()) == "+10" && child->y() == window->PositionY->y()) found = child;
    }
    ASSERT_NE(found, nullptr);
    found->do_callback();
    std::string sent;
    for (int line = 1; line <= window->CommunicationLog->size(); ++line) sent += window->CommunicationLog->text(line);
    EXPECT_NE(sent.find("G1 Y10"), std::string::npos) << sent;
}

std::string chosenPath;
std::string ChooseStub(const char*, const char*, bool, const char*) { return chosenPath; }

class ProjectCallbacksTest : public GuiFixture {
protected:
    ProjectCallbacksTest() { Callbacks::ChooseFile = ChooseStub; }
    ~ProjectCallbacksTest() override { Callbacks::ChooseFile = previous_; }

    // The button of the page with the label.
    Fl_Widget* ButtonLabelled(int page, const char* label) {
        Fl_Group* group = window->MainTabs->child(page)->as_group();
        for (int i = 0; i < group->children(); ++i) {
            Fl_Widget* child = group->child(i);
            if (child->label() && std::string(child->label()) == label) return child;
            if (Fl_Group* inner = child->as_group())
                for (int k = 0; k < inner->children(); ++k)
                    if (inner->child(k)->label() && std::string(inner->child(k)->label()) == label)
                        return inner->child(k);
        }
        return nullptr;
    }

private:
    Callbacks::FileChooser previous_ = Callbacks::ChooseFile;
};

TEST_F(ProjectCallbacksTest, LoadStlOnTheSimplePageStartsANewProject) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 10})));
    for (int i = 0; i < 3; ++i) controller->NewObject();
    ASSERT_EQ(controller->process.rfo.Objects.size(), 3u);
    chosenPath = dir.file("box.stl");
    Fl_Widget* load = ButtonLabelled(0, "Load STL");
    ASSERT_NE(load, nullptr);
    load->do_callback();
    ASSERT_EQ(controller->process.rfo.Objects.size(), 1u);
    EXPECT_EQ(controller->process.rfo.Objects[0].files.size(), 1u);
    chosenPath.clear();  // cancelled: nothing happens
    load->do_callback();
    EXPECT_EQ(controller->process.rfo.Objects.size(), 1u);
}

// A pipe or a device chosen in the window (often through a link) is refused
// at once with an alert, whichever button loads it.
TEST_F(ProjectCallbacksTest, FilesThatAreNoRegularFileAreRefusedWithAnAlert) {
    ASSERT_TRUE(MakeFifo(dir.file("pipe")));
    ASSERT_TRUE(MakeSymlink(dir.file("pipe"), dir.file("link.gcode")));
    ASSERT_TRUE(MakeSymlink("/dev/zero", dir.file("zero.xml")));
    struct Case {
        int page;
        const char* button;
        std::string path;
        std::string alert;
    };
    const std::string fifo = ": not a regular file but a pipe (FIFO)";
    const Case cases[] = {
        {0, "Load STL", dir.file("pipe"), "Error reading file: " + dir.file("pipe") + fifo},
        {0, "Load GCode", dir.file("link.gcode"), "Error reading file: " + dir.file("link.gcode") + fifo},
        {1, "Load RFO", dir.file("zero.xml"),
         "Error reading file: " + dir.file("zero.xml") + ": not a regular file but a character device"},
    };
    for (const Case& c : cases) {
        Fl_Widget* load = ButtonLabelled(c.page, c.button);
        ASSERT_NE(load, nullptr) << c.button;
        chosenPath = c.path;
        alerts.texts.clear();
        load->do_callback();
        EXPECT_EQ(alerts.texts, std::vector<std::string>{c.alert}) << c.button;
    }
}

TEST_F(ProjectCallbacksTest, ObjectNameWithNothingSelectedRenamesTheFirstObject) {
    window->ObjectNameInput->value("bracket");
    window->ObjectNameInput->do_callback();  // no objects: nothing
    controller->NewObject();
    controller->NewObject();
    window->ObjectNameInput->value("bracket");
    window->ObjectNameInput->do_callback();
    EXPECT_EQ(controller->process.rfo.Objects[0].name, "bracket");
    EXPECT_EQ(controller->process.rfo.Objects[1].name, "Unnamed object");
}

TEST_F(ProjectCallbacksTest, SaveSettingsTakesTheEditorsTexts) {
    window->GCodeStartEditor->buffer()->text("; my start");
    Fl_Widget* save = ButtonLabelled(1, "Save settings");
    ASSERT_NE(save, nullptr);
    save->do_callback();
    EXPECT_EQ(controller->process.GCodeStartText, "; my start");
    EXPECT_NE(ReadFileBytes(dir.file("vexilo.xml")).find("; my start"), std::string::npos);
}

TEST_F(ProjectCallbacksTest, AConversionThatIsRefusedAlertsWhyAndLeavesNoGCode) {
    ASSERT_TRUE(WriteStlBinary(dir.file("huge.stl"), MakeBox({0, 0, 0}, {300, 20, 20})));
    controller->ClearGCode();
    controller->process.rfo.Clear();
    controller->ReadStl(dir.file("huge.stl"));
    controller->AddText("old text\n");
    controller->ConvertToGCode();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0],
              "Cannot convert: the project reaches X 310 mm, 110 mm outside the build volume's X 0 to 200 mm");
    EXPECT_STREQ(window->GCodeResultEditor->buffer()->text(), "");
    EXPECT_TRUE(controller->process.gcode.Commands.empty());
}

TEST_F(ProjectCallbacksTest, SaveSettingsThatCannotBeWrittenAlertsWhy) {
    ASSERT_EQ(::mkdir(dir.file("vexilo.xml").c_str(), 0700), 0);  // a folder where the file should be
    ButtonLabelled(1, "Save settings")->do_callback();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0].rfind("Settings not saved: ", 0), 0u) << alerts.texts[0];
    EXPECT_NE(alerts.texts[0].find("vexilo.xml"), std::string::npos) << alerts.texts[0];
}

TEST_F(ProjectCallbacksTest, SaveGCodeWritesTheResultOrAlerts) {
    controller->AddText("G28\n");
    chosenPath = dir.file("out.gcode");
    ButtonLabelled(5, "Save Gcode")->do_callback();
    EXPECT_EQ(ReadFileBytes(dir.file("out.gcode")), "G28\n");
    chosenPath = dir.file("missing/folder/out.gcode");
    ButtonLabelled(5, "Save Gcode")->do_callback();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Error saving GCode file, error creating file.");
}

}  // namespace
