#pragma once

#include <optional>

// What one temperature report of the firmware says, in °C.  Each value is
// there only when the report carried it: an old firmware names the nozzle
// alone, a heating report has no targets.
struct TemperatureReading {
    std::optional<double> nozzle;
    std::optional<double> nozzleTarget;
    std::optional<double> bed;
    std::optional<double> bedTarget;

    bool Empty() const { return !nozzle && !nozzleTarget && !bed && !bedTarget; }
    // The values a newer reading carries replace these; the others stay.
    void Merge(const TemperatureReading& newer) {
        for (auto value : {&TemperatureReading::nozzle, &TemperatureReading::nozzleTarget, &TemperatureReading::bed,
                           &TemperatureReading::bedTarget})
            if (newer.*value) this->*value = newer.*value;
    }
};

// A reading and when it came, in seconds on a clock that only goes forward.
struct TemperatureSample {
    double seconds = 0;
    TemperatureReading reading;
};
