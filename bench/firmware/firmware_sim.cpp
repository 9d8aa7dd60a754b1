// The firmware simulator as a program of its own, for bench/firmware/noise_runs.sh:
// its pseudo-terminal linked at a path, stopped with SIGTERM, and what it
// took written out then.
//
//   firmware_sim LINK ACCEPTED STRAY [--crlf] [--rs]
//
// ACCEPTED gets the commands of the numbered lines of the last job (taken
// between the last two line counter resets), one a line, in the order taken; STRAY the unnumbered
// commands taken that move the printer (G words): fragments of damaged
// lines.  --crlf ends replies with "\r\n"; --rs asks for lines with "rs N".
// It greets on each opening and reads no faster than 115200 baud with a
// stock 128-byte receive ring.

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/firmware/FirmwareSimulator.h"

namespace {

volatile sig_atomic_t stopping = 0;

void OnSignal(int) { stopping = 1; }

void WriteTaken(const FirmwareSimulator& firmware, const std::string& acceptedPath, const std::string& strayPath) {
    std::vector<AcceptedLine> accepted = firmware.Accepted();
    // The last job: the lines between the last two resets (a job ends with one too).
    size_t end = accepted.size();
    while (end > 0 && accepted[end - 1].number < 0) --end;
    size_t start = end;
    while (start > 0 && accepted[start - 1].number >= 0) --start;
    std::ofstream out(acceptedPath);
    for (size_t i = start; i < end; ++i) out << accepted[i].text << "\n";
    std::ofstream stray(strayPath);
    for (const std::string& command : firmware.ManualCommands())
        if (!command.empty() && (command[0] == 'G' || command[0] == 'g')) stray << command << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: firmware_sim LINK ACCEPTED STRAY [--crlf] [--rs]\n");
        return 2;
    }
    FirmwareSimulator::Options options;
    options.greeting = true;
    options.baud = 115200;
    options.receiveBufferSize = 128;
    options.loseOverflow = true;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--crlf") == 0) {
            options.crlf = true;
        } else if (std::strcmp(argv[i], "--rs") == 0) {
            options.shortResend = true;
        } else {
            std::fprintf(stderr, "firmware_sim: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    FirmwareSimulator firmware(options);
    std::string link = argv[1];
    ::unlink(link.c_str());
    if (::symlink(firmware.SlavePath().c_str(), link.c_str()) != 0) {
        std::perror("firmware_sim: symlink");
        return 1;
    }
    while (!stopping) ::usleep(20000);
    firmware.Stop();
    WriteTaken(firmware, argv[2], argv[3]);
    ::unlink(link.c_str());
    return 0;
}
