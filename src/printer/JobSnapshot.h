#pragma once

#include <optional>
#include <string>

#include "printer/JobStore.h"
#include "printer/JobText.h"

class JobSource;

// The job of a text that may change while it prints (the window's G-code,
// which the user may edit meanwhile).  The text, read in pieces, is copied
// to a file without a name in a folder (OpenUnnamedFile): only this program
// reaches it, and it goes with the job or with the program.  The job is
// read from that copy as it is sent, as a job is read from its G-code file,
// and checked on the same walk (JobStore::Reading).
struct JobSnapshot {
    JobStore job;
    JobCheck check;
    // Why there is no job: the copy could not be made; empty when it was.
    std::string why;
};
JobSnapshot SnapshotJob(const JobSource& text, const std::string& folder, std::optional<int> limit,
                        float speedMultiplier = 1.0f);

// How the copy is named in messages.
constexpr const char* kSnapshotName = "the print's copy of the G-code";

// Writes the whole text to the descriptor, from where it stands; empty when
// done, else why not (the error of the write that failed).
std::string WriteJobText(const JobSource& text, int descriptor);
