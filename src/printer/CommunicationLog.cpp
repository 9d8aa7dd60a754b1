#include "printer/CommunicationLog.h"

const char* const SendLogKind = " Send >>";
const char* const EchoLogKind = " Echo >>";

std::string FormatLogLine(const std::string& text, const char* kind, const std::tm& localTime) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::string line = stamp;
    line += kind;
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    line += '\n';
    return line;
}

std::string TimeStampedLogLine(const std::string& text, const char* kind) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FormatLogLine(text, kind, local);
}

CommunicationLog::~CommunicationLog() {
    if (file_) std::fclose(file_);
}

void CommunicationLog::SetFileName(const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file_ && fileName != fileName_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    fileName_ = fileName;
}

bool CommunicationLog::Write(const std::string& line, bool truncateOnOpen) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!file_) file_ = std::fopen(fileName_.c_str(), truncateOnOpen ? "w" : "a");
    if (!file_) return false;
    bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    std::fflush(file_);
    return written;
}
