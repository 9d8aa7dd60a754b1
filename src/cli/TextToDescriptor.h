#pragma once

#include <string>

#include "gcode/PrintEstimate.h"
#include "slicer/Converter.h"

// Writes the pieces of a conversion's text to an open file in blocks of
// some 64 kilobytes, and estimates the print from them on the way, so
// that the text is never held whole.
class TextToDescriptor : public TextPieces {
public:
    TextToDescriptor(int descriptor, const EstimateOptions& options);

    void Take(const std::string& piece) override;
    // Writes what is still held; false when any write failed, errno then
    // telling why.
    bool Finish();
    // The estimate of all the pieces taken; called once.
    PrintEstimate Estimate() { return estimate_.Finish(); }

private:
    void Write();

    int descriptor_;
    TextEstimate estimate_;
    std::string held_;
    int error_ = 0;
    bool failed_ = false;
};
