/*
 * Numbers a command and appends its checksum, which covers the blank before the star too.
 */
#include "support/WireLine.h"

std::string WireLine(const std::string& command, int number) {
    std::string line = "N" + std::to_string(number) + " " + command + " *";
    int sum = 0;
    for (char c : line.substr(0, line.size() - 1)) sum ^= static_cast<unsigned char>(c);
    return line + std::to_string(sum);
}
