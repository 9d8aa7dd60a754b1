/*
 * Builds each STL file as one string in memory, in text or binary form, then writes it in a single
 * pass. Binary numbers go through AppendUint32, which emits the lowest byte first, so the bytes
 * are the same on hosts of either byte order. The two path functions return false if the open, the
 * write or the final flush failed.
 */
#include "support/StlWriter.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

void AppendVector(std::string& out, const char* prefix, const Vector3f& v) {
    char line[160];
    std::snprintf(line, sizeof line, "%s %.9g %.9g %.9g\n", prefix, v.x, v.y, v.z);
    out += line;
}

void AppendUint32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void AppendFloats(std::string& out, const Vector3f& v) {
    for (float f : {v.x, v.y, v.z}) {
        // Copies the bit pattern, not the value; a cast would round 1.5 to 1.
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        AppendUint32(out, bits);
    }
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a late write error, such as a full disk, into the result instead of
    // losing it in the destructor.
    return static_cast<bool>(out.flush());
}

}  // namespace

std::string StlText(const std::vector<Triangle>& triangles, const std::string& name) {
    std::string out = "solid " + name + "\n";
    out.reserve(triangles.size() * 260);
    for (const Triangle& t : triangles) {
        AppendVector(out, "  facet normal", t.Normal);
        out += "    outer loop\n";
        AppendVector(out, "      vertex", t.A);
        AppendVector(out, "      vertex", t.B);
        AppendVector(out, "      vertex", t.C);
        out += "    endloop\n  endfacet\n";
    }
    out += "endsolid " + name + "\n";
    return out;
}

std::string StlBinaryWithCount(const std::vector<Triangle>& triangles, uint32_t announcedCount,
                               const std::string& header) {
    std::string out = header.substr(0, 80);
    out.resize(80, '\0');
    AppendUint32(out, announcedCount);
    // 80 header bytes and 4 count bytes, then 50 per facet: 12 floats of 4 bytes and a 2-byte
    // attribute field. Two triangles make 184 bytes.
    out.reserve(84 + triangles.size() * 50);
    for (const Triangle& t : triangles) {
        AppendFloats(out, t.Normal);
        AppendFloats(out, t.A);
        AppendFloats(out, t.B);
        AppendFloats(out, t.C);
        out.append(2, '\0');
    }
    return out;
}

std::string StlBinary(const std::vector<Triangle>& triangles, const std::string& header) {
    return StlBinaryWithCount(triangles, static_cast<uint32_t>(triangles.size()), header);
}

bool WriteStlText(const std::string& path, const std::vector<Triangle>& triangles, const std::string& name) {
    return WriteFile(path, StlText(triangles, name));
}

bool WriteStlBinary(const std::string& path, const std::vector<Triangle>& triangles, const std::string& header) {
    return WriteFile(path, StlBinary(triangles, header));
}
