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

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <variant>

#include "app/callbacks/Callbacks.h"
#include "printer/PrintController.h"
#include "settings/SettingOptions.h"
#include "support/HostileFiles.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"

namespace {

using CallbacksTest = GuiFixture;

// Sets a valuator's or a button's value and runs its callback.
void Fire(Fl_Widget* widget, double value) {
    // Setting a value in FLTK does not run the callback, so it is run by hand afterwards. For a
    // widget that is neither a valuator nor a button the value is ignored and only the callback
    // runs.
    if (auto* valuator = dynamic_cast<Fl_Valuator*>(widget))
        valuator->value(value);
    else if (auto* button = dynamic_cast<Fl_Button*>(widget))
        button->value(value != 0);
    widget->do_callback();
}

// A value inside the control's range that no step quantises and no
// setting holds by default.
double ValueWithin(const ValueRange& range) { return range.lowest + (range.highest - range.lowest) * 0.37 + 0.013; }

// Every setting control of the window, as the table makes it: one that
// writes its setting stores the value it is given, converted as its field
// takes it (a flag both ways, a radio button when switched on, a port name
// its text); one that only shows its setting leaves it alone.  Every
// setting the table gives a control has one in the window.
TEST_F(CallbacksTest, EverySettingControlWritesItsSettingConverted) {
    ProcessController& p = controller->process;
    // A set, because one setting may have controls on more than one page.
    std::set<std::string> shown;
    testing::internal::CaptureStdout();  // the margin inputs say they do not work
    for (const MainWindow::SettingControl& control : window->settingControls) {
        const SettingOption& option = *control.option;
        Fl_Widget* widget = control.widget;
        SCOPED_TRACE(option.key);
        shown.insert(option.key);
        double before = option.Number(p);
        // A control that only shows its setting is given the opposite value; the setting must not
        // follow.
        if (option.change == OnChange::Show) {
            Fire(widget, before == 0 ? 1 : 0);
            EXPECT_EQ(option.Number(p), before);
            continue;
        }
        // A control nobody connected still has FLTK's default callback, which would leave the
        // setting unchanged without any error.
        ASSERT_NE(widget->callback(), &Fl_Widget::default_callback);
        // An input choice is neither a valuator nor a button, so Fire could not set its value; it
        // takes text instead.
        if (auto* choice = dynamic_cast<Fl_Input_Choice*>(widget)) {
            choice->value("/dev/ttyUSB7");
            widget->do_callback();
            EXPECT_EQ(option.Text(p), "/dev/ttyUSB7");
        } else if (dynamic_cast<Fl_Button*>(widget) && widget->type() == FL_RADIO_BUTTON) {
            // Radio buttons are only ever switched on here, since a click cannot switch one off;
            // its group does that when another is chosen.
            Fire(widget, 1);
            EXPECT_EQ(option.Number(p), 1);
        } else if (dynamic_cast<Fl_Button*>(widget)) {
            Fire(widget, before == 0 ? 1 : 0);
            EXPECT_EQ(option.Number(p), before == 0 ? 1 : 0);
            // Firing back to the old value checks the other direction and leaves the flag as it
            // was for the controls that follow.
            Fire(widget, before);
            EXPECT_EQ(option.Number(p), before);
        } else {
            // For a range of 0 to 100 this gives 37.013: an integer setting must then hold 37, cut
            // off rather than rounded, and a float setting the nearest float to 37.013.
            double value = ValueWithin(option.ControlRange());
            Fire(widget, value);
            bool integer = std::holds_alternative<int ProcessController::*>(option.member);
            EXPECT_EQ(option.Number(p), integer ? std::trunc(value) : static_cast<float>(value)) << value;
        }
    }
    testing::internal::GetCapturedStdout();
    // Checks the table against the window in both directions: a setting with a label must have
    // turned up in the loop, and one without must not.
    for (const SettingOption& option : SettingOptions())
        EXPECT_EQ(shown.count(option.key), option.label ? 1u : 0u) << option.key;
}

// The speed goes from the simple page's control to the other one and the port name the opposite
// way, so a callback has to update the twin of its widget along with the setting.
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
    // Both buttons write the one field ShrinkQuality, 1 for nice and 0 for fast, so switching
    // either on has to switch the other off.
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
    // The message has no line end, and the comparison covers all that was printed, so a second
    // call would show up here.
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
    // Set without running a callback: CropRange reads the current values of both sliders itself,
    // whichever of the two it is called for.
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
    // Resetting widens the range to 0 to 1 again but does not move the handles.
    EXPECT_DOUBLE_EQ(window->GCodeDrawStartSlider->value(), 0.25);
}

