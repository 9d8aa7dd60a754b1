/*
 * Turns the fixed-size records of a binary STL file into triangles. ReadStlBinary opens the file
 * and lets StlBinaryLayout check the count before ReadRecords allocates or decodes anything by it.
 * ReadRecords reports trouble by throwing, and ReadStlBinary turns each exception into a refusal
 * and takes back the triangles already appended.
 */
#include "geometry/StlBinaryReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "geometry/FacetNormal.h"
#include "geometry/StlFiniteCorners.h"
#include "geometry/StlBinaryLayout.h"
#include "geometry/StlFile.h"

namespace {

const size_t kRecordSize = StlBinaryLayout::kRecordSize;
const size_t kRecordsPerChunk = 4096;

uint32_t ReadUint32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Building the bits by shifts makes the result independent of the machine's byte order: 00 00 80
// 3F becomes 0x3F800000, which is 1.0.
float ReadFloat(const unsigned char* p) {
    uint32_t bits = ReadUint32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Vector3f ReadVector(const unsigned char* p) { return {ReadFloat(p), ReadFloat(p + 4), ReadFloat(p + 8)}; }

// The stored normal (bytes 0..11) and the attribute word (48..49) are not used.
Triangle DecodeRecord(const unsigned char* record) {
    Triangle triangle;
    triangle.A = ReadVector(record + 12);
    triangle.B = ReadVector(record + 24);
    triangle.C = ReadVector(record + 36);
    triangle.Normal = CornerNormal(triangle);
    return triangle;
}

// The layout has been checked, so the count is what the file holds.
void ReadRecords(std::FILE* file, uint32_t count, std::vector<Triangle>& triangles, size_t& dropped) {
    if (std::fseek(file, static_cast<long>(StlBinaryLayout::kPreambleSize), SEEK_SET) != 0)
        throw std::runtime_error("seek error");
    // Reserving for the whole count makes a shortage of memory show before any record is read.
    triangles.reserve(triangles.size() + count);
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[kRecordSize * kRecordsPerChunk]);
    uint64_t remaining = count;
    while (remaining > 0) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, kRecordsPerChunk));
        // With the record as the element size, got counts whole records only. 10000 facets come in
        // chunks of 4096, 4096 and 1808.
        size_t got = std::fread(chunk.get(), kRecordSize, wanted, file);
        if (std::ferror(file)) throw std::runtime_error("read error");
        for (size_t i = 0; i < got; ++i) {
            Triangle triangle = DecodeRecord(chunk.get() + i * kRecordSize);
            if (HasFiniteCorners(triangle))
                triangles.push_back(triangle);
            else
                ++dropped;
        }
        // The facets read up to here are kept and the read counts as a success.
        if (got < wanted) return;  // the file shrank while being read
        remaining -= got;
    }
}

}  // namespace

bool ReadStlBinary(const std::string& fileName, std::vector<Triangle>& triangles, StlReadReport* report) {
    StlReadReport ignored;
    StlReadReport& out = report ? *report : ignored;
    StlFile opened(fileName);
    out.refusal = opened.refusal();
    if (!opened.file()) return false;
    StlBinaryLayout layout(opened.file(), opened.size());
    if (!layout.Fits()) {
        out.refusal = layout.Mismatch();
        return false;
    }
    // The caller's list may already hold triangles; a failure cuts it back to this length and
    // leaves those in place.
    size_t before = triangles.size();
    // The memory handlers must stand before the one for std::exception, their base class, which
    // would otherwise catch both and add the diagnostic.
    try {
        ReadRecords(opened.file(), layout.announced(), triangles, out.droppedFacets);
        return true;
    } catch (const std::bad_alloc&) {
        out.refusal = "not enough memory to read its " + std::to_string(layout.announced()) + " facets";
    } catch (const std::length_error&) {
        out.refusal = "not enough memory to read its " + std::to_string(layout.announced()) + " facets";
    } catch (const std::exception& error) {
        out.diagnostic += "Exception opening/reading file\n";
        out.refusal = error.what();
    }
    // Part of a model is no model to print.
    triangles.resize(before);
    triangles.shrink_to_fit();
    return false;
}
