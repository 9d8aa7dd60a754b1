#include "geometry/StlTextReader.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "geometry/FacetNormal.h"
#include "geometry/StlFiniteCorners.h"
#include "geometry/StlFile.h"

namespace {

// Each table of the reader holds at most this many entries.  When one is
// full, the facets gathered so far become triangles and the tables start
// again empty, so files of any size are read whole.
const size_t kTableSize = 200000;
// Corners are looked up for reuse only while fewer than this many are stored.
const size_t kLookUpCorners = 1000;
const int kCornersPerFacet = 10;
// Only this many characters of a line are looked at; the rest is passed over.
const size_t kMaxReadLength = 255;
// A longer line is no STL text.
const size_t kMaxLineLength = 65536;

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

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool WordStartsWith(const char* begin, const char* end, const char* keyword) {
    size_t length = std::strlen(keyword);
    if (static_cast<size_t>(end - begin) < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (Lower(begin[i]) != keyword[i]) return false;
    return true;
}

bool WordEquals(const char* begin, const char* end, const char* keyword) {
    return static_cast<size_t>(end - begin) == std::strlen(keyword) && WordStartsWith(begin, end, keyword);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal commas are read only where they cannot be anything else: the
// line holds no point, every comma sits between two digits, and no word
// holds two of them.
bool UsesDecimalCommas(const char* p) {
    bool anyComma = false;
    bool commaInWord = false;
    for (const char* c = p; *c; ++c) {
        if (*c == '.') return false;
        if (IsBlank(*c)) commaInWord = false;
        if (*c != ',') continue;
        if (commaInWord || c == p || !IsDigit(c[-1]) || !IsDigit(c[1])) return false;
        commaInWord = anyComma = true;
    }
    return anyComma;
}

int ScanThreeNumbers(const char* p, float values[3]) {
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        float value = std::strtof(p, &end);
        if (end == p) return i;
        values[i] = value;
        p = end;
    }
    return 3;
}

// Scans a word and then up to three numbers, the way "%*s %e %e %e" does.
// Returns how many numbers were read (3 is a full match).
int ScanWordAndThreeNumbers(const char* text, float values[3]) {
    const char* p = SkipBlanks(text);
    if (!*p) return 0;
    p = SkipWord(p);
    if (!UsesDecimalCommas(p)) return ScanThreeNumbers(p, values);
    char points[kMaxReadLength + 1];
    std::strncpy(points, p, kMaxReadLength);
    points[kMaxReadLength] = '\0';
    for (char* c = points; *c; ++c)
        if (*c == ',') *c = '.';
    return ScanThreeNumbers(points, values);
}

// A line without its surrounding blanks, fit to be quoted in a message.
std::string Quoted(const char* line) {
    const char* begin = SkipBlanks(line);
    const char* end = begin + std::strlen(begin);
    while (end > begin && IsBlank(end[-1])) --end;
    const size_t kShown = 60;
    std::string shown;
    for (const char* c = begin; c < end && shown.size() < kShown; ++c)
        shown += (*c >= 0x20 && *c < 0x7f) ? *c : '?';
    if (static_cast<size_t>(end - begin) > kShown) shown += "...";
    return "\"" + shown + "\"";
}

// Lines of a file, each seen as its first kMaxReadLength characters, read
// through a large buffer; a line ends at "\n", "\r\n" or "\r".  Zero bytes
// may only pad the end of the file.
class LineSource {
public:
    enum Status { kLine, kEnd, kBroken };

    explicit LineSource(std::FILE* file) : file_(file) {}

    // The line stays valid until the next call.
    Status Next() {
        if (unread_) {
            unread_ = false;
            return kLine;
        }
        if (ended_) return kEnd;
        ++number_;
        size_t length = 0;
        size_t total = 0;
        bool readAny = false;
        for (;;) {
            if (position_ == filled_ && !Refill()) break;
            readAny = true;
            char c = buffer_[position_++];
            if (c == '\n') break;
            if (c == '\r') {
                SkipLineFeed();
                break;
            }
            if (c == '\0') {
                if (!OnlyPaddingFollows()) return Broken("a zero byte inside the text");
                ended_ = true;
                break;
            }
            if (++total > kMaxLineLength)
                return Broken("longer than " + std::to_string(kMaxLineLength) + " characters");
            if (length < kMaxReadLength) line_[length++] = c;
        }
        line_[length] = '\0';
        if (!readAny) {
            ended_ = true;
            return kEnd;
        }
        return kLine;
    }
    // The next call to Next gives the current line again.
    void Unread() { unread_ = true; }

    const char* line() const { return line_; }
    size_t number() const { return number_; }
    const std::string& problem() const { return problem_; }

private:
    bool Refill() {
        filled_ = std::fread(buffer_.get(), 1, kBufferSize, file_);
        position_ = 0;
        if (atStart_ && filled_ >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) position_ = 3;
        atStart_ = false;
        return position_ < filled_;
    }
    // Lines end with "\n", "\r\n" or a lone "\r" (old Mac files).
    void SkipLineFeed() {
        if (position_ == filled_ && !Refill()) return;
        if (buffer_[position_] == '\n') ++position_;
    }
    bool OnlyPaddingFollows() {
        for (;;) {
            if (position_ == filled_ && !Refill()) return true;
            char c = buffer_[position_++];
            if (c != '\0' && !IsBlank(c)) return false;
        }
    }
    Status Broken(const std::string& problem) {
        problem_ = problem;
        ended_ = true;
        return kBroken;
    }

    static const size_t kBufferSize = 1 << 16;
    std::FILE* file_;
    std::unique_ptr<char[]> buffer_{new char[kBufferSize]};
    size_t filled_ = 0;
    size_t position_ = 0;
    size_t number_ = 0;
    bool atStart_ = true;
    bool ended_ = false;
    bool unread_ = false;
    std::string problem_;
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
            if (!HasFiniteCorners(triangle)) {
                ++dropped_;
                continue;
            }
            RepairStoredNormal(triangle);
            out_.push_back(triangle);
        }
        normals_.clear();
        corners_.clear();
        facetCorners_.clear();
        cornerCounts_.clear();
    }
    size_t dropped() const { return dropped_; }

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
    size_t dropped_ = 0;
};