TEST_F(CallbacksTest, ExtruderControlsWriteThePrintController) {
    PrintController& printer = *controller->Printer();
    // The button is the inverse of the field: pressed means that extrudeForward is false.
    Fire(window->ReverseButton, 1);
    EXPECT_FALSE(printer.extrudeForward);
    Fire(window->ReverseButton, 0);
    EXPECT_TRUE(printer.extrudeForward);
}

// The last line of the communication log: what was sent last.
std::string LastLogLine(MainWindow& window) {
    Fl_Multi_Browser* log = window.CommunicationLog;
    // Browser lines are counted from 1, so size() is the last one. An empty log has no line to ask
    // for, and a string must not be built from a null pointer.
    return log->size() ? log->text(log->size()) : "";
}

TEST_F(CallbacksTest, FanSendsTheVoltageScaledToAByte) {
    struct Case {
        double voltage;
        const char* sent;
    };
    // The slider's 12 volts are full scale: 5 V gives 5 * 255 / 12 = 106.25, sent as 106. At 0 V
    // the fan is switched off with M107 instead of being sent a speed of zero.
    for (const Case& c : {Case{12, "Sending:M106 S255"}, Case{5, "Sending:M106 S106"}, Case{0, "Sending:M107"}}) {
        Fire(window->FanVoltageSlider, c.voltage);
        EXPECT_NE(LastLogLine(*window).find(c.sent), std::string::npos) << c.voltage << ": " << LastLogLine(*window);
        // Moving the slider also switches the button on, even when it is moved to 0.
        EXPECT_EQ(window->FanOnButton->value(), 1);
    }
    // The button has no speed of its own. Switching it off sends M107 and leaves the slider at 12,
    // so switching it on again sends the slider's voltage, S255.
    Fire(window->FanVoltageSlider, 12);
    Fire(window->FanOnButton, 0);
    EXPECT_NE(LastLogLine(*window).find("Sending:M107"), std::string::npos);
    Fire(window->FanOnButton, 1);
    EXPECT_NE(LastLogLine(*window).find("Sending:M106 S255"), std::string::npos);
}

TEST_F(CallbacksTest, FeedbackTogglesSendTheDebugMask) {
    // The group has no member in the window, so it is reached by its place beside the fan's group.
    // The label is checked next, so that a changed layout fails here and not in a puzzling way
    // further down.
    Fl_Group* feedback = window->FanOnButton->parent()->parent()->child(2)->as_group();  // "Feedback"
    ASSERT_NE(feedback, nullptr);
    ASSERT_EQ(std::string(feedback->label()), "Feedback");
    Fl_Widget* errors = feedback->child(0);
    Fire(errors, 0);
    // The toggle stands for the bit of value 4: without it the mask of 7 drops to 3, and switching
    // it on brings back 7. The other two bits must stay as they are.
    EXPECT_EQ(controller->serial.DebugMask(), 3);
    EXPECT_NE(LastLogLine(*window).find("Sending:M111 S3"), std::string::npos) << LastLogLine(*window);
    Fire(errors, 1);
    EXPECT_EQ(controller->serial.DebugMask(), 7);
}

TEST_F(CallbacksTest, JogButtonsMoveByTheirLabel) {
    // Sets a known XY speed before the jog, so that the test does not depend on the default.
    controller->process.MaxPrintSpeedXY = 3000;
    Fl_Widget* found = nullptr;
    // The "+10" button of the Y row: the callback's data names the axis.
    Fl_Group* page = window->PositionY->parent();
    for (int i = 0; i < page->children(); ++i) {
        Fl_Widget* child = page->child(i);
        // Other rows may have a "+10" too, so the button must also stand at the same height as the
        // Y position field.
        if (child->label() && std::string(child->label()) == "+10" && child->y() == window->PositionY->y()) found = child;
    }
    ASSERT_NE(found, nullptr);
    found->do_callback();
    std::string sent;
    // The whole log is joined, because the move need not be the last line that a jog sends.
    for (int line = 1; line <= window->CommunicationLog->size(); ++line) sent += window->CommunicationLog->text(line);
    EXPECT_NE(sent.find("G1 Y10"), std::string::npos) << sent;
}

