#pragma once

#include <string>

// Why path cannot be opened for reading as a file ("No such file or
// directory", "is a folder"); empty when it can.
std::string WhyCannotRead(const std::string& path);
