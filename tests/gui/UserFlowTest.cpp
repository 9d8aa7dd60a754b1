// A user's whole way through the window, by the mouse and the keyboard of
// the X server: load a model through the file chooser, convert it, read the
// estimate, pick the model in the tree, type the port, connect to the
// firmware simulator and print.  The second test prints with a heat-up
// before it and writes the picture of the "Print" page into the build
// folder, screenshot-print.png, which is copied to docs/ for the README.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multiline_Output.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tree_Item.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "ViewPixels.h"
#include "XTestInput.h"
#include "app/ports/WindowPrinterView.h"
#include "ports/GCodeText.h"
#include "printer/PrintController.h"
#include "settings/Profiles.h"
#include "support/MeshFactory.h"
#include "support/PngWriter.h"
#include "support/StlWriter.h"
#include "support/firmware/FirmwareSimulator.h"
#include "ui/ObjectTreeWidget.h"
#include "ui/TemperatureGraph.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const Degrees = " \xC2\xB0"
                            "C";

// Whether the X server shows the window now (a window just shown may not be
// mapped yet on a loaded machine).
bool Viewable(Fl_Window* window) {
    if (!window->shown()) return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(fl_display, fl_xid(window), &attributes) && attributes.map_state == IsViewable;
}

// The first widget of the group's tree that is a file name field.
Fl_File_Input* FileNameField(Fl_Group* group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (auto* field = dynamic_cast<Fl_File_Input*>(child)) return field;
        if (Fl_Group* inner = child->as_group())
            if (Fl_File_Input* field = FileNameField(inner)) return field;
    }
    return nullptr;
}

// A click into a text field near its right end, then End: the next key
// goes after its text.
void ClickToItsEnd(Fl_Input_* field) {
    XTestInput::ClickAt(field, field->x() + field->w() - 8, field->y() + field->h() - 6);
    XTestInput::Key("End");
}

// Empties a text field as a user does: Backspace for every character.
void ClearByKeys(Fl_Input_* field) {
    ClickToItsEnd(field);
    for (int i = 0; i < field->size(); ++i) XTestInput::Key("BackSpace");
}

// Answers the toolkit's file chooser with the title once it shows, as a
// user does: a click at the end of its file name field, which holds the
// folder it opened in, "/" and the file's name typed key by key, then
// Return.  The chooser runs its own loop inside the button's callback, so
// the answer comes from a timer of that loop, one key a tick once the field
// took the one before (the chooser reacts to each key as it comes; keys sent
// ahead would reach it while it is still busy with the last).  When the time
// is up every window but the main one is closed (the chooser, a message it
// put up), so that a failed answer fails the test instead of hanging it.
class ChooserAnswer {
public:
    ChooserAnswer(Fl_Window* main, std::string title, std::string name, int milliseconds)
        : main_(main), title_(std::move(title)), name_(std::move(name)),
          deadline_(Clock::now() + std::chrono::milliseconds(milliseconds)) {
        Fl::add_timeout(0.05, Poll, this);
    }
    ~ChooserAnswer() { Fl::remove_timeout(Poll, this); }
    ChooserAnswer(const ChooserAnswer&) = delete;
    ChooserAnswer& operator=(const ChooserAnswer&) = delete;

    std::string folderShown;  // the field's text when the chooser showed
    bool answered = false;    // the name and Return went in
    bool timedOut = false;    // windows were still open at the deadline

private:
    static void Poll(void* data) {
        auto* self = static_cast<ChooserAnswer*>(data);
        if (!self->busy_) {
            self->busy_ = true;
            self->Answer();
            self->busy_ = false;
        }
        Fl::repeat_timeout(0.05, Poll, data);
    }

    Fl_Window* Chooser() const {
        for (Fl_Window* window = Fl::first_window(); window; window = Fl::next_window(window))
            if (window->label() && title_ == window->label()) return window;
        return nullptr;
    }

    void CloseAllButMain() {
        for (Fl_Window* window = Fl::first_window(); window;) {
            Fl_Window* next = Fl::next_window(window);
            if (window != main_ && !window->window()) {
                window->hide();
                timedOut = true;
            }
            window = next;
        }
    }

