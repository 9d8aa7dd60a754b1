#pragma once

#include <optional>

// What the line protocol keeps about rejected and lost lines on one
// connection: the wait after a resend request, the answers still due from
// the firmware, how often one line went again, and how careful sending is.
// A value-initialised Recovery is a clean line: a reset is `recovery = Recovery{}`.
struct Recovery {
    // After a rejected line: everything sent before it runs out first.
    struct Drain {
        int target = 0;          // the line to send next
        bool resetLost = false;  // the line counter reset goes again before it
    };
    // A line error came without its resend request (yet): the line after
    // the one it names as the last taken, if it does, is what it asks for.
    struct UnrequestedRejection {
        std::optional<int> lastTaken;
    };
    // Answers the firmware still owes, whatever job runs when they come.
    struct AnswersDue {
        bool rejectionOk = false;  // the rejected line's own "ok"
        // The firmware said a command it was not sent is unknown: the tail
        // of a damaged line, run as a line of its own.  Its "ok" answers
        // nothing sent.
        bool fragmentOk = false;
    };

    std::optional<Drain> drain;
    std::optional<UnrequestedRejection> unrequestedRejection;
    AnswersDue due;
    bool careful = false;             // one command at a time: the line has shown an error
    int cleanRun = 0;                 // job lines answered "ok" since the last resend request
    std::optional<int> servedTarget;  // the line last sent again after a wait (-1: the reset)
    int servedCount = 0;              // how often it went without progress
    int badRequests = 0;              // requests in a row for lines that cannot be sent
    bool unconfirmed = false;         // a job line was written off by a probe, not answered
    int floor = 0;                    // the lowest line the firmware may still ask for
    int lastAcknowledged = -1;        // the highest job line answered with its own "ok"
};
