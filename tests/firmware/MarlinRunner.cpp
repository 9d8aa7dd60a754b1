/*
 * Puts together the simulator's command line and leaves starting and stopping to LinkedProcess.
 */
#include "MarlinRunner.h"

#include <vector>

namespace {

std::vector<std::string> SimulatorArguments(const std::string& elf, const std::string& link, bool fast) {
    std::vector<std::string> arguments = {"-f", elf, "-l", link};
    if (fast) arguments.push_back("--fast");
    return arguments;
}

}  // namespace

// The link goes in twice: for the simulator to make and for LinkedProcess to wait for.
MarlinRunner::MarlinRunner(const std::string& elf, const std::string& link, bool fast)
    : process_(VEXILO_MARLIN_SIM, SimulatorArguments(elf, link, fast), link) {}

std::string FirmwareImage(int baud) {
    return std::string(VEXILO_FIRMWARE_DIR) + "/marlin-1.1.9-ramps-" + std::to_string(baud) + ".elf";
}
