#pragma once

#include <string>

// Why path cannot be opened for reading as a file ("No such file or
// directory", "is a folder", "not a regular file but a pipe (FIFO)");
// empty when it can.  Never blocks (see InputFile).
std::string WhyCannotRead(const std::string& path);
