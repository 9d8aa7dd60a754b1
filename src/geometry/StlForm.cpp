/*
 * Tells text from binary by the first word, then lets the binary layout overrule it.
 */
#include "geometry/StlForm.h"

#include <cctype>
#include <string>

#include "geometry/StlBinaryLayout.h"

namespace {

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool SkipByteOrderMark(std::FILE* file) {
    const unsigned char mark[3] = {0xEF, 0xBB, 0xBF};
    // At the first byte that differs, reading goes back to the start, so no text is lost.
    for (unsigned char expected : mark)
        if (std::getc(file) != expected) return std::fseek(file, 0, SEEK_SET) == 0;
    return true;
}

// After the blanks: the five letters of "solid" or "facet".
bool StartsWithTextKeyword(std::FILE* file) {
    int c = std::getc(file);
    while (IsBlank(c)) c = std::getc(file);
    char start[5];
    for (char& s : start) {
        if (c == EOF) return false;
        s = static_cast<char>(std::tolower(c));
        c = std::getc(file);
    }
    std::string word(start, 5);
    return word == "solid" || word == "facet";
}

}  // namespace

bool IsStlText(std::FILE* file, uint64_t size) {
    if (std::fseek(file, 0, SEEK_SET) != 0 || !SkipByteOrderMark(file) || !StartsWithTextKeyword(file)) return false;
    StlBinaryLayout layout(file, size);
    // A file starting with "solid" that has 684 bytes and announces 12 facets is binary; with a
    // count of 0 the keyword decides.
    return !(layout.Fits() && layout.announced() > 0);
}
