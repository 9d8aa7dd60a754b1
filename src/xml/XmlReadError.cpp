/*
 * Joins place and reason, with "XML text" standing in for an empty file name.
 */
#include "xml/XmlReadError.h"

std::string XmlReadError::Message() const {
    std::string where = fileName.empty() ? std::string("XML text") : fileName;
    return where + ", line " + std::to_string(line) + ": " + reason;
}
