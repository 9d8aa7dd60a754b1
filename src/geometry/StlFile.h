#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "files/InputFile.h"

// An STL file opened for binary reading.  Only regular files are opened
// (symlinks followed): a device, FIFO, socket or folder is refused without
// a read that could block or never end (see InputFile).
class StlFile {
public:
    // Opens the file.  When it cannot be opened (missing, no permission)
    // both file() and refusal() are empty; when it is not a regular file,
    // refusal() says what it is.
    explicit StlFile(const std::string& fileName);

    std::FILE* file() const { return input_.file(); }
    std::string refusal() const { return input_.refused() ? input_.why() : std::string(); }
    // The size when opened.
    uint64_t size() const { return input_.size(); }

private:
    InputFile input_;
};
