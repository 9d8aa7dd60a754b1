/*
 * Opening is left to InputFile, which the accessors then query.
 */
#include "geometry/StlFile.h"

StlFile::StlFile(const std::string& fileName) : input_(fileName) {}
