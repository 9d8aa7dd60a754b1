/*
 * Finds serial devices by scanning the /dev and /sys trees and maps "COMn" names onto them.
 * SerialDevices fixes the order, and the other public functions build on it. The trees are read
 * anew at each call, so a number may name another device after one is plugged in or removed.
 */
#include "printer/SerialPorts.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr int MenuPorts = 9;

bool AllDigits(const std::string& text) {
    // At most nine digits, so the value fits even a 32-bit long.
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Numbers n of the entries root/dev/<prefix>n, ascending.
std::vector<long> DeviceNumbers(const std::string& root, const std::string& prefix) {
    std::vector<long> numbers;
    std::error_code error;
    // The error code overloads do not throw: a missing folder gives an empty list, and an error
    // midway ends the scan with what was found.
    for (fs::directory_iterator it(root + "/dev", error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string digits = name.substr(prefix.size());
        if (AllDigits(digits)) numbers.push_back(std::strtol(digits.c_str(), nullptr, 10));
    }
    // Sorted as numbers, so ttyUSB2 comes before ttyUSB10.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// A legacy port has hardware when the kernel bound it to a device and probed
// a UART there: /sys/class/tty/ttySn/device exists and "type" is not 0
// (PORT_UNKNOWN, what unprobed 8250 slots report).
bool LegacyPortHasHardware(const std::string& root, long number) {
    std::string sysfs = root + "/sys/class/tty/ttyS" + std::to_string(number);
    std::error_code error;
    if (!fs::exists(sysfs + "/device", error)) return false;
    std::ifstream typeFile(sysfs + "/type");
    // A missing type file counts as hardware, one without a readable number does not.
    if (!typeFile) return true;
    long type = 0;
    if (!(typeFile >> type)) return false;
    return type != 0;
}

}  // namespace

std::vector<std::string> SerialDevices(const std::string& root) {
    std::vector<std::string> devices;
    for (const char* prefix : {"ttyACM", "ttyUSB"})
        for (long n : DeviceNumbers(root, prefix)) devices.push_back(root + "/dev/" + prefix + std::to_string(n));
    for (long n : DeviceNumbers(root, "ttyS"))
        if (LegacyPortHasHardware(root, n)) devices.push_back(root + "/dev/ttyS" + std::to_string(n));
    return devices;
}

std::string SerialDevicePath(const std::string& portName, const std::string& root) {
    if (portName.empty() || portName[0] == '/') return portName;
    if (portName.compare(0, 3, "COM") != 0 || !AllDigits(portName.substr(3))) return portName;
    long n = std::strtol(portName.c_str() + 3, nullptr, 10);
    std::vector<std::string> devices = SerialDevices(root);
    // With ttyACM0 and ttyUSB0 present, "COM2" gives /dev/ttyUSB0, while "COM0" and "COM3" come
    // back unchanged.
    if (n < 1 || static_cast<size_t>(n) > devices.size()) return portName;
    return devices[static_cast<size_t>(n - 1)];
}

std::vector<bool> SerialPortPresence(const std::string& root) {
    size_t present = SerialDevices(root).size();
    std::vector<bool> presence(MenuPorts);
    // Three devices set the first three elements; devices past the ninth have no element.
    for (size_t i = 0; i < presence.size(); ++i) presence[i] = i < present;
    return presence;
}

int ListSerialPorts(const std::string& root) {
    return static_cast<int>(std::min<size_t>(SerialDevices(root).size(), MenuPorts));
}
