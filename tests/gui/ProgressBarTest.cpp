// The "Progress:" bar's label, drawn left of the bar: what the user reads
// there after a conversion and after a print that could not start.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Progress.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "support/MeshFactory.h"
#include "support/StlWriter.h"

namespace {

class ProgressBarTest : public GuiFixture {
protected:
    // The window's pixels behind the label: left of the bar, a little
    // higher and lower than the bar.
    std::vector<uint8_t> LabelArea() {
        for (int i = 0; i < 20; ++i) Fl::wait(0.01);
        Fl_Progress* bar = window->ProgressBar;
        int top = std::max(0, bar->y() - 4), height = bar->h() + 8;
        window->window->make_current();
        uchar* image = fl_read_image(nullptr, 0, top, bar->x(), height);
        std::vector<uint8_t> pixels(image, image + static_cast<size_t>(bar->x()) * height * 3);
        delete[] image;
        return pixels;
    }

    // The label reads the text, and the user sees what a window drawn anew
    // shows: no trace of an earlier label.
    void ExpectLabel(const char* text) {
        EXPECT_STREQ(window->ProgressBar->label(), text);
        int width = 0, height = 0;
        window->ProgressBar->measure_label(width, height);
        EXPECT_LE(width + 3, window->ProgressBar->x()) << "the label does not fit beside the bar";
        std::vector<uint8_t> shown = LabelArea();
        window->window->redraw();
        std::vector<uint8_t> drawnAnew = LabelArea();
        ASSERT_EQ(shown.size(), drawnAnew.size());
        size_t different = 0;
        for (size_t i = 0; i < shown.size(); ++i) different += shown[i] != drawnAnew[i];
        EXPECT_EQ(different, 0u) << "the label area still shows more than \"" << text << "\"";
        EXPECT_GT(std::count_if(shown.begin(), shown.end(), [](uint8_t v) { return v < 100; }), 20)
            << "no text drawn";
    }

    void LoadAndConvert() {
        ASSERT_TRUE(WriteStlBinary(dir.file("box.stl"), MakeBox({0, 0, 0}, {10, 10, 4})));
        controller->ReadStl(dir.file("box.stl"));
        controller->InitEditors();
        alerts.texts.clear();
        ControlFor(Command::Convert)->do_callback();
    }
};

TEST_F(ProgressBarTest, AfterAConversionTheLabelReadsDone) {
    Show();
    ASSERT_NO_FATAL_FAILURE(LoadAndConvert());
    ASSERT_FALSE(controller->gcode.Commands.empty());
    ExpectLabel("Done");
}

TEST_F(ProgressBarTest, APrintThatCannotConnectSaysSoAfterItsAlert) {
    Show();
    ASSERT_NO_FATAL_FAILURE(LoadAndConvert());
    controller->process.m_sPortName = dir.file("no-such-port");
    controller->process.FileLogginEnabled = false;
    alerts.texts.clear();
    ControlFor(Command::PrintFromSimple)->do_callback();
    EXPECT_EQ(alerts.texts, std::vector<std::string>{"Not connected to printer.\nCannot start printing"});
    ExpectLabel("Not printing");
}

}  // namespace