    void Answer() {
        if (Clock::now() > deadline_) return CloseAllButMain();
        Fl_Window* chooser = Chooser();
        if (answered || !chooser || !Viewable(chooser)) return;
        Fl_File_Input* field = FileNameField(chooser);
        if (!field) return;
        if (!clicked_) {
            folderShown = field->value();
            start_ = field->size();
            if (folderShown.empty() || folderShown.back() != '/') name_ = "/" + name_;
            ClickToItsEnd(field);
            clicked_ = true;
            return;
        }
        // Where the next key goes: the chooser completes a name as it is
        // typed and selects the completion, which the next key replaces.
        if (std::min(field->position(), field->mark()) != start_ + static_cast<int>(typed_)) return;
        if (typed_ < name_.size()) {
            XTestInput::Type(name_.substr(typed_++, 1));
            return;
        }
        XTestInput::Key("Return");
        answered = true;
    }

    Fl_Window* main_;
    std::string title_, name_;
    Clock::time_point deadline_;
    bool busy_ = false;
    bool clicked_ = false;
    int start_ = 0;
    size_t typed_ = 0;
};

// Takes an item of a choice's menu by the keyboard once the menu is open
// (it holds the toolkit's grab): Down from the item shown to the one
// wanted, then Return; Escape when the time is up, so that keys gone astray
// cannot hold the test in the menu.
class MenuAnswer {
public:
    MenuAnswer(int downs, int milliseconds)
        : downs_(downs), deadline_(Clock::now() + std::chrono::milliseconds(milliseconds)) {
        Fl::add_timeout(0.05, Poll, this);
    }
    ~MenuAnswer() { Fl::remove_timeout(Poll, this); }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    bool answered = false;

private:
    static void Poll(void* data) {
        auto* self = static_cast<MenuAnswer*>(data);
        if (Fl::grab() && Clock::now() > self->deadline_) XTestInput::Key("Escape");
        if (Fl::grab() && !self->answered) {
            for (int i = 0; i < self->downs_; ++i) XTestInput::Key("Down");
            XTestInput::Key("Return");
            self->answered = true;
        }
        Fl::repeat_timeout(0.05, Poll, data);
    }

    int downs_;
    Clock::time_point deadline_;
};

class UserFlowTest : public PrinterWindowFixture {
protected:
    std::string StatusText() const { return window->StatusLine->value(); }
    bool StatusHas(const std::string& words) const { return StatusText().find(words) != std::string::npos; }
    static std::string Text(const Fl_Input_* field) { return field->value() ? field->value() : ""; }
    static std::string Label(const Fl_Widget* widget) { return widget->label() ? widget->label() : ""; }

    // Shows the window and waits until the X server shows it too.
    void ShowMapped() {
        Show();
        ASSERT_TRUE(RunUntil([&] { return Viewable(window->window); }, 10000));
    }

    // Clicks the page's tab, as a user picks a page, and waits until it shows.
    static bool ClickTab(Fl_Group* page) {
        auto* tabs = static_cast<Fl_Tabs*>(page->parent());
        int tabY = tabs->y() + (page->y() - tabs->y()) / 2;
        int first = -1, last = -1;
        for (int x = tabs->x(); x < tabs->x() + tabs->w(); ++x)
            if (tabs->which(x, tabY) == page) {
                if (first < 0) first = x;
                last = x;
            }
        if (first < 0) return false;
        XTestInput::ClickAt(tabs, (first + last) / 2, tabY);
        if (!RunUntil([&] { return tabs->value() == page && page->visible_r(); }, 5000)) return false;
        Fl::flush();  // drawn, so that its widgets know where their parts are
        return true;
    }

    // Clicks the tree item's label; true once it is selected.
    bool ClickTreeItem(Fl_Tree_Item* item) {
        XTestInput::ClickAt(window->RFOBrowser, item->label_x() + 5, item->y() + item->h() / 2);
        return RunUntil([&] { return item->is_selected(); }, 5000);
    }

