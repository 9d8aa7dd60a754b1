#pragma once

// How a cut is linked and shrunk (CuttingPlane::LinkOutlines' settings).
struct LinkSettings {
    float shrinkDistance = 0;
    // The fast method also draws each offset outline.
    bool display = false;
    // The nice shrinking method rather than the fast one.
    bool nice = false;
    int shellCount = 1;
};
