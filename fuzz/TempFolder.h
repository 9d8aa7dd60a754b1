#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// A folder of this process's own under the system's temporary folder, for
// readers that take a file name: parallel fuzzing processes never share one.
// It is removed when the process ends normally.
class TempFolder {
public:
    explicit TempFolder(const std::string& target) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vexilo-fuzz-" + target + "-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

    // Replaces the file's content by the bytes.
    void Write(const std::string& name, const uint8_t* data, size_t size) const {
        std::FILE* file = std::fopen(File(name).c_str(), "wb");
        if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
            std::perror(File(name).c_str());
            std::abort();
        }
    }
    void Write(const std::string& name, const std::string& bytes) const {
        Write(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }

    std::string Read(const std::string& name) const {
        std::string bytes;
        std::FILE* file = std::fopen(File(name).c_str(), "rb");
        if (!file) return bytes;
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
        return bytes;
    }

private:
    std::string path_;
};