class ProjectCallbacksTest : public GuiFixture {
protected:
    // The button of the page with the label.
    Fl_Widget* ButtonLabelled(int page, const char* label) {
        // Pages are found by their index among the tabs: 0 is the simple page. The search covers
        // the page's own children and those of groups directly on it, but nothing nested deeper.
        // The first match wins, and a null result means no such button, so reordering the tabs
        // breaks the callers.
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

    // Answers in place of the file dialog: a button that asks for a file gets chooser.path, and an
    // empty path counts as cancelled.
    StubbedChooser chooser;
};

TEST_F(ProjectCallbacksTest, LoadStlOnTheSimplePageStartsANewProject) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 10})));
    // Three objects beforehand, so that ending up with one shows the project was replaced and not
    // added to.
    for (int i = 0; i < 3; ++i) controller->NewObject();
    ASSERT_EQ(controller->project.rfo.Objects.size(), 3u);
    chooser.path = dir.file("box.stl");
    Fl_Widget* load = ButtonLabelled(0, "Load STL");
    ASSERT_NE(load, nullptr);
    load->do_callback();
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    EXPECT_EQ(controller->project.rfo.Objects[0].files.size(), 1u);
    chooser.path.clear();  // cancelled: nothing happens
    load->do_callback();
    EXPECT_EQ(controller->project.rfo.Objects.size(), 1u);
}

// The G-code of the project before is no longer drawn over the new model.
TEST_F(ProjectCallbacksTest, LoadStlOnTheSimplePageDropsTheOldGCodeDrawing) {
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 10})));
    WriteFileBytes(dir.file("old.gcode"), "G1 X50 Y60 Z1\nG1 X90 Y80 Z2\n");
    chooser.path = dir.file("old.gcode");
    ButtonLabelled(0, "Load GCode")->do_callback();
    // Asserted first, since finding the drawing empty at the end means nothing unless there were
    // commands and bounds to drop.
    ASSERT_EQ(controller->gcode.Commands.size(), 2u);
    ASSERT_TRUE(controller->gcode.HasBounds());
    chooser.path = dir.file("box.stl");
    ButtonLabelled(0, "Load STL")->do_callback();
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    EXPECT_TRUE(controller->gcode.Commands.empty());
    EXPECT_FALSE(controller->gcode.HasBounds());
}

// A pipe or a device chosen in the window (often through a link) is refused
// at once with an alert, whichever button loads it.
TEST_F(ProjectCallbacksTest, FilesThatAreNoRegularFileAreRefusedWithAnAlert) {
    // Opening a pipe that nobody writes to would block the window, and reading /dev/zero would
    // never end, so the kind of file has to be found out before it is read. The links check that
    // the target's kind is what counts, while the alert names the path that was chosen.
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
        chooser.path = c.path;
        // Emptied for each case, so the comparison below also proves that the button raised
        // exactly one alert.
        alerts.texts.clear();
        load->do_callback();
        EXPECT_EQ(alerts.texts, std::vector<std::string>{c.alert}) << c.button;
    }
}

TEST_F(ProjectCallbacksTest, ObjectNameWithNothingSelectedRenamesTheFirstObject) {
    window->ObjectNameInput->value("bracket");
    // Without any object there is nothing to rename, and the callback must cope with the empty
    // list.
    window->ObjectNameInput->do_callback();  // no objects: nothing
    controller->NewObject();
    controller->NewObject();
    window->ObjectNameInput->value("bracket");
    window->ObjectNameInput->do_callback();
    EXPECT_EQ(controller->project.rfo.Objects[0].name, "bracket");
    // New objects come with this name, so the second one was left alone.
    EXPECT_EQ(controller->project.rfo.Objects[1].name, "Unnamed object");
}

