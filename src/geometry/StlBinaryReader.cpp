#include "geometry/StlBinaryReader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>

#include "geometry/FacetNormal.h"

namespace {

const size_t kHeaderSize = 80;
const size_t kPreambleSize = kHeaderSize + 4;
const size_t kRecordSize = 50;
const size_t kRecordsPerChunk = 4096;

uint32_t ReadUint32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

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

// How many whole records the file can hold after its preamble; when the size
// cannot be told, a modest guess so that a huge count is never reserved.
uint64_t RecordsInFile(const std::string& fileName) {
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error) return kRecordsPerChunk;
    return size < kPreambleSize ? 0 : (size - kPreambleSize) / kRecordSize;
}

// Room is reserved for no more records than the file can hold, so a count
// that lies never asks for an impossible amount of memory.
void ReadRecords(std::FILE* file, uint32_t count, uint64_t recordsInFile, std::vector<Triangle>& triangles) {
    triangles.reserve(triangles.size() + static_cast<size_t>(std::min<uint64_t>(count, recordsInFile)));
    std::unique_ptr<unsigned char[]> chunk(new unsigned char[kRecordSize * kRecordsPerChunk]);
    uint64_t remaining = count;
    while (remaining > 0) {
        size_t wanted = static_cast<size_t>(std::min<uint64_t>(remaining, kRecordsPerChunk));
        size_t got = std::fread(chunk.get(), kRecordSize, wanted, file);
        if (std::ferror(file)) throw std::runtime_error("read error");
        for (size_t i = 0; i < got; ++i) triangles.push_back(DecodeRecord(chunk.get() + i * kRecordSize));
        if (got < wanted) return;  // the data ends before the announced count
        remaining -= got;
    }
}

}  // namespace

bool ReadStlBinary(const std::string& fileName, std::vector<Triangle>& triangles) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    unsigned char preamble[kPreambleSize];
    if (std::fread(preamble, 1, kPreambleSize, file.get()) != kPreambleSize) return false;
    uint32_t count = ReadUint32(preamble + kHeaderSize);
    try {
        ReadRecords(file.get(), count, RecordsInFile(fileName), triangles);
    } catch (const std::exception&) {
        std::cout << "Exception opening/reading file" << std::endl;
    }
    return true;
}
