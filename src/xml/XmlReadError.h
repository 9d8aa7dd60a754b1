#pragma once

#include <cstddef>
#include <string>

// Why a document refused the text it was given: the file, the line of the
// fault and what is wrong there.  Empty when the read was not refused.
struct XmlReadError {
    std::string fileName;  // empty when the text did not come from a file
    size_t line = 0;       // 1 for the first line
    std::string reason;    // "nested too deeply (more than 256 levels)", ...

    bool IsSet() const { return !reason.empty(); }
    // "./vexilo.xml, line 3: nested too deeply (more than 256 levels)"
    std::string Message() const;
};
