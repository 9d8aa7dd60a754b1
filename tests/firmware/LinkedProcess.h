#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A helper program started for a test that publishes a pseudo-terminal at a
// path of its own (a symbolic link): started with its arguments, ready once
// the link appears, stopped with SIGTERM and the link removed when the
// object goes.
class LinkedProcess {
public:
    LinkedProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& link);
    ~LinkedProcess();
    LinkedProcess(const LinkedProcess&) = delete;
    LinkedProcess& operator=(const LinkedProcess&) = delete;

    // Whether the link appeared within a few seconds.
    bool Ready() const { return ready_; }
    const std::string& Link() const { return link_; }

private:
    std::string link_;
    pid_t pid_ = -1;
    bool ready_ = false;
};
