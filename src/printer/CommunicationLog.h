#pragma once

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

// The kinds of communication log lines.
extern const char* const SendLogKind;  // " Send >>"
extern const char* const EchoLogKind;  // " Echo >>"

// The most of a text one log line shows; what is longer is cut there (the
// last character kept whole) and "… (N bytes)" tells its whole size, so that
// a resent over-long line or a runaway reply cannot flood the log.
constexpr std::size_t LogTextLimit = 512;

// "HH:MM:SS" + kind + text + "\n", each carriage return and line feed of
// the text turned into a blank, the text cut at LogTextLimit.
std::string FormatLogLine(const std::string& text, const char* kind, const std::tm& localTime);
// The same at the present local time.
std::string TimeStampedLogLine(const std::string& text, const char* kind);

// The communication log file.  It is opened on the first line written,
// truncated or appended to, and stays open; a file that cannot be opened is
// tried again with the next line.  Safe to use from several threads.
class CommunicationLog {
public:
    CommunicationLog() = default;
    ~CommunicationLog();
    CommunicationLog(const CommunicationLog&) = delete;
    CommunicationLog& operator=(const CommunicationLog&) = delete;

    void SetFileName(const std::string& fileName);
    // Returns whether the line reached the file.
    bool Write(const std::string& line, bool truncateOnOpen);

private:
    std::mutex mutex_;
    std::string fileName_ = "./Vexilo.log";
    std::FILE* file_ = nullptr;
};
