/*
 * Formats the standard declaration anew on each call; 96 bytes hold it whole.
 */
#include "xml/XmlDeclaration.h"

#include <cstdio>

std::string XmlDeclaration::Standard() {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "<?xml version=\"1.0\" encoding=\"%s\" standalone=\"yes\" ?>", "UTF-8");
    return buffer;
}
