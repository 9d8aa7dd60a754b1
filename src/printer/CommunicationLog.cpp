/*
 * Formats log lines and writes them to a file opened on first use. Formatting touches no shared
 * state; Write puts a finished line out under one lock, so lines from several threads do not mix.
 */
#include "printer/CommunicationLog.h"

const char* const SendLogKind = " Send >>";
const char* const EchoLogKind = " Echo >>";

std::string FormatLogLine(const std::string& text, const char* kind, const std::tm& localTime) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d", localTime.tm_hour, localTime.tm_min,
                  localTime.tm_sec);
    std::size_t shown = text.size();
    if (shown > LogTextLimit) {
        // If a three-byte character starts at byte 511, byte 512 is a continuation byte and the
        // cut moves back to 511.
        shown = LogTextLimit;
        // Not inside a UTF-8 character: back to the byte that starts it.
        while (shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80) --shown;
    }
    std::string line = stamp;
    line += kind;
    line.reserve(line.size() + shown + 32);
    for (std::size_t i = 0; i < shown; ++i) line += (text[i] == '\r' || text[i] == '\n') ? ' ' : text[i];
    if (shown < text.size()) line += "\xE2\x80\xA6 (" + std::to_string(text.size()) + " bytes)";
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
    // The same name again keeps the file open; a new one closes it, and the next Write opens its
    // successor.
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
    // Flushed line by line, so that a crash of the program does not lose lines held in its buffer.
    std::fflush(file_);
    return written;
}
