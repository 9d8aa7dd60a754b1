#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

// A file opened for reading.  Only regular files are opened (symbolic links
// followed): a pipe, device, socket or folder is refused at once, without an
// open or a read that could block or never end.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The open file, or null; then why() says why.
    std::FILE* file() const { return file_.get(); }
    // Why the file is not open ("No such file or directory", "not a regular
    // file but a pipe (FIFO)"); empty when it is.
    const std::string& why() const { return why_; }
    // Whether the path names something that is not a regular file.
    bool refused() const { return refused_; }
    // The size when opened.
    uint64_t size() const { return size_; }

    // The next line without its line end ("\n", "\r\n"); false at the end
    // of the file or on a read error (see failed()).
    bool ReadLine(std::string& line);
    bool failed() const { return file_ && std::ferror(file_.get()) != 0; }
    // The rest of the file into bytes.  Empty when it was read, otherwise
    // why not, running out of memory included.
    std::string ReadAll(std::string& bytes);

private:
    // Refuses the file when kind (what it is, if not a regular file) is not empty.
    bool Refuse(const std::string& kind);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::string why_;
    bool refused_ = false;
    uint64_t size_ = 0;
    char* line_ = nullptr;  // ReadLine's buffer, grown by getline
    size_t lineCapacity_ = 0;
};

// Reads the whole regular file at path into bytes.  Empty when it was read,
// otherwise why not, running out of memory included.
std::string ReadWholeFile(const std::string& path, std::string& bytes);

// What is said when the memory runs out while reading a file.
std::string OutOfMemoryWhileReading(uint64_t bytes);
