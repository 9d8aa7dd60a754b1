#pragma once

#include <cstddef>
#include <string>

// What an STL reader has to say besides the triangles it read.
struct StlReadReport {
    // Why the file was refused; empty when it was read, or could not be
    // opened at all.
    std::string refusal;
    // Facets left out because a corner coordinate is not a finite number.
    size_t droppedFacets = 0;
    // The reader's own diagnostic lines, line ends included, for the
    // front ends to print as they are; empty when it had none.
    std::string diagnostic;
};
