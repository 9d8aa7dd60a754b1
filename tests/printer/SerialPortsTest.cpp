/*
 * Checks how serial devices are found, ordered, counted and matched to COM names, without using
 * the machine's real ports. Each test builds a temporary tree and passes its root to the functions
 * under test. The order of the device list sets the numbering, so COM1 is its first entry, and the
 * list, the count, the presence flags and the path lookup have to agree on the same tree.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "printer/SerialPorts.h"
#include "support/TempDir.h"

namespace {

// A fake /dev and /sys tree in a temporary folder.
class FakeSystem {
public:
    FakeSystem() { std::filesystem::create_directories(root() + "/dev"); }
    const std::string& root() const { return dir_.path(); }

    // The entry is an empty regular file, not a character device, so a lookup under this root has
    // to go by the name.
    void AddDevice(const std::string& name) { WriteFileBytes(root() + "/dev/" + name, ""); }
    // A legacy port; type < 0 gives it no sysfs device link at all.
    void AddLegacyPort(int number, int type) {
        std::string name = "ttyS" + std::to_string(number);
        AddDevice(name);
        if (type < 0) return;
        // The device folder and the type file count separately: a port that has the folder but
        // type 0 is still expected to be left out of the list.
        std::string sysfs = root() + "/sys/class/tty/" + name;
        std::filesystem::create_directories(sysfs + "/device");
        WriteFileBytes(sysfs + "/type", std::to_string(type) + "\n");
    }
    std::string Dev(const std::string& name) const { return root() + "/dev/" + name; }

private:
    TempDir dir_;
};

TEST(SerialPorts, NoDevicesNoPorts) {
    FakeSystem system;
    system.AddDevice("tty0");
    system.AddDevice("ptmx");
    EXPECT_TRUE(SerialDevices(system.root()).empty());
    EXPECT_EQ(ListSerialPorts(system.root()), 0);
    EXPECT_EQ(SerialPortPresence(system.root()), std::vector<bool>(9, false));
    // With no device to map to, the name comes back unchanged rather than as an empty path.
    EXPECT_EQ(SerialDevicePath("COM1", system.root()), "COM1");
}

TEST(SerialPorts, MissingDevFolderNoPorts) {
    TempDir empty;
    // The root itself does not exist, so the failed folder listing has to end as a count of zero
    // and not as an exception.
    EXPECT_EQ(ListSerialPorts(empty.path() + "/nowhere"), 0);
}

TEST(SerialPorts, StableOrderAcmUsbThenLegacyWithHardware) {
    FakeSystem system;
    // Added out of order, with 10 against 2 to tell numeric order from text order, where ttyACM10
    // would come first. The .lock file and the bare ttyACM lack a plain number after the prefix
    // and must not be listed.
    system.AddDevice("ttyACM10");
    system.AddDevice("ttyACM2");
    system.AddDevice("ttyUSB1");
    system.AddDevice("ttyUSB0");
    system.AddDevice("ttyUSB0.lock");
    system.AddDevice("ttyACM");
    system.AddLegacyPort(0, 4);   // a 16550A
    system.AddLegacyPort(1, 0);   // an unprobed slot
    system.AddLegacyPort(2, -1);  // no device behind it
    system.AddLegacyPort(10, 4);
    EXPECT_EQ(SerialDevices(system.root()),
              (std::vector<std::string>{system.Dev("ttyACM2"), system.Dev("ttyACM10"), system.Dev("ttyUSB0"),
                                        system.Dev("ttyUSB1"), system.Dev("ttyS0"), system.Dev("ttyS10")}));
    EXPECT_EQ(ListSerialPorts(system.root()), 6);
    EXPECT_EQ(SerialPortPresence(system.root()),
              (std::vector<bool>{true, true, true, true, true, true, false, false, false}));
}

struct NameCase {
    const char* name;
    std::string expected;  // "@" + device name for a device of the fake tree
};

TEST(SerialPorts, PortNamesToDevices) {
    FakeSystem system;
    system.AddDevice("ttyACM0");
    system.AddDevice("ttyUSB3");
    // COM numbers are positions in the list, so COM2 is ttyUSB3. COM3 lies past the end, COM0
    // below the first position, and the last number does not fit a 32-bit int; these come back as
    // given.
    const NameCase cases[] = {
        {"COM1", "@ttyACM0"}, {"COM2", "@ttyUSB3"},   {"COM3", "COM3"},         {"COM0", "COM0"},
        {"COM", "COM"},       {"COMx", "COMx"},       {"COM-1", "COM-1"},       {"com1", "com1"},
        {"", ""},             {"/dev/pts/7", "/dev/pts/7"}, {"ttyUSB3", "ttyUSB3"},
        {"COM99999999999", "COM99999999999"},
    };
    for (const NameCase& c : cases) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        std::string expected = c.expected.rfind("@", 0) == 0 ? system.Dev(c.expected.substr(1)) : c.expected;
        EXPECT_EQ(SerialDevicePath(c.name, system.root()), expected) << c.name;
    }
}

TEST(SerialPorts, MenusShowAtMostNinePorts) {
    FakeSystem system;
    for (int n = 0; n < 12; ++n) system.AddDevice("ttyUSB" + std::to_string(n));
    EXPECT_EQ(ListSerialPorts(system.root()), 9);
    EXPECT_EQ(SerialPortPresence(system.root()), std::vector<bool>(9, true));
    // The limit of nine does not apply to the lookup: COM12 still reaches the twelfth device.
    EXPECT_EQ(SerialDevicePath("COM12", system.root()), system.Dev("ttyUSB11"));
}

}  // namespace
