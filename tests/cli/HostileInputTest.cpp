// Inputs that once made vexilo-cli hang, abort or lie: pipes and devices
// (also behind symbolic links), files larger than the memory, empty and
// flat models, old Mac line ends, project links that lead out, settings
// given twice.  Each command ends at once with status 1 and says why, or
// reads what it can.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/HostileFiles.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

// No case may take long; one that hangs fails with status 124.
const char* const kWithin = "timeout -k 2 30";
// One GiB, well below the 4 GiB and larger files of the capped cases, so reading one of them whole
// must fail whatever memory the machine has.
const uint64_t kMemoryCap = uint64_t(1) << 30;

// The search goes on behind the inserted text, so a replacement that contains the searched text,
// such as "\n" by "\r\n", does not loop. The searched text must not be empty, for that would match
// forever.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Builds a project of one object with one model file. The file, the object and the project each
// carry the same identity matrix, so the model is neither moved nor scaled. The location is pasted
// in without escaping.
std::string ProjectWith(const std::string& location) {
    std::string row = "<row m00=\"1\" m01=\"0\" m02=\"0\" m03=\"0\"/><row m10=\"0\" m11=\"1\" m12=\"0\" m13=\"0\"/>"
                      "<row m20=\"0\" m21=\"0\" m22=\"1\" m23=\"0\"/><row m30=\"0\" m31=\"0\" m32=\"0\" m33=\"1\"/>";
    std::string transform = "<transform3D>" + row + "</transform3D>";
    return "<?xml version=\"1.0\" ?>\n<reprap-fab-at-home-build version=\"0.1\"><object name=\"o\"><files>"
           "<file location=\"" + location + "\" filetype=\"stl\" material=\"\">" + transform + "</file></files>" +
           transform + "</object>" + transform + "</reprap-fab-at-home-build>\n";
}

// Holds one folder with every bad input, built anew for each test. The assertions in SetUp are
// fatal, so a file that cannot be made fails the test there and its body does not run.
class HostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<Triangle> cube = MakeBox({0, 0, 0}, {10, 10, 10});
        ASSERT_TRUE(MakeFifo(dir.file("pipe.stl")));
        // A relative link target counts from the link's own folder, so the bare name is enough.
        ASSERT_TRUE(MakeSymlink("pipe.stl", dir.file("link.stl")));
        ASSERT_TRUE(MakeFifo(dir.file("pipe.gcode")));
        ASSERT_TRUE(MakeFifo(dir.file("pipe.lua")));
        ASSERT_TRUE(MakeSymlink("pipe.lua", dir.file("link.lua")));
        ASSERT_TRUE(MakeSocket(dir.file("socket.stl")));
        WriteFileBytes(dir.file("empty.stl"), StlBinary({}));
        WriteFileBytes(dir.file("solid-only.stl"), "solid nothing\nendsolid nothing\n");
        // Every line feed becomes a carriage return, so a reader that splits at line feeds alone
        // sees one single line.
        WriteFileBytes(dir.file("mac.stl"), Replaced(StlText(cube, "mac"), "\n", "\r"));
        // The height is tiny but not zero: a float can still hold 1e-30, so a test for equal
        // bounds would not catch this model.
        ASSERT_TRUE(WriteStlBinary(dir.file("thin.stl"), MakeBox({0, 0, 0}, {10, 10, 1e-30f})));
        const uint32_t count = 0xFFFFFFFF;
        // The size fits the count in the header: 80 bytes of header, 4 of count and 50 for each
        // facet, 214748364834 bytes together. The file is therefore not cut short, and memory is
        // the only thing lacking. Without the cast the product would overflow 32 bits.
        ASSERT_TRUE(MakeSparseFile(dir.file("huge.stl"), StlBinaryWithCount({}, count), 84 + 50 * uint64_t(count)));
        // The first bytes open a Lua comment. The size, 4 << 30 = 4294967296 bytes, is the number
        // the expected message repeats.
        ASSERT_TRUE(MakeSparseFile(dir.file("huge.lua"), "-- ", uint64_t(4) << 30));
        ASSERT_TRUE(MakeSparseFile(dir.file("huge.gcode"), "G28\n", uint64_t(4) << 30));
        ASSERT_TRUE(MakeSymlink("/dev/zero", dir.file("zero.gcode")));
        // A project whose model, by a link beside it, is a file outside.
        ASSERT_EQ(system(("mkdir " + ShellQuote(dir.file("project"))).c_str()), 0);
        ASSERT_TRUE(WriteStlBinary(dir.file("outside.stl"), cube));
        // The project names plain part.stl, which looks as if it lay inside the folder. Only
        // following the link shows that it leads out.
        ASSERT_TRUE(MakeSymlink("../outside.stl", dir.file("project/part.stl")));
        WriteFileBytes(dir.file("project/p.rfo"), ProjectWith("part.stl"));
        // Settings that give a key twice, in a folder of their own.
        ASSERT_EQ(system(("mkdir " + ShellQuote(dir.file("twice"))).c_str()), 0);
        ASSERT_TRUE(WriteStlBinary(dir.file("twice/cube.stl"), cube));
        // XML forbids giving an attribute twice, yet the file is expected to be read, with the
        // first value, 0.3, winning. The folder of its own keeps these settings away from the
        // other cases, which run in the parent.
        WriteFileBytes(dir.file("twice/vexilo.xml"),
                       "<?xml version=\"1.0\" ?>\n<root>\n\t<ProcessController LayerThickness=\"0.3\" "
                       "LayerThickness=\"0.5\" />\n</root>\n");
    }

    TempDir dir;
};

