#pragma once

#include <string>
#include <vector>

#include "geometry/Triangle.h"

// Reads the text form of STL into triangles (corners in file order, normals
// as written).  False when the file cannot be opened as text, or a line
// starts with an unrecognized word, or the file holds a zero byte; the
// latter two write the reader's fatal error message to standard output.
// Triangles are only appended on success.
bool ReadStlText(const std::string& fileName, std::vector<Triangle>& triangles);
