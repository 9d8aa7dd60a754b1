#include "printer/BaudRate.h"

// The kernel's own termios2 definitions clash with the C library's
// <termios.h>, so this file includes neither that nor anything that pulls it in.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

int SetAnyBaudRate(int fd, unsigned rate) {
    if (rate == 0) return EINVAL;
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0) return errno;
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ospeed = rate;
    settings.c_ispeed = rate;
    if (ioctl(fd, TCSETS2, &settings) != 0) return errno;
    return 0;
}

unsigned CurrentBaudRate(int fd) {
    struct termios2 settings;
    if (ioctl(fd, TCGETS2, &settings) != 0) return 0;
    return settings.c_ospeed;
}
