/*
 * Draws temperature samples as lines over a grid of degrees and minutes. draw takes one scale top
 * from TopDegrees and hands it to the axes and to the series, so that lines and grid agree. XOf
 * and YOf turn seconds and degrees into pixels. Time is counted back from the newest sample, which
 * therefore lies at the right edge while older ones move left.
 */
#include "ui/TemperatureGraph.h"

#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double MinutesPerTick = 2;
// The literal is split because a C straight after the hex escape would be read as one more of its
// digits.
const char* const Degrees = "\xC2\xB0"
                            "C";

}  // namespace

TemperatureGraph::TemperatureGraph(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
    box(FL_DOWN_BOX);
    color(FL_WHITE);
}

double TemperatureGraph::TopDegrees() const {
    double hottest = 0;
    for (const TemperatureSample& sample : samples_)
        for (const std::optional<double>& value : {sample.reading.nozzle, sample.reading.nozzleTarget,
                                                    sample.reading.bed, sample.reading.bedTarget})
            if (value) hottest = std::max(hottest, *value);
    // A hottest value of 215 gives 225 / 50 = 4.5, rounded up to 5, so 250. Without samples the
    // result is 100, never 0, which YOf relies on when it divides by it.
    return std::max(100.0, std::ceil((hottest + 10) / 50) * 50);
}

int TemperatureGraph::XOf(double seconds) const {
    double newest = samples_.empty() ? 0 : samples_.back().seconds;
    // With the newest sample at 900 s, one at 600 s gets 1 - 300 / 600 = 0.5, the middle of the
    // plot. A sample older than the span gets a negative share and falls left of the plot, where
    // draw clips it.
    double share = 1 - (newest - seconds) / SpanSeconds;
    return PlotX() + static_cast<int>(std::lround(share * PlotW()));
}

// Values below 0 °C (a thermistor unplugged) lie on the bottom line.
int TemperatureGraph::YOf(double degrees, double top) const {
    // Pixels count downwards, so the share is taken off the bottom line: 50 degrees under a top of
    // 250 lies a fifth of the height above it.
    double share = std::clamp(degrees / top, 0.0, 1.0);
    return PlotY() + PlotH() - static_cast<int>(std::lround(share * PlotH()));
}

void TemperatureGraph::draw() {
    draw_box();
    fl_push_clip(x(), y(), w(), h());
    double top = TopDegrees();
    DrawAxes(top);
    // One pixel of room on the edges keeps lines that run along the border visible.
    fl_push_clip(PlotX(), PlotY() - 1, PlotW() + 1, PlotH() + 2);
    // The targets come first, so that the measured values lie on top where they meet.
    DrawSeries(&TemperatureReading::bedTarget, FL_BLUE, true, top);
    DrawSeries(&TemperatureReading::nozzleTarget, FL_RED, true, top);
    DrawSeries(&TemperatureReading::bed, FL_BLUE, false, top);
    DrawSeries(&TemperatureReading::nozzle, FL_RED, false, top);
    fl_line_style(FL_SOLID);
    fl_pop_clip();
    DrawLegend();
    fl_pop_clip();
}

void TemperatureGraph::DrawAxes(double top) const {
    char text[16];
    fl_font(FL_HELVETICA, 11);
    // Tops of 100 and 150 get a line every 25 degrees, higher ones every 50.
    double step = top > 150 ? 50 : 25;
    for (double degrees = 0; degrees <= top + 0.5; degrees += step) {
        int lineY = YOf(degrees, top);
        fl_color(fl_rgb_color(225, 225, 225));
        fl_line(PlotX(), lineY, PlotX() + PlotW(), lineY);
        fl_color(FL_BLACK);
        std::snprintf(text, sizeof text, "%.0f", degrees);
        fl_draw(text, x() + 4, lineY - 7, 34, 14, FL_ALIGN_RIGHT);
    }
    // 600 s make 5 ticks of two minutes, so six lines, labelled from "-10 min" over "-8" to "now".
    int ticks = static_cast<int>(SpanSeconds / 60 / MinutesPerTick);
    for (int tick = 0; tick <= ticks; ++tick) {
        // Multiplying before dividing keeps the integer loss below one pixel.
        int lineX = PlotX() + PlotW() * tick / ticks;
        fl_color(fl_rgb_color(225, 225, 225));
        fl_line(lineX, PlotY(), lineX, PlotY() + PlotH());
        fl_color(FL_BLACK);
        if (tick == ticks)
            std::snprintf(text, sizeof text, "now");
        else
            std::snprintf(text, sizeof text, tick == 0 ? "%.0f min" : "%.0f", -(ticks - tick) * MinutesPerTick);
        Fl_Align align = tick == 0 ? FL_ALIGN_LEFT : tick == ticks ? FL_ALIGN_RIGHT : FL_ALIGN_CENTER;
        // The first and last labels reach only 6 pixels past the plot; those between are centred
        // on their lines.
        int labelX = tick == 0 ? lineX - 6 : tick == ticks ? lineX - 34 : lineX - 20;
        fl_draw(text, labelX, PlotY() + PlotH() + 2, 40, 14, align);
    }
    fl_color(FL_BLACK);
    fl_rect(PlotX(), PlotY(), PlotW() + 1, PlotH() + 1);
    fl_draw(Degrees, x() + 4, y() + 4, 34, 14, FL_ALIGN_RIGHT);
}

void TemperatureGraph::DrawLegend() const {
    struct Entry {
        const char* label;
        Fl_Color colour;
        int style;
    };
    // One grey dashed entry stands for the targets of both colours.
    const Entry entries[] = {{"Nozzle", FL_RED, FL_SOLID}, {"Bed", FL_BLUE, FL_SOLID}, {"target", FL_DARK3, FL_DASH}};
    fl_font(FL_HELVETICA, 11);
    int at = PlotX() + 10;
    for (const Entry& entry : entries) {
        fl_color(entry.colour);
        fl_line_style(entry.style, 2);
        fl_line(at, y() + 11, at + 20, y() + 11);
        fl_line_style(FL_SOLID);
        fl_color(FL_BLACK);
        fl_draw(entry.label, at + 24, y() + 4, 60, 14, FL_ALIGN_LEFT);
        at += 90;
    }
}

// One line through the samples that carry the value (across those that do
// not), so that a dash pattern runs on from one sample to the next; a lone
// value is a short dash.
void TemperatureGraph::DrawSeries(std::optional<double> TemperatureReading::*value, Fl_Color colour, bool dashed,
                                  double top) const {
    // FLTK wants the colour set before the line style, since on Windows a later colour change can
    // lose the style.
    fl_color(colour);
    fl_line_style(dashed ? FL_DASH : FL_SOLID, dashed ? 1 : 2);
    int points = 0;
    fl_begin_line();
    for (const TemperatureSample& sample : samples_)
        if (const std::optional<double>& degrees = sample.reading.*value) {
            // A first sample at x = 300 also gets a point at 298, so that even a single value has
            // a line to draw.
            if (points++ == 0) fl_vertex(XOf(sample.seconds) - 2, YOf(*degrees, top));
            fl_vertex(XOf(sample.seconds), YOf(*degrees, top));
        }
    fl_end_line();
    fl_line_style(FL_SOLID);
}