TEST_F(ProjectCallbacksTest, SaveSettingsTakesTheEditorsTexts) {
    // Typing in the editor does not change the setting by itself. The text reaches it when the
    // settings are saved, and the file must then hold it too.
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
    controller->project.rfo.Clear();
    controller->ReadStl(dir.file("huge.stl"));
    // Text left from before, so that an empty editor at the end shows that a refused conversion
    // clears the old result instead of leaving it to be saved or printed.
    controller->AddText("old text\n");
    controller->ConvertToGCode();
    ASSERT_EQ(alerts.texts.size(), 1u);
    // The box is 300 mm long in X and reaches 310, so it starts at 10; 310 - 200 gives the 110 mm
    // in the message.
    EXPECT_EQ(alerts.texts[0],
              "Cannot convert: the project reaches X 310 mm, 110 mm outside the build volume's X 0 to 200 mm");
    EXPECT_STREQ(window->GCodeResultEditor->buffer()->text(), "");
    EXPECT_TRUE(controller->gcode.Commands.empty());
}

TEST_F(ProjectCallbacksTest, SaveSettingsThatCannotBeWrittenAlertsWhy) {
    // A folder in the way makes writing fail for every user, whereas a read-only file would not
    // stop root.
    ASSERT_EQ(::mkdir(dir.file("vexilo.xml").c_str(), 0700), 0);  // a folder where the file should be
    ButtonLabelled(1, "Save settings")->do_callback();
    ASSERT_EQ(alerts.texts.size(), 1u);
    // rfind with position 0 only looks at the very start, so this checks how the alert begins.
    EXPECT_EQ(alerts.texts[0].rfind("Settings not saved: ", 0), 0u) << alerts.texts[0];
    EXPECT_NE(alerts.texts[0].find("vexilo.xml"), std::string::npos) << alerts.texts[0];
}

TEST_F(ProjectCallbacksTest, SaveGCodeWritesTheResultOrAlerts) {
    controller->AddText("G28\n");
    chooser.path = dir.file("out.gcode");
    ButtonLabelled(5, "Save Gcode")->do_callback();
    EXPECT_EQ(ReadFileBytes(dir.file("out.gcode")), "G28\n");
    // The folders do not exist, so the file cannot be created. One alert after two saves also
    // shows that the first save raised none.
    chooser.path = dir.file("missing/folder/out.gcode");
    ButtonLabelled(5, "Save Gcode")->do_callback();
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Error saving GCode file, error creating file.");
}

// FolderRecorder is a plain function with no object to keep its finding in, so the folder it was
// given gets out through this variable. It returns an empty path, so the buttons stop there as if
// cancelled and nothing is loaded or saved.
std::string chosenFolder;
std::string FolderRecorder(const char* folder, const char*, bool, const char*) {
    chosenFolder = folder;
    return "";
}

// The choosers' own folders are Windows paths: where one does not exist the
// chooser opens in the current folder rather than on an empty list.
TEST_F(ProjectCallbacksTest, ChoosersStartInTheCurrentFolderWhenTheirOwnIsMissing) {
    Callbacks::ChooseFile = FolderRecorder;
    struct Case {
        int page;
        const char* button;
        const char* folder;
    };
    const Case cases[] = {
        {0, "Load STL", "C:/code/printed-parts"}, {1, "Load STL", "C:/code/printed-parts"},
        {1, "Load RFO", "C:/code/printed-parts"}, {0, "Load GCode", "\\"},
        {5, "Load Gcode", "\\"},                 {5, "Save Gcode", "\\"},
    };
    // The missing folders have to come first, since the ones created for the second round stay for
    // the rest of the test.
    for (bool present : {false, true}) {
        if (present) {
            // On Linux both are ordinary relative names: a folder called "C:" with two more below
            // it, and one whose name is a single backslash. They can therefore be made inside the
            // test's own folder.
            std::filesystem::create_directories(dir.file("C:/code/printed-parts"));
            std::filesystem::create_directories(dir.file("\\"));
        }
        for (const Case& c : cases) {
            Fl_Widget* button = ButtonLabelled(c.page, c.button);
            ASSERT_NE(button, nullptr) << c.button;
            // Reset for each button, so that one that never opens a chooser fails instead of
            // passing on the folder the button before it asked for.
            chosenFolder = "not asked";
            button->do_callback();
            EXPECT_EQ(chosenFolder, present ? std::string(c.folder) : CurrentFolder())
                << c.button << " on page " << c.page;
        }
    }
}

}  // namespace