bool IsIgnored(const char* line) {
    const char* word = SkipBlanks(line);
    return !*word || *word == '!' || *word == '#' || *word == '$';
}

const char* const kUnrecognizedWord = "\nSTLA_READ - Fatal error!\n  Unrecognized first word on line.\n";

// One pass over the lines; false with a refusal naming the line.
class TextParser {
public:
    TextParser(LineSource& lines, std::vector<Triangle>& read) : lines_(lines), tables_(read) {}

    bool Parse() {
        while (NextLine()) {
            const char* word = SkipBlanks(lines_.line());
            const char* wordEnd = SkipWord(word);
            if (WordEquals(word, wordEnd, "facet")) {
                if (!ReadFacet(wordEnd)) return false;
            } else if (!WordEquals(word, wordEnd, "color") && !WordEquals(word, wordEnd, "solid") &&
                       !WordEquals(word, wordEnd, "endsolid")) {
                // Colours, names and ends of solids are not used.
                return Unexpected("\"solid\", \"facet\", \"endsolid\" or \"color\"");
            }
        }
        if (!refusal_.empty()) return false;
        tables_.Flush();
        return true;
    }
    const std::string& refusal() const { return refusal_; }
    const std::string& diagnostic() const { return diagnostic_; }
    size_t dropped() const { return tables_.dropped(); }

private:
    // The next line that is neither blank nor a comment; false at the end
    // of the file or when the file breaks off.
    bool NextLine() {
        for (;;) {
            LineSource::Status status = lines_.Next();
            if (status == LineSource::kBroken) refusal_ = "line " + std::to_string(lines_.number()) + ": " + lines_.problem();
            if (status != LineSource::kLine) return false;
            if (!IsIgnored(lines_.line())) return true;
        }
    }

    // A facet from its "facet" line on: the normal, the outer loop line, the
    // corner lines, the end lines.  A file that ends inside a facet keeps
    // the corners read so far.
    bool ReadFacet(const char* rest) {
        float values[3] = {0, 0, 0};
        ScanWordAndThreeNumbers(rest, values);
        tables_.PrepareFacet();
        tables_.StartFacet({values[0], values[1], values[2]});
        if (!NextLine()) return refusal_.empty();
        if (!FirstWordStartsWith("outer")) return Unexpected("\"outer loop\"");
        while (NextLine()) {
            if (ScanWordAndThreeNumbers(lines_.line(), values) == 3) {
                tables_.AddCorner({values[0], values[1], values[2]});
            } else if (FirstWordStartsWith("endfacet")) {
                return true;
            } else if (FirstWordStartsWith("endloop")) {
                if (NextLine() && !FirstWordStartsWith("endfacet")) lines_.Unread();
                return refusal_.empty();
            } else {
                return Unexpected("a corner (\"vertex X Y Z\") or \"endloop\"");
            }
        }
        return refusal_.empty();
    }

    bool FirstWordStartsWith(const char* keyword) const {
        const char* word = SkipBlanks(lines_.line());
        return WordStartsWith(word, SkipWord(word), keyword);
    }

    bool Unexpected(const std::string& expected) {
        diagnostic_ += kUnrecognizedWord;
        refusal_ = "line " + std::to_string(lines_.number()) + ": expected " + expected + ", found " +
                   Quoted(lines_.line());
        return false;
    }

    LineSource& lines_;
    TextTables tables_;
    std::string refusal_;
    std::string diagnostic_;
};

}  // namespace

bool ReadStlText(const std::string& fileName, std::vector<Triangle>& triangles, StlReadReport* report) {
    StlReadReport ignored;
    StlReadReport& out = report ? *report : ignored;
    StlFile opened(fileName);
    out.refusal = opened.refusal();
    if (!opened.file()) return false;
    LineSource lines(opened.file());
    std::vector<Triangle> read;
    TextParser parser(lines, read);
    bool parsed = parser.Parse();
    out.refusal = parser.refusal();
    out.diagnostic += parser.diagnostic();
    if (!parsed) return false;
    out.droppedFacets += parser.dropped();
    triangles.insert(triangles.end(), read.begin(), read.end());
    return true;
}
