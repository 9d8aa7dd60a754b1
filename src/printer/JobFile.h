#pragma once

#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <string>

#include "printer/JobSource.h"

// A G-code file a job is printed from, read in pieces while it prints.  It
// stays open, so a file removed or renamed meanwhile still prints whole; one
// whose size or modification time is no longer what it was when opened has
// changed under the job, and every read then fails with a JobReadError.
class JobFile : public JobSource {
public:
    // shownName names the file in messages.
    JobFile(const std::string& path, const std::string& shownName);
    // A file open already (a copy written for the job): the descriptor is
    // this object's from now on, closed with it.
    JobFile(int descriptor, const std::string& shownName);
    ~JobFile() override;
    JobFile(const JobFile&) = delete;
    JobFile& operator=(const JobFile&) = delete;

    // Why the file is not open (as InputFile says it); empty when it is.
    const std::string& why() const { return why_; }
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const override;

private:
    void Take(int descriptor);
    void CheckUnchanged() const;
    [[noreturn]] void Changed() const;

    std::string why_;
    std::string name_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    timespec modified_{};
};
