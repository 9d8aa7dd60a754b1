/*
 * Tries to open the path through InputFile and passes on its reason, worded shorter for folders.
 */
#include "files/ReadableFile.h"

#include <sys/stat.h>

#include "files/InputFile.h"

std::string WhyCannotRead(const std::string& path) {
    InputFile input(path);
    struct stat info;
    if (input.refused() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return "is a folder";
    return input.why();
}