    // The numbered lines the firmware took, its counter reset left out.
    static std::vector<std::string> JobTaken(const FirmwareSimulator& firmware) {
        std::vector<std::string> job;
        for (const AcceptedLine& line : firmware.Accepted())
            if (line.number >= 0 && line.text != "M110") job.push_back(line.text);
        return job;
    }

    // Pixels of the window's area within `tolerance` of the colour, as the X server shows them.
    int CountColour(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, int tolerance) {
        return CountNear(ReadScreen(*window->window, x, y, w, h), r, g, b, tolerance);
    }

    // The commands of the G-code text, as they go to the printer: without
    // their comments and the blanks before them.
    std::vector<std::string> JobCommands() const {
        std::vector<std::string> commands;
        for (std::string line : PrintController::JobLines(controller->Text().Text())) {
            line = line.substr(0, line.find(';'));
            line.erase(line.find_last_not_of(' ') + 1);
            commands.push_back(line);
        }
        return commands;
    }

    // "Printing line n of m (p %)" in the status line: n and m, or -1s.
    std::pair<int, int> LineShown() const {
        std::string status = StatusText();
        int sent = -1, lines = -1;
        std::string::size_type at = status.find("Printing line ");
        if (at == std::string::npos || std::sscanf(status.c_str() + at, "Printing line %d of %d", &sent, &lines) != 2)
            return {-1, -1};
        return {sent, lines};
    }
};

