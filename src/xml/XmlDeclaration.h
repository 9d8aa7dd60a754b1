#pragma once

#include <string>
#include <vector>

#include "xml/XmlPositionedText.h"

// The declaration a document was read with, and the comments found outside
// the root element: position 0 before it, 1 after it.
struct XmlDeclaration {
    static std::string Standard();  // <?xml version="1.0" encoding="UTF-8" standalone="yes" ?>

    std::string text = Standard();
    std::vector<XmlPositionedText> comments;
};