TEST_F(HostileInputTest, EveryCommandEndsAtOnceAndSaysWhy) {
    struct Case {
        const char* name;
        std::string arguments;
        int exitCode;
        // An empty text is found in any output, so a row that leaves it empty checks only the
        // status and the general rules below.
        std::string said;          // a line, or part of one, of standard error
        bool capped = false;       // run with the address space capped
        std::string folder = "";   // working folder inside dir; default dir itself
    };
    const std::string fifo = "not a regular file but a pipe (FIFO)";
    // Rows that print to /dev/null never get a connection. Where the port is what the message
    // complains of, the job file itself has passed; where the file is named, it was refused before
    // the port mattered.
    const Case cases[] = {
        {"info of a FIFO", "info pipe.stl", 1, "pipe.stl: " + fifo},
        {"info of a link to a FIFO", "info link.stl", 1, "link.stl: " + fifo},
        {"info of a socket", "info socket.stl", 1, "socket.stl: not a regular file but a socket"},
        {"convert of a FIFO", "convert -o out.gcode pipe.stl", 1, "pipe.stl: " + fifo},
        {"convert of a link to a FIFO", "convert -o out.gcode link.stl", 1, "link.stl: " + fifo},
        {"print of a FIFO", "print pipe.gcode --port /dev/null", 1, "pipe.gcode: cannot be read: " + fifo},
        {"print of endless zeros", "print /dev/zero --port /dev/null", 1,
         "/dev/zero: cannot be read: not a regular file but a character device"},
        {"print of a link to endless zeros", "print zero.gcode --port /dev/null", 1,
         "zero.gcode: cannot be read: not a regular file but a character device"},
        {"script of a FIFO", "script pipe.lua", 1, "pipe.lua: cannot be read: " + fifo},
        {"script of a link to a FIFO", "script link.lua", 1, "link.lua: cannot be read: " + fifo},
        {"script of endless zeros", "script /dev/zero -o out.gcode", 1,
         "/dev/zero: cannot be read: not a regular file but a character device"},
        {"info of a binary model without facets", "info empty.stl", 1, "vexilo-cli: empty.stl: the model holds no facets"},
        {"info of a text model without facets", "info solid-only.stl", 1,
         "vexilo-cli: solid-only.stl: the model holds no facets"},
        {"convert of a model 1e-30 mm high", "convert -o out.gcode thin.stl", 1,
         "the project is only 1e-30 mm high: too thin for any layer (0.001 mm at least)"},
        {"info of a binary model too large for the memory", "info huge.stl", 1,
         "huge.stl: not enough memory to read its 4294967295 facets", true},
        {"script too large for the memory", "script huge.lua -o out.gcode", 1,
         "huge.lua: cannot be read: not enough memory to read it (4294967296 bytes)", true},
        // A job is read from its file as it is sent: one larger than the memory gets as far as the port.
        {"print of a job larger than the memory", "print huge.gcode --port /dev/null", 1,
         "vexilo-cli: cannot open the port /dev/null", true},
        {"a project model linked to a file outside", "convert -o out.gcode project/p.rfo", 1,
         "\"part.stl\": a symbolic link leads outside the project's folder"},
        {"info of a model with old Mac line ends", "info mac.stl", 0, ""},
        {"settings that give a key twice", "convert cube.stl", 0,
         "./vexilo.xml: LayerThickness is given 2 times; using the first, \"0.3\"", false, "twice"},
    };
    // The checks in the loop are not fatal, so one failing row does not hide the ones after it,
    // and each failure names its row.
    for (const Case& c : cases) {
        // Where the address space cannot be capped, the capped rows are passed over without a
        // failure, since they would depend on the machine's memory.
        if (c.capped && !CanCapAddressSpace()) continue;
        std::string prefix = (c.capped ? AddressSpaceCap(kMemoryCap) + " " : std::string()) + kWithin;
        // The time limit stands around each run: timeout stops a hanging command after 30 seconds
        // and kills it 2 seconds later if it still lives.
        CliResult run = RunCliUnder(prefix, c.arguments, c.folder.empty() ? dir.path() : dir.file(c.folder));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.name << "\n" << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.find("Print done"), std::string::npos) << c.name;
        // The C++ runtime prints this word when an exception leaves the program uncaught.
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << c.name;
        // Nothing inverted or empty is told as a model's bounds.
        EXPECT_EQ(run.out.find("e+08"), std::string::npos) << c.name << "\n" << run.out;
        // The leading space keeps counts such as 10 facets from matching.
        EXPECT_EQ(run.out.find(" 0 facets"), std::string::npos) << c.name << "\n" << run.out;
        EXPECT_EQ(run.out.find("0 layers"), std::string::npos) << c.name << "\n" << run.out;
    }
}

TEST_F(HostileInputTest, AModelWithOldMacLineEndsIsReadWhole) {
    CliResult run = RunCliUnder(kWithin, "info mac.stl", dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The table above only asks for status 0 here. This pins the whole output: six faces of two
    // triangles are 12 facets, and the bounds show that no corner was lost.
    EXPECT_EQ(run.out, "mac.stl: 12 facets, min 0 0 0, max 10 10 10\n");
}

}  // namespace
