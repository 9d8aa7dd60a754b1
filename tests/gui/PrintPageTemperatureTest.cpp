// The temperature graph, the bed heater, the speed and flow overrides and
// "Motors off" of the "Print" page, driven through the X server against the
// firmware simulator.
#include "PrinterWindowFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Button.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Value_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/fl_draw.H>

#include <cstdint>
#include <string>
#include <vector>

#include "ViewPixels.h"
#include "XTestInput.h"
#include "support/PngWriter.h"
#include "support/firmware/FirmwareSimulator.h"
#include "ui/TemperatureGraph.h"

namespace {

class PrintPageTemperatureTest : public PrinterWindowFixture {
protected:
    void ShowInnerPage(Fl_Group* page) {
        static_cast<Fl_Tabs*>(page->parent())->value(page);
        window->window->redraw();
        RunUntil([] { return false; }, 200);
    }

    // Pixels of the window's area within `tolerance` of the colour, as the X server shows them.
    int CountColour(int x, int y, int w, int h, uint8_t r, uint8_t g, uint8_t b, int tolerance) {
        return CountNear(ReadScreen(*window->window, x, y, w, h), r, g, b, tolerance);
    }

    // Runs the window's loop until the firmware took the command at `from` or later.
    static bool SentSince(const FirmwareSimulator& firmware, size_t from, const std::string& command) {
        return RunUntil(
            [&] {
                std::vector<std::string> commands = firmware.ManualCommands();
                for (size_t i = from; i < commands.size(); ++i)
                    if (commands[i] == command) return true;
                return false;
            },
            3000);
    }
};

// Ten minutes of a heat-up: both lines run across the plot, the nozzle's
// newest value at the right end at its height.
TEST_F(PrintPageTemperatureTest, GraphDrawsNozzleAndBedAcrossTenMinutes) {
    std::vector<TemperatureSample> samples;
    for (int second = 0; second <= 600; second += 3) {
        TemperatureSample sample;
        sample.seconds = 1000 + second;
        sample.reading.nozzle = 20 + 180.0 * second / 600;
        sample.reading.nozzleTarget = 210;
        sample.reading.bed = 20 + 40.0 * second / 600;
        sample.reading.bedTarget = 60;
        samples.push_back(sample);
    }
    TemperatureGraph* graph = window->TemperatureGraphWidget;
    window->MainTabs->value(window->PrintTab);
    Show();
    ShowInnerPage(window->TemperaturePage);
    int plotX = graph->PlotX(), plotY = graph->PlotY(), plotW = graph->PlotW(), plotH = graph->PlotH();
    int emptyRed = CountColour(plotX, plotY, plotW, plotH, 255, 0, 0, 40);
    int emptyBlue = CountColour(plotX, plotY, plotW, plotH, 0, 0, 255, 40);
    EXPECT_EQ(emptyRed, 0);
    EXPECT_EQ(emptyBlue, 0);

    graph->SetSamples(samples);
    EXPECT_EQ(graph->TopDegrees(), 250);
    graph->redraw();
    RunUntil([] { return false; }, 200);
    // A solid line two pixels wide across the plot, and a dashed one.
    EXPECT_GT(CountColour(plotX, plotY, plotW, plotH, 255, 0, 0, 40), plotW * 2);
    EXPECT_GT(CountColour(plotX, plotY, plotW, plotH, 0, 0, 255, 40), plotW * 2);
    int newestY = plotY + plotH - plotH * 200 / 250;
    EXPECT_GT(CountColour(plotX + plotW - 6, newestY - 3, 6, 7, 255, 0, 0, 40), 4);
    EXPECT_EQ(CountColour(plotX, newestY - 3, 6, 7, 255, 0, 0, 40), 0) << "the start was cold";

    // The page as a user sees it, beside the window's screenshot in the build folder.
    Fl_Tabs* tabs = window->MainTabs;
    window->window->make_current();
    uchar* page = fl_read_image(nullptr, tabs->x(), tabs->y(), tabs->w(), tabs->h());
    ASSERT_NE(page, nullptr);
    std::vector<uint8_t> picture(page, page + static_cast<size_t>(tabs->w()) * tabs->h() * 3);
    delete[] page;
    EXPECT_TRUE(WritePng(std::string(VEXILO_BINARY_DIR) + "/screenshot-temperature.png", tabs->w(), tabs->h(), picture));
}

// A user connects, heats the bed, turns the motors off and sets the
// overrides; the poll's replies fill the graph and show the bed.
TEST_F(PrintPageTemperatureTest, ControlsSendTheirCommandsAndTheGraphFillsFromThePoll) {
    ASSERT_TRUE(XTestInput::Available());
    FirmwareSimulator::Options options;
    options.temperature = 205.0f;
    options.bedTemperature = 58.5f;
    FirmwareSimulator firmware(options);
    controller->process.m_sPortName = firmware.SlavePath();
    window->MainTabs->value(window->PrintTab);
    Show();

    XTestInput::Click(window->ConnectButton);
    const std::vector<TemperatureSample>& samples = window->TemperatureGraphWidget->Samples();
    ASSERT_TRUE(RunUntil([&] { return samples.size() >= 2; }, 5000)) << samples.size();
    EXPECT_EQ(samples.back().reading.nozzle, 205.0);
    EXPECT_EQ(samples.back().reading.bed, 58.5);
    EXPECT_EQ(std::string(window->CurrentBedTempOutput->value()), "58.5");

    size_t from = firmware.ManualCommands().size();
    window->BedTargetInput->value(65);
    XTestInput::Click(window->BedHeatButton);
    EXPECT_TRUE(SentSince(firmware, from, "M140 S65"));
    EXPECT_TRUE(RunUntil([&] { return samples.back().reading.bedTarget == 65.0; }, 3000));
    from = firmware.ManualCommands().size();
    XTestInput::Click(window->BedHeatButton);
    EXPECT_TRUE(SentSince(firmware, from, "M140 S0"));

    from = firmware.ManualCommands().size();
    XTestInput::Click(window->MotorsOffButton);
    EXPECT_TRUE(SentSince(firmware, from, "M84"));

    ShowInnerPage(window->TemperaturePage);
    for (Fl_Value_Slider* slider : {window->SpeedPercentSlider, window->FlowPercentSlider}) {
        double before = slider->value();
        from = firmware.ManualCommands().size();
        XTestInput::ClickAt(slider, slider->x() + slider->w() * 9 / 10, slider->y() + slider->h() / 2);
        ASSERT_TRUE(RunUntil([&] { return slider->value() != before; }, 2000));
        std::string code = slider == window->SpeedPercentSlider ? "M220 S" : "M221 S";
        EXPECT_TRUE(SentSince(firmware, from, code + std::to_string(static_cast<int>(slider->value()))))
            << slider->value();
    }
    EXPECT_GT(window->SpeedPercentSlider->value(), 200);
    EXPECT_GT(window->FlowPercentSlider->value(), 120);
    EXPECT_TRUE(alerts.texts.empty());
}

}  // namespace
