#pragma once

#include <string>

class XmlNode;

// A comment, trimmed text run or CDATA content of an element, with the
// number of children its owner had when it was read: the writer places it
// before the child with that index, or after the last child.
struct XmlPositionedText {
    XmlNode* owner = nullptr;  // not owned; none for declaration comments
    std::string text;          // stored form, exactly as in the file
    int position = 0;
};