// Everything a user does by hand with a new model, checked by what the window
// shows: texts of the fields and the status line, pixels of the view.
TEST_F(UserFlowTest, LoadConvertPickConnectAndPrintByMouseAndKeyboard) {
    ASSERT_TRUE(XTestInput::Available());
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {20, 15, 8})));
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.temperature = 205.0f;
    options.bedTemperature = 60.0f;
    options.commandMs = 2;  // the job of some thousand lines takes a few seconds
    FirmwareSimulator firmware(options);
    ShowMapped();
    Pixels empty = ReadView(*controller);

    // The printer's profile, from the menu on "Printer definition".
    std::vector<std::string> profiles = ProfileNames();
    auto pla = std::find(profiles.begin(), profiles.end(), "marlin-pla-1.75");
    ASSERT_NE(pla, profiles.end());
    ASSERT_TRUE(ClickTab(window->PrinterDefinitionTab));
    {
        Fl_Choice* choice = window->PrinterProfileChoice;
        int wanted = static_cast<int>(pla - profiles.begin());
        MenuAnswer answer(choice->value() < 0 ? wanted + 1 : wanted - choice->value(), 10000);
        XTestInput::Click(choice);
        ASSERT_TRUE(RunUntil([&] { return answer.answered && !Fl::grab(); }, 15000));
        ASSERT_TRUE(RunUntil([&] { return controller->process.FilamentDiameter == 1.75f; }, 5000));
        EXPECT_STREQ(choice->text(), "marlin-pla-1.75");
        EXPECT_FLOAT_EQ(static_cast<float>(window->LayerThicknessSlider->value()), 0.2f);
    }
    ASSERT_TRUE(ClickTab(window->SimpleConnectButton->parent()->parent()));

    // "Load STL" on the "Simple" page opens the chooser; the path is typed.
    {
        ChooserAnswer answer(window->window, "Choose STL", "box.stl", 20000);
        Fl_Widget* load = ControlFor(Command::LoadStlIntoNewProject);
        ASSERT_NE(load, nullptr);
        XTestInput::Click(load);
        ASSERT_TRUE(RunUntil([&] { return !controller->project.rfo.Objects.empty(); }, 25000))
            << "answered " << answer.answered << ", timed out " << answer.timedOut;
        EXPECT_EQ(answer.folderShown, dir.path()) << "the chooser opens in the current folder";
        EXPECT_TRUE(answer.answered);
        EXPECT_FALSE(answer.timedOut);
    }
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    ASSERT_EQ(controller->project.rfo.Objects[0].files.size(), 1u);
    EXPECT_EQ(controller->project.rfo.Objects[0].files[0].location, "box.stl");
    Pixels model = ReadView(*controller);
    int area = model.width * model.height;
    EXPECT_GT(CountDifferent(empty, model), area / 50) << "the model does not show";

    // "Convert to GCode": the estimate appears, the G-code is drawn.
    ASSERT_EQ(Text(window->SimpleEstimateOutput), "");
    XTestInput::Click(ControlFor(Command::Convert));
    ASSERT_TRUE(RunUntil([&] { return !Text(window->SimpleEstimateOutput).empty(); }, 30000));
    std::string estimate = Text(window->SimpleEstimateOutput);
    EXPECT_EQ(estimate, Text(window->GCodeEstimateOutput));
    // 40 layers of 0.2 mm and the profile's prime line at 0.3 mm, 100 mm long
    // from X 10 at Y 5; the box at the print margin, 10 mm, its outline half
    // a line's width inside.
    EXPECT_EQ(estimate.rfind("estimate: ", 0), 0u) << estimate;
    EXPECT_NE(estimate.find(" m of filament ("), std::string::npos) << estimate;
    EXPECT_NE(estimate.find(" g), 41 layers, X 10\u2013110 Y 5\u201324.8 Z 0.2\u20138 mm"), std::string::npos)
        << estimate;
    EXPECT_EQ(window->GCodeDrawLayerSlider->maximum(), 40) << "the view steps through other layers than the box's";
    Pixels converted = ReadView(*controller);
    EXPECT_GT(CountDifferent(model, converted), area / 100) << "the G-code does not show";
    std::vector<std::string> job = JobCommands();
    ASSERT_GT(job.size(), 100u);

    // Up and Down in the view step through the layers; a click gives it the keys.
    XTestInput::Click(controller);
    ASSERT_TRUE(RunUntil([&] { return Fl::focus() == controller; }, 5000));
    EXPECT_EQ(CountDifferent(ReadView(*controller), converted), 0) << "the click moved the view";
    auto press = [&](const char* key, int layer) {
        XTestInput::Key(key);
        return RunUntil([&] { return window->GCodeDrawLayerSlider->value() == layer; }, 5000);
    };
    ASSERT_TRUE(press("Up", 1));
    Pixels firstLayer = ReadView(*controller);
    EXPECT_GT(CountDifferent(converted, firstLayer), area / 200) << "the first layer draws as the whole job";
    ASSERT_TRUE(press("Up", 2));
    Pixels secondLayer = ReadView(*controller);
    EXPECT_GT(CountDifferent(firstLayer, secondLayer), 0) << "the second layer does not show";
    ASSERT_TRUE(press("Down", 1));
    EXPECT_EQ(CountDifferent(ReadView(*controller), firstLayer), 0);

    // On "Input file" the root, then the model's leaf: the view highlights the model.
    ASSERT_TRUE(ClickTab(window->RFOBrowser->parent()));
    ObjectTreeWidget& tree = *window->RFOBrowser;
    ASSERT_TRUE(ClickTreeItem(tree.root()));
    EXPECT_EQ(Text(window->FileLocationInput), "no file selected");
    Pixels notPicked = ReadView(*controller);
    Fl_Tree_Item* leaf = ObjectTreeWidget::ItemOf(controller->project.rfo.Objects[0].files[0].node);
    ASSERT_STREQ(leaf->label(), "box.stl");
    ASSERT_TRUE(ClickTreeItem(leaf));
    EXPECT_EQ(Text(window->FileLocationInput), "box.stl");
    Pixels picked = ReadView(*controller);
    EXPECT_GT(CountDifferent(notPicked, picked), area / 50) << "the picked model is not highlighted";

    // Back on "Simple" the port is typed into its field, and the toggle connects.
    ASSERT_TRUE(ClickTab(window->SimpleConnectButton->parent()->parent()));
    const std::string port = firmware.SlavePath();
    ClearByKeys(window->SimplePortChoice->input());
    XTestInput::Type(port);
    ASSERT_TRUE(RunUntil([&] { return controller->process.m_sPortName == port; }, 5000))
        << controller->process.m_sPortName;
    EXPECT_EQ(std::string(window->SimplePortChoice->value()), port);
    EXPECT_EQ(std::string(window->PortChoice->value()), port);
    XTestInput::Click(window->SimpleConnectButton);
    EXPECT_TRUE(RunUntil([&] { return Label(window->SimpleConnectionStatus) == "Connected to " + port; }, 10000))
        << Label(window->SimpleConnectionStatus);
    EXPECT_EQ(window->SimpleConnectButton->value(), 1);
    EXPECT_TRUE(RunUntil(
        [&] {
            return StatusText().rfind("Connected to " + port, 0) == 0 &&
                   StatusHas("Nozzle 205.0 / 0.0" + std::string(Degrees)) &&
                   StatusHas("Bed 60.0 / 0.0" + std::string(Degrees));
        },
        10000))
        << StatusText();

    // The "Print" page shows the temperatures; its "Print" starts the job.
    ASSERT_TRUE(ClickTab(window->PrintTab));
    EXPECT_EQ(window->ConnectButton->value(), 1);
    EXPECT_TRUE(RunUntil([&] { return Text(window->CurrentBedTempOutput) == "60.0"; }, 5000))
        << Text(window->CurrentBedTempOutput);
    EXPECT_EQ(Text(window->CurrentTempOutput), "205.0 /0.0 B:60.0 /0.0");
    XTestInput::Click(window->PrintButton);
    ASSERT_TRUE(RunUntil([&] { return LineShown().first > 0; }, 10000)) << StatusText();
    std::pair<int, int> shown = LineShown();
    EXPECT_EQ(shown.second, static_cast<int>(job.size())) << StatusText();
    EXPECT_LE(shown.first, shown.second);
    EXPECT_EQ(window->PrintButton->value(), 1);
    EXPECT_TRUE(window->PauseButton->active());
    EXPECT_EQ(Label(window->ProgressBar), "Printing");
    EXPECT_TRUE(RunUntil([&] { return LineShown().first > shown.first; }, 10000))
        << "the line shown stays at " << shown.first << ": " << StatusText();
    // The job's own heater commands reach the firmware, whose reports show.
    EXPECT_TRUE(RunUntil(
        [&] {
            return StatusHas("Nozzle 205.0 / 200.0" + std::string(Degrees)) &&
                   StatusHas("Bed 60.0 / 60.0" + std::string(Degrees)) &&
                   Text(window->CurrentTempOutput) == "205.0 /200.0 B:60.0 /60.0";
        },
        10000))
        << StatusText() << "\n" << Text(window->CurrentTempOutput);
    // The page and the status line tell the job's times too, once known.
    const std::regex printing("Printing line \\d+ of " + std::to_string(job.size()) +
                              " \\(\\d+ %\\), \\d+:\\d\\d elapsed, \\d+:\\d\\d left");
    EXPECT_TRUE(RunUntil(
        [&] {
            return std::regex_search(Text(window->PrintJobOutput), printing) &&
                   std::regex_search(StatusText(), printing);
        },
        10000))
        << Text(window->PrintJobOutput) << "\n" << StatusText();

    // The job ends: every line went to the printer, in order.
    EXPECT_TRUE(RunUntil([&] { return StatusHas("Print done") && LineShown().first < 0; }, 120000)) << StatusText();
    EXPECT_EQ(JobTaken(firmware), job);
    EXPECT_TRUE(std::regex_match(Text(window->PrintJobOutput),
                                 std::regex("Print done: " + std::to_string(job.size()) + " lines in \\d+:\\d\\d")))
        << Text(window->PrintJobOutput);
    EXPECT_EQ(window->PrintButton->value(), 0);
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();
}

