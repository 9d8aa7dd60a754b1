/*
 * Merges or appends readings so that sample times stay ascending, which lets the trimming stop at
 * the first sample young enough to keep.
 */
#include "printer/TemperatureHistory.h"

void TemperatureHistory::Add(double seconds, const TemperatureReading& reading) {
    if (reading.Empty()) return;
    if (!samples_.empty() && seconds < samples_.back().seconds) return;
    if (!samples_.empty() && seconds - samples_.back().seconds < SpacingSeconds) {
        // The sample keeps its own time, so steady close reports still start a new one once 0.5 s
        // have passed.
        samples_.back().reading.Merge(reading);
        return;
    }
    samples_.push_back({seconds, reading});
    while (samples_.front().seconds < seconds - WindowSeconds) samples_.pop_front();
}
