#pragma once

#include <cstdint>
#include <cstdio>

// Whether an open STL file is the text form: after an optional UTF-8 byte
// order mark and blanks it starts with "solid" or "facet" (in any case).
// A file that starts so but whose size fits a binary file of at least one
// facet is binary: many programs begin binary headers with "solid".  The
// file's position is left anywhere.
bool IsStlText(std::FILE* file, uint64_t size);
