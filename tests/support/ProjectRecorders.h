#pragma once

#include "geometry/ProjectTree.h"
#include "geometry/RFO.h"

// Counts what the project commands ask of their owner.
struct CountingObserver : ProjectObserver {
    void UpdateProjectBounds() override { ++boundsUpdates; }
    void RedrawView() override { ++redraws; }
    int boundsUpdates = 0;
    int redraws = 0;
};

// Keeps the last fields the tree's selection showed.
struct RecordingInputs : SelectionInputs {
    void Show(const SelectionFields& shown) override {
        fields = shown;
        ++shows;
    }
    SelectionFields fields;
    int shows = 0;
};
