#pragma once

#include <string>
#include <vector>

// Serial ports on Linux.  A port name that starts with "/" is a device path
// and opens that device.  "COMn" names the n-th serial device present, in a
// stable order: /dev/ttyACM* (numerically), then /dev/ttyUSB*, then the
// legacy /dev/ttyS* ports that have a UART behind them.  The root parameter
// puts the /dev and /sys trees below another folder (tests build fake ones);
// empty means the real system.

// The serial devices present, as paths under root + "/dev", in "COMn" order.
std::vector<std::string> SerialDevices(const std::string& root = "");

// The device to open for a port name: a path stays as it is; "COMn" with n
// from 1 becomes the n-th device present; anything else (or a COM number with
// no device behind it) is returned unchanged, so that opening it reports the
// system's error with the name the user gave.
std::string SerialDevicePath(const std::string& portName, const std::string& root = "");

// Presence of the port menus' items "COM1" to "COM9": element n - 1 for COMn.
std::vector<bool> SerialPortPresence(const std::string& root = "");

// The highest n of "COMn" present, 0 when none, at most 9 (the port menus'
// items).  This is the highest-port argument of the settings loading.
int ListSerialPorts(const std::string& root = "");