// A heater and its sensor: from the switching on, the reading nears the
// target as a heater block does, by a share of the gap each moment.
struct Heater {
    double ambient = 21;
    double target = 0;      // 0: off
    double onAt = 0;        // seconds
    double timeConstant;    // seconds to close 63 % of the gap

    double Reading(double seconds) const {
        if (target <= 0 || seconds < onAt) return ambient;
        return target - (target - ambient) * std::exp(-(seconds - onAt) / timeConstant);
    }
};

// The "Print" page as a user watches a print after the heat-up, for the
// README.  Every point of the graph is a reading of the firmware, taken by
// the window's poll; the firmware's sensors follow two heating curves, and
// the window's clock runs a minute for every real second, so that the ten
// minutes of the graph pass in ten seconds.
TEST_F(UserFlowTest, PrintPageDuringAPrintAfterTheHeatUp) {
    ASSERT_TRUE(XTestInput::Available());
    constexpr double Speedup = 60;
    // Room temperature, read a little apart by the two sensors (so that
    // the cold lines lie apart too).
    Heater nozzle{20, 0, 0, 30}, bed{24, 0, 0, 80};
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.temperature = static_cast<float>(nozzle.ambient);
    options.bedTemperature = static_cast<float>(bed.ambient);
    options.commandMs = 20;  // the job outlasts the picture
    FirmwareSimulator firmware(options);
    ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {20, 15, 8})));
    ASSERT_TRUE(controller->process.LoadProfile("marlin-pla-1.75")) << controller->process.profileProblem;
    controller->InitEditors();
    controller->ReadStl(dir.file("box.stl"));
    controller->ConvertToGCode();
    ASSERT_FALSE(controller->gcode.Commands.empty());

    const Clock::time_point start = Clock::now();
    auto simulated = [start] { return Speedup * std::chrono::duration<double>(Clock::now() - start).count(); };
    controller->PrinterWindowView()->SetClock(simulated);
    controller->process.m_sPortName = firmware.SlavePath();
    controller->process.TempUpdateSpeed = 0.1f;
    window->MainTabs->value(window->PrintTab);
    ShowMapped();

    // The sensors, read anew at every tick of the window's loop; a heater
    // starts from where its sensor stands when the firmware takes its command.
    struct Sensors {
        FirmwareSimulator* firmware;
        Heater* nozzle;
        Heater* bed;
        std::function<double()> clock;
        size_t commandsSeen = 0;
        static void Tick(void* data) {
            static_cast<Sensors*>(data)->Update();
            Fl::repeat_timeout(0.02, Tick, data);
        }
        void Update() {
            double now = clock();
            std::vector<std::string> commands = firmware->ManualCommands();
            for (; commandsSeen < commands.size(); ++commandsSeen)
                for (auto [format, heater] : {std::pair{"M104 S%lf", nozzle}, std::pair{"M140 S%lf", bed}}) {
                    double target = 0;
                    if (std::sscanf(commands[commandsSeen].c_str(), format, &target) == 1)
                        *heater = Heater{heater->Reading(now), target, now, heater->timeConstant};
                }
            firmware->SetTemperatures(static_cast<float>(nozzle->Reading(now)), static_cast<float>(bed->Reading(now)));
        }
    } sensors{&firmware, &nozzle, &bed, simulated};
    Fl::add_timeout(0.02, Sensors::Tick, &sensors);
    struct RemoveTimeout {
        Sensors* sensors;
        ~RemoveTimeout() { Fl::remove_timeout(Sensors::Tick, sensors); }
    } removeTimeout{&sensors};
    const std::vector<TemperatureSample>& samples = window->TemperatureGraphWidget->Samples();

    // A minute of the cold printer; then the bed, and the nozzle a minute
    // later, both at the profile's temperatures, as its job sets them too.
    XTestInput::Click(window->ConnectButton);
    ASSERT_TRUE(RunUntil([&] { return !samples.empty(); }, 10000)) << StatusText();
    ASSERT_TRUE(RunUntil([&] { return simulated() > samples.front().seconds + 60; }, 10000));
    window->BedTargetInput->value(60);
    XTestInput::Click(window->BedHeatButton);
    ASSERT_TRUE(RunUntil([&] { return bed.target == 60; }, 5000));
    ASSERT_TRUE(RunUntil([&] { return simulated() > bed.onAt + 60; }, 5000));
    window->TargetTempInput->value(200);
    XTestInput::Click(window->HeatButton);
    ASSERT_TRUE(RunUntil([&] { return nozzle.target == 200; }, 5000));
    ASSERT_TRUE(ClickTab(window->TemperaturePage));

    // Hot: the user prints, and watches it for some minutes.
    ASSERT_TRUE(RunUntil(
        [&] {
            TemperatureReading newest = controller->PrinterWindowView()->NewestTemperatures();
            return newest.nozzle && *newest.nozzle > 199 && newest.bed && *newest.bed > 59;
        },
        20000));
    XTestInput::Click(window->PrintButton);
    ASSERT_TRUE(RunUntil([&] { return LineShown().first > 0; }, 10000)) << StatusText();
    ASSERT_TRUE(RunUntil([&] { return simulated() > bed.onAt + 530; }, 20000));
    ASSERT_TRUE(controller->serial.IsPrinting()) << StatusText();
    EXPECT_TRUE(alerts.texts.empty()) << alerts.texts.front();

    // The graph: ten minutes from the cold printer to the print.
    TemperatureGraph* graph = window->TemperatureGraphWidget;
    double newest = samples.back().seconds;
    ASSERT_GT(samples.size(), 20u);
    EXPECT_LT(*samples.front().reading.nozzle, 22);
    EXPECT_GT(*samples.back().reading.nozzle, 199);
    EXPECT_GT(*samples.back().reading.bed, 59);

    // As the page draws it: red (nozzle) and blue (bed), cold before the bed
    // was switched on, at their targets at the right end.
    graph->redraw();
    Fl::flush();
    double top = graph->TopDegrees();
    EXPECT_EQ(top, 250);
    int plotX = graph->PlotX(), plotY = graph->PlotY(), plotW = graph->PlotW(), plotH = graph->PlotH();
    auto columnOf = [&](double seconds) {
        return plotX + static_cast<int>(plotW * (seconds - (newest - TemperatureGraph::SpanSeconds)) /
                                        TemperatureGraph::SpanSeconds);
    };
    auto rowOf = [&](double degrees) { return plotY + plotH - static_cast<int>(plotH * degrees / top); };
    // Pixels of the colour in the columns from..to near the row of the degrees.
    auto count = [&](double from, double to, double degrees, uint8_t r, uint8_t g, uint8_t b) {
        int x = columnOf(from), w = columnOf(to) - x;
        return w > 0 ? CountColour(x, rowOf(degrees) - 3, w, 7, r, g, b, 40) : 0;
    };
    double coldFrom = samples.front().seconds + 5, coldTo = bed.onAt - 5;
    int coldWidth = columnOf(coldTo) - columnOf(coldFrom);
    ASSERT_GT(coldWidth, 20);
    EXPECT_GT(count(coldFrom, coldTo, nozzle.ambient, 255, 0, 0), coldWidth) << "no cold nozzle";
    EXPECT_GT(count(coldFrom, coldTo, bed.ambient, 0, 0, 255), coldWidth) << "no cold bed";
    EXPECT_EQ(count(coldFrom, coldTo, 200, 255, 0, 0), 0) << "a hot nozzle before it was switched on";
    EXPECT_EQ(count(coldFrom, coldTo, 60, 0, 0, 255), 0) << "a hot bed before it was switched on";
    int hotWidth = plotW / 10;
    EXPECT_GT(count(newest - 60, newest, 200, 255, 0, 0), hotWidth) << "the nozzle is not at 200 at the right";
    EXPECT_GT(count(newest - 60, newest, 60, 0, 0, 255), hotWidth) << "the bed is not at 60 at the right";

    // The whole window for the README: the widgets from the X server, the view from OpenGL.
    Pixels picture = ReadWindowWithView(*window->window, *controller);
    ASSERT_FALSE(picture.rgb.empty());
    EXPECT_TRUE(WritePng(std::string(VEXILO_BINARY_DIR) + "/screenshot-print.png", picture.width, picture.height,
                         picture.rgb));
    controller->ConnectToPrinter(false);  // before the firmware goes
}

}  // namespace
