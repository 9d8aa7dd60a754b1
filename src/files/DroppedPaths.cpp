/*
 * Splits dropped text into lines and turns each into at most one local path. A line without a
 * scheme is taken literally, percent signs included; one with a scheme must be a file URI of this
 * machine, or it is left out. The order of the lines is kept, and duplicates stay. The extension
 * checks at the end work on the name alone and do not look at the file.
 */
#include "files/DroppedPaths.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "%20" as " "; a "%" without two hex digits stays as it is.
std::string DecodePercents(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // In "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space, and the index skips both
        // digits. A "%4" at the end has too few characters after it and is copied as it stands.
        int high = i + 2 < text.size() && text[i] == '%' ? HexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// The path of a file URI on this machine; nothing for another scheme or host.
std::optional<std::string> PathOfUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
    std::string rest = uri.substr(scheme.size());
    size_t slash = rest.find('/');
    if (slash == std::string::npos) return std::nullopt;
    std::string host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    // The slash belongs to the path: "localhost/x.stl" splits into the host "localhost" and
    // "/x.stl". Decoding comes after the split, so an escaped slash cannot move that border.
    return DecodePercents(rest.substr(slash));
}

bool HasScheme(const std::string& line) {
    size_t colon = line.find("://");
    return colon != std::string::npos && colon > 0 &&
           std::all_of(line.begin(), line.begin() + colon, [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

bool EndsWithInAnyCase(const std::string& text, const std::string& end) {
    // Without this, the comparison below would start before the beginning of a shorter text.
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

std::vector<std::string> DroppedPaths(const std::string& dropped) {
    std::vector<std::string> paths;
    size_t start = 0;
    // Start may equal the size: after a final line break this gives one more empty line, which is
    // skipped. The next start is then past the size and ends the loop.
    while (start <= dropped.size()) {
        size_t end = dropped.find('\n', start);
        if (end == std::string::npos) end = dropped.size();
        std::string line = dropped.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (!HasScheme(line)) {
            paths.push_back(line);
        } else if (std::optional<std::string> path = PathOfUri(line)) {
            paths.push_back(*path);
        }
    }
    return paths;
}

bool IsModelPath(const std::string& path) { return EndsWithInAnyCase(path, ".stl"); }

bool IsProjectPath(const std::string& path) {
    return EndsWithInAnyCase(path, ".rfo") || EndsWithInAnyCase(path, ".xml");
}
