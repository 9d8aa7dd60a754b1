#pragma once

#include <FL/Fl_Widget.H>

#include <utility>
#include <vector>

#include "ports/TemperatureReading.h"

// The temperatures of the last ten minutes on the "Print" page: nozzle
// (red) and bed (blue), the current values as solid lines and the targets
// dashed, against °C upwards and minutes before the newest reading along
// the bottom.  It draws what it was last given; the page's redraw shows it.
class TemperatureGraph : public Fl_Widget {
public:
    static constexpr double SpanSeconds = 600.0;

    TemperatureGraph(int x, int y, int w, int h);

    // Oldest first, as the history keeps them.
    void SetSamples(std::vector<TemperatureSample> samples) { samples_ = std::move(samples); }
    const std::vector<TemperatureSample>& Samples() const { return samples_; }

    // The °C at the top of the scale: room above the hottest value, in
    // steps of 50, at least 100.
    double TopDegrees() const;

    // The plot's area inside the axes' labels.
    int PlotX() const { return x() + 42; }
    int PlotY() const { return y() + 22; }
    int PlotW() const { return w() - 52; }
    int PlotH() const { return h() - 44; }

protected:
    void draw() override;

private:
    void DrawAxes(double top) const;
    void DrawLegend() const;
    void DrawSeries(std::optional<double> TemperatureReading::*value, Fl_Color colour, bool dashed, double top) const;
    int XOf(double seconds) const;
    int YOf(double degrees, double top) const;

    std::vector<TemperatureSample> samples_;
};
