#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// An STL file opened for binary reading.  Only regular files are opened
// (symlinks followed): a device, FIFO, socket or folder is refused without
// a read that could block or never end.
class StlFile {
public:
    // Opens the file.  When it cannot be opened (missing, no permission)
    // both file() and refusal() are empty; when it is not a regular file,
    // refusal() says what it is.
    explicit StlFile(const std::string& fileName);

    std::FILE* file() const { return file_.get(); }
    const std::string& refusal() const { return refusal_; }
    // The size when opened.
    uint64_t size() const { return size_; }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::string refusal_;
    uint64_t size_ = 0;
};
