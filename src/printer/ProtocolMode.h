#pragma once

// Where the line protocol stands with the connection and its job.
enum class ProtocolMode {
    Idle,        // no job and no connect attempt; the printer may be connected or not
    Connecting,  // a connect attempt waits for the firmware's first answer; no job
    Printing,    // a job runs: every acknowledgement sends more of its lines
    Recovering,  // a job runs, but a rejected line waits until what was sent before it has run out
    Paused,      // a job is held: its lines stay, acknowledgements send nothing more
    Stopped,     // a job ended before its last line (see StopReason, empty when the port failed); its lines stay
};
