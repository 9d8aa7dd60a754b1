#pragma once

#include <deque>
#include <vector>

#include "ports/TemperatureReading.h"

// The temperature readings of the last ten minutes, oldest first, for the
// graph.  Memory stays bounded however fast the reports come: readings
// closer than SpacingSeconds to the newest kept sample update that sample
// (a value the new reading lacks keeps the old one) instead of adding one,
// and samples older than WindowSeconds before the newest go.
class TemperatureHistory {
public:
    static constexpr double WindowSeconds = 600.0;
    static constexpr double SpacingSeconds = 0.5;
    static constexpr int MaxSamples = static_cast<int>(WindowSeconds / SpacingSeconds) + 1;

    // A reading at `seconds`; an empty one, or one older than the newest
    // sample, is ignored.
    void Add(double seconds, const TemperatureReading& reading);
    std::vector<TemperatureSample> Samples() const { return {samples_.begin(), samples_.end()}; }
    std::size_t Size() const { return samples_.size(); }

private:
    std::deque<TemperatureSample> samples_;
};
