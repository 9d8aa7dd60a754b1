#pragma once

// Sets the serial line at fd to any integer baud rate the driver accepts
// (250000, 500000, 1000000 ... as well as the standard ones), through the
// kernel's termios2 interface with a rate of its own.  Returns 0, or the
// errno of the failure (EINVAL for a rate of 0).
int SetAnyBaudRate(int fd, unsigned rate);

// The output rate the line at fd is set to, 0 when it cannot be read.
unsigned CurrentBaudRate(int fd);
