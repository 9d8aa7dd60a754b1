#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/Triangle.h"

// STL files from triangle lists, for fixtures and benchmarks.  Numbers in the
// text form carry nine significant digits, so floats read back exactly.

std::string StlText(const std::vector<Triangle>& triangles, const std::string& name = "vexilo");

// The binary form; the header is cut or padded with zero bytes to 80 bytes.
std::string StlBinary(const std::vector<Triangle>& triangles, const std::string& header = "Vexilo binary STL");
// The same with a facet count of one's choosing (for files that lie about it).
std::string StlBinaryWithCount(const std::vector<Triangle>& triangles, uint32_t announcedCount,
                               const std::string& header = "Vexilo binary STL");

// Write the forms to a file; false when the file cannot be written.
bool WriteStlText(const std::string& path, const std::vector<Triangle>& triangles,
                  const std::string& name = "vexilo");
bool WriteStlBinary(const std::string& path, const std::vector<Triangle>& triangles,
                    const std::string& header = "Vexilo binary STL");
