/*
 * Copies a job's text piece by piece into a nameless file and builds the job on that copy, so
 * later edits to the text do not reach the print. An empty error string carries success from step
 * to step: open, write, wrap in a JobFile, walk with JobStore::Reading. The first step that fails
 * leaves its reason in the snapshot, and the job stays empty.
 */
#include "printer/JobSnapshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "files/UnnamedFile.h"
#include "printer/JobFile.h"
#include "printer/JobLineReader.h"
#include "printer/JobSource.h"

namespace {

// A write may take only part of the bytes: if 3000 of 8000 go out, the loop goes on with the
// remaining 5000. On false, errno holds the reason for the caller.
bool WriteAll(int descriptor, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written == 0) errno = ENOSPC;  // nothing written, and no error: no room
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string WriteJobText(const JobSource& text, int descriptor) {
    std::vector<char> piece(JobLineReader::DefaultWindowBytes);
    std::uint64_t offset = 0;
    try {
        while (std::size_t read = text.ReadAt(offset, piece.data(), piece.size())) {
            if (!WriteAll(descriptor, piece.data(), read)) return std::strerror(errno);
            offset += read;
        }
    } catch (const JobReadError& error) {
        return error.what();
    }
    return "";
}

JobSnapshot SnapshotJob(const JobSource& text, const std::string& folder, std::optional<int> limit,
                        float speedMultiplier) {
    JobSnapshot snapshot;
    std::string why;
    int descriptor = OpenUnnamedFile(folder, why);
    if (descriptor >= 0) {
        why = WriteJobText(text, descriptor);
        // Only a failed copy is closed here; a complete one is passed on to JobFile below.
        if (!why.empty()) ::close(descriptor);
    }
    if (!why.empty()) {
        snapshot.why = "The G-code cannot be copied for the print to the temporary folder " + folder + ": " + why;
        return snapshot;
    }
    auto copy = std::make_unique<JobFile>(descriptor, kSnapshotName);
    if (!copy->why().empty()) {
        snapshot.why = std::string("The G-code's copy for the print cannot be read: ") + copy->why();
        return snapshot;
    }
    try {
        snapshot.job = JobStore::Reading(std::move(copy), snapshot.check, limit, speedMultiplier);
    } catch (const JobReadError& error) {
        snapshot.why = error.what();
    }
    return snapshot;
}
