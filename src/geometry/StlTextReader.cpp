#include "geometry/StlTextReader.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "geometry/FacetNormal.h"

namespace {

// Each table of the reader holds at most this many entries.  When one is
// full, the facets gathered so far become triangles and the tables start
// again empty, so files of any size are read whole.
const size_t kTableSize = 200000;
// Corners are looked up for reuse only while fewer than this many are stored.
const size_t kLookUpCorners = 1000;
const int kCornersPerFacet = 10;
// One read takes at most this many characters of a line.
const size_t kMaxReadLength = 255;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipBlanks(const char* p) {
    while (IsBlank(*p)) ++p;
    return p;
}

const char* SkipWord(const char* p) {
    while (*p && !IsBlank(*p)) ++p;
    return p;
}

bool WordEquals(const char* begin, const char* end, const char* keyword) {
    size_t length = static_cast<size_t>(end - begin);
    if (length != std::strlen(keyword)) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = begin[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != keyword[i]) return false;
    }
    return true;
}

// Scans a word and then up to three numbers, the way "%*s %e %e %e" does.
// Returns how many numbers were read (3 is a full match).
int ScanWordAndThreeNumbers(const char* text, float values[3]) {
    const char* p = SkipBlanks(text);
    if (!*p) return 0;
    p = SkipWord(p);
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        float value = std::strtof(p, &end);
        if (end == p) return i;
        values[i] = value;
        p = end;
    }
    return 3;
}

// Lines of a file, each cut to its first kMaxReadLength characters (the rest
// of a longer line is passed over), read through a large buffer.
class LineSource {
public:
    explicit LineSource(std::FILE* file) : file_(file) {}

    // False at the end of the file.  The line stays valid until the next call.
    bool Next() {
        size_t length = 0;
        bool readAny = false;
        for (;;) {
            if (position_ == filled_ && !Refill()) break;
            readAny = true;
            char c = buffer_[position_++];
            if (c == '\n') break;
            if (c == '\0') sawZeroByte_ = true;
            if (length < kMaxReadLength) line_[length++] = c;
        }
        line_[length] = '\0';
        return readAny;
    }
    const char* line() const { return line_; }
    // Text never holds a zero byte; binary data almost always does.
    bool sawZeroByte() const { return sawZeroByte_; }

private:
    bool Refill() {
        filled_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
        position_ = 0;
        return filled_ > 0;
    }

    static const size_t kBufferSize = 1 << 16;
    std::FILE* file_;
    std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
    size_t filled_ = 0;
    size_t position_ = 0;
    bool sawZeroByte_ = false;
    char line_[kMaxReadLength + 1] = {};
};

class TextTables {
public:
    explicit TextTables(std::vector<Triangle>& out) : out_(out) {}

    // Makes room for one more facet with all its corners.
    void PrepareFacet() {
        if (normals_.size() >= kTableSize || corners_.size() + kCornersPerFacet > kTableSize) Flush();
    }
    void StartFacet(const Vector3f& normal) {
        normals_.push_back(normal);
        facetCorners_.emplace_back();
        cornerCounts_.push_back(0);
    }
    // Corners past the tenth of a facet are read but never used.
    void AddCorner(const Vector3f& corner) {
        int& count = cornerCounts_.back();
        if (count >= kCornersPerFacet) return;
        facetCorners_.back()[count++] = CornerIndex(corner);
    }
    // Facets with fewer than three corners give no triangle.
    void Flush() {
        for (size_t i = 0; i < normals_.size(); ++i) {
            if (cornerCounts_[i] < 3) continue;
            const std::array<int, kCornersPerFacet>& index = facetCorners_[i];
            Triangle triangle{corners_[index[0]], corners_[index[1]], corners_[index[2]], normals_[i]};
            RepairStoredNormal(triangle);
            out_.push_back(triangle);
        }
        normals_.clear();
        corners_.clear();
        facetCorners_.clear();
        cornerCounts_.clear();
    }

private:
    int CornerIndex(const Vector3f& corner) {
        if (corners_.size() < kLookUpCorners)
            for (size_t i = 0; i < corners_.size(); ++i)
                if (corners_[i] == corner) return static_cast<int>(i);
        corners_.push_back(corner);
        return static_cast<int>(corners_.size() - 1);
    }

    std::vector<Triangle>& out_;
    std::vector<Vector3f> normals_;
    std::vector<Vector3f> corners_;
    std::vector<std::array<int, kCornersPerFacet>> facetCorners_;
    std::vector<int> cornerCounts_;
};

// A facet from its "facet" line on: the normal, the outer loop line passed
// over, the corner lines, the end lines passed over.
void ReadFacet(const char* rest, LineSource& lines, TextTables& tables) {
    float values[3] = {0, 0, 0};
    ScanWordAndThreeNumbers(rest, values);
    tables.PrepareFacet();
    tables.StartFacet({values[0], values[1], values[2]});
    if (!lines.Next()) return;
    while (lines.Next()) {
        if (ScanWordAndThreeNumbers(lines.line(), values) != 3) {
            lines.Next();
            return;
        }
        tables.AddCorner({values[0], values[1], values[2]});
    }
}

void ReportUnrecognizedWord() {
    std::cout << "\n"
              << "STLA_READ - Fatal error!\n"
              << "  Unrecognized first word on line.\n"
              << std::flush;
}

bool ReadLines(LineSource& lines, std::vector<Triangle>& triangles) {
    std::vector<Triangle> read;
    TextTables tables(read);
    while (lines.Next()) {
        if (lines.sawZeroByte()) break;
        const char* word = SkipBlanks(lines.line());
        if (!*word || *word == '!' || *word == '#' || *word == '$') continue;
        const char* wordEnd = SkipWord(word);
        if (WordEquals(word, wordEnd, "facet")) {
            ReadFacet(wordEnd, lines, tables);
        } else if (WordEquals(word, wordEnd, "color") || WordEquals(word, wordEnd, "solid") ||
                   WordEquals(word, wordEnd, "endsolid")) {
            // Colours and names are not used.
        } else {
            ReportUnrecognizedWord();
            return false;
        }
    }
    // A binary file whose header starts with "solid" can hide its data in
    // lines that start with a zero byte (read as empty) or in the tail of an
    // over-long line; it must fail here to reach the binary reader.
    if (lines.sawZeroByte()) {
        ReportUnrecognizedWord();
        return false;
    }
    tables.Flush();
    triangles.insert(triangles.end(), read.begin(), read.end());
    return true;
}

}  // namespace

bool ReadStlText(const std::string& fileName, std::vector<Triangle>& triangles) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "r"), &std::fclose);
    if (!file) return false;
    LineSource lines(file.get());
    return ReadLines(lines, triangles);
}
