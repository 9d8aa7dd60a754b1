#pragma once

#include <memory>
#include <string>
#include <vector>

// What the G-code of a conversion is expected to lay.
struct PrintExpectation {
    float filamentDiameter = 0;  // mm; 0: the settings write E as path millimetres
    float lineWidth = 0.7f;      // mm, the extruded line's width
    float layerHeight = 0.4f;    // mm
    std::vector<std::string> profileNames;  // shipped printer profiles, named in the advice
};

// Reads the text as a printer would and returns one warning per problem found, each naming the fix; empty when none.
// The reading follows Marlin: comments, line numbers and checksums dropped;
// G0/G1, G28, G90/G91, G92, M82/M83 and M104/M109 change the replayed state.
// An extruding move is a G0/G1 that moves in X or Y while E goes forward.
// Checked: the nozzle is at 170 °C or more, set and waited for, before the
// first extruding move; that move's Z is above the bed; and the plastic per
// millimetre of all extruding moves is within half to twice the line's
// cross-section.  Time linear in the text's length.
std::vector<std::string> WarningsBeforePrinting(const std::string& gcodeText, const PrintExpectation& expectation);

class PrinterReplay;

// WarningsBeforePrinting over a text that comes in pieces, each of which
// ends at the end of a line.
class ReadinessCheck {
public:
    ReadinessCheck();
    ~ReadinessCheck();

    void Read(const std::string& lines);
    std::vector<std::string> Warnings(const PrintExpectation& expectation) const;

private:
    std::unique_ptr<PrinterReplay> replay_;
    long long nextLine_ = 1;
};
