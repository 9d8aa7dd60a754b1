#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

std::string Example(const std::string& name) { return std::string(VEXILO_SOURCE_DIR) + "/examples/" + name; }

// What a separate G-code reader checks of a job: every move word well formed,
// Z never going down, every position inside the build volume, extrusion
// amounts finite and not negative (the default settings use per-move E).
struct JobCheck {
    int moves = 0;
    int zSteps = 0;
    int extruding = 0;
    float maxZ = 0;
    std::string firstProblem;
};

JobCheck CheckJob(const std::string& gcode, float volumeX, float volumeY, float volumeZ) {
    static const std::regex word("^[XYZEF]-?([0-9]+\\.?[0-9]*|\\.[0-9]+)(e[+-][0-9]{3})?$");
    JobCheck check;
    std::istringstream lines(gcode);
    std::string line;
    float x = 0, y = 0, z = 0;
    while (std::getline(lines, line)) {
        std::string code = line.substr(0, line.find(';'));
        std::istringstream words(code);
        std::string command;
        if (!(words >> command) || (command != "G1" && command != "G0")) continue;
        ++check.moves;
        std::string w;
        while (words >> w) {
            if (!std::regex_match(w, word)) {
                if (check.firstProblem.empty()) check.firstProblem = "bad word '" + w + "' in: " + line;
                continue;
            }
            float value = std::stof(w.substr(1));
            switch (w[0]) {
                case 'X': x = value; break;
                case 'Y': y = value; break;
                case 'Z':
                    if (value < z && check.firstProblem.empty()) check.firstProblem = "Z goes down: " + line;
                    if (value > z) ++check.zSteps;
                    z = value;
                    break;
                case 'E':
                    if ((!std::isfinite(value) || value < 0) && check.firstProblem.empty())
                        check.firstProblem = "bad extrusion: " + line;
                    if (value > 0) ++check.extruding;
                    break;
                default: break;
            }
        }
        bool inside = x >= 0 && x <= volumeX && y >= 0 && y <= volumeY && z >= 0 && z <= volumeZ;
        if (!inside && check.firstProblem.empty()) check.firstProblem = "outside the build volume: " + line;
        if (z > check.maxZ) check.maxZ = z;
    }
    return check;
}

// The conversion's line, then the estimate's.
const std::regex summary("^([0-9]+) layers, ([0-9]+) commands, [0-9]+\\.[0-9]+ s\n"
                         "estimate: [^\n]*, ([0-9]+) layers, X [^\n]* mm\n$");

}  // namespace

// The G-code of each example, fixed: a change that is meant to keep every
// output (a faster path, a clean-up) must keep these.  (E words changed
// once, when the running total went to double precision and five decimals;
// and once when layer heights were reckoned afresh for every layer, which
// drops an empty last layer, and quarter turns became exact, which moves
// coordinates of turned models in the fifth digit.)
struct ExampleJob {
    const char* file;
    float height;
    size_t textSize;
    uint64_t textHash;
};

uint64_t Fnv1a(const std::string& bytes) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

class ConvertExample : public testing::TestWithParam<ExampleJob> {};

TEST_P(ConvertExample, WritesAJobASeparateReaderAccepts) {
    TempDir dir;
    CliResult result = RunCli("convert -o job.gcode " + ShellQuote(Example(GetParam().file)), dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.out, match, summary)) << result.out;
    int layers = std::stoi(match[1]);
    EXPECT_NEAR(layers, GetParam().height / 0.4f, 1.0f);
    EXPECT_EQ(std::stoi(match[3]), layers);  // the default start code extrudes nothing
    EXPECT_NE(result.out.find("of E (weight unknown: FilamentDiameter is 0)"), std::string::npos);

    std::string job = ReadFileBytes(dir.file("job.gcode"));
    EXPECT_EQ(job.size(), GetParam().textSize);
    EXPECT_EQ(Fnv1a(job), GetParam().textHash);
    // The defaults keep their job, and are told the three reasons a printer would not print it.
    static const std::regex warning("vexilo-cli: warning: ");
    auto warnings = std::sregex_iterator(result.err.begin(), result.err.end(), warning);
    EXPECT_EQ(std::distance(warnings, std::sregex_iterator()), 3) << result.err;
    JobCheck check = CheckJob(job, 200, 200, 140);
    EXPECT_EQ(check.firstProblem, "");
    EXPECT_GT(check.moves, layers * 4);
    EXPECT_GT(check.extruding, layers * 4);
    EXPECT_GE(check.zSteps, layers - 1);
    EXPECT_NEAR(check.maxZ, GetParam().height, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Examples, ConvertExample,
                         testing::Values(ExampleJob{"cube-20mm.stl", 20, 45008, 0xc4b74494d2360805u},
                                         ExampleJob{"cube-with-hole.stl", 10, 47229, 0x6442b755b117af9au},
                                         ExampleJob{"two-parts.rfo", 20, 93130, 0x9d87594cf8825249u}),
                         [](const testing::TestParamInfo<ExampleJob>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// With a profile the estimate knows the filament: its weight is its length
// times the section of 1.75 mm filament (2.40528 mm²) times PLA's 1.24 g/cm³.
// The prime line, 100 mm from X 10 at Y 5 and Z 0.3, is a layer of its own.
TEST(ConvertCommand, AProfilesEstimateWeighsTheFilament) {
    TempDir dir;
    CliResult result =
        RunCli("convert -o job.gcode --profile marlin-pla-1.75 " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    static const std::regex estimate(
        "\nestimate: ([0-9]+) min [0-9]{2} s, ([0-9.]+) m of filament \\(([0-9.]+) g\\), "
        "101 layers, X 10\u2013110 Y 5\u201329.8 Z 0.2\u201320 mm\n$");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(result.out, match, estimate)) << result.out;
    double metres = std::stod(match[2]), grams = std::stod(match[3]);
    EXPECT_NEAR(grams, metres * 2.40528 * 1.24, 0.05 + 0.005 * 2.40528 * 1.24);
    // A 20 mm cube with 20 % infill: a few metres, a quarter of an hour.
    EXPECT_GT(metres, 0.8);
    EXPECT_LT(metres, 2);
    EXPECT_GE(std::stoi(match[1]), 10);
    EXPECT_LT(std::stoi(match[1]), 30);
}

TEST(ConvertCommand, DefaultOutputReplacesTheExtension) {
    TempDir dir;
    WriteFileBytes(dir.file("part.stl"), ReadFileBytes(Example("cube-20mm.stl")));
    CliResult result = RunCli("convert part.stl", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(ReadFileBytes(dir.file("part.gcode")).find("G1 "), std::string::npos);
}

TEST(ConvertCommand, UsesTheSettingsFileOfTheWorkingFolder) {
    TempDir dir;
    WriteFileBytes(dir.file("vexilo.xml"),
                   "<?xml version=\"1.0\"?>\r\n<root>\r\n\t<ProcessController LayerThickness=\"1\" "
                   "GCodeStartText=\"; my start&#10;\"/>\r\n</root>\r\n");
    CliResult result = RunCli("convert -o out.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, 10), "20 layers,");
    EXPECT_EQ(ReadFileBytes(dir.file("out.gcode")).rfind("; my start\n", 0), 0u);
}

TEST(ConvertCommand, FailuresGiveTheirExitStatus) {
    TempDir dir;
    EXPECT_EQ(RunCli("convert", dir.path()).exitCode, 2);
    EXPECT_EQ(RunCli("convert -o", dir.path()).exitCode, 2);
    EXPECT_EQ(RunCli("convert --bogus x.stl", dir.path()).exitCode, 2);

    CliResult missing = RunCli("convert missing.stl", dir.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("missing.stl"), std::string::npos) << missing.err;

    CliResult unwritable =
        RunCli("convert -o no/such/folder/out.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("vexilo-cli: cannot write no/such/folder/out.gcode: cannot create a new file in its "
                                  "folder (No such file or directory)\n"),
              std::string::npos)
        << unwritable.err;
}

// One input that cannot be read, a file or a model of a project, stops the
// conversion: a job without that part would print the wrong thing.
TEST(ConvertCommand, InputThatCannotBeReadStopsTheConversion) {
    TempDir dir;
    WriteFileBytes(dir.file("cube.stl"), ReadFileBytes(Example("cube-20mm.stl")));
    std::string model = ReadFileBytes(Example("cube-20mm.stl"));
    ASSERT_EQ(system(("mkdir " + ShellQuote(dir.file("project"))).c_str()), 0);
    WriteFileBytes(dir.file("project/ok.stl"), model);
    WriteFileBytes(dir.file("project/p.rfo"),
                   "<?xml version=\"1.0\"?>\n<reprap-fab-at-home-build version=\"0.1\"><object name=\"o\"><files>"
                   "<file location=\"ok.stl\"/><file location=\"../cube.stl\"/><file location=\"/etc/passwd\"/>"
                   "<file location=\"gone.stl\"/></files></object></reprap-fab-at-home-build>\n");
    WriteFileBytes(dir.file("project/broken.rfo"), "<?xml version=\"1.0\"?>\n<reprap-fab-at-home-build/>\n");
    struct Case {
        const char* arguments;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"cube.stl missing.stl", {"vexilo-cli: missing.stl: No such file or directory\n"}},
        {"project/p.rfo",
         {"Models of the project project/p.rfo that were not loaded:\n",
          "\"../cube.stl\": leads outside the project's folder\n",
          "\"/etc/passwd\": an absolute path, outside the project's folder\n",
          "\"gone.stl\": project/gone.stl: No such file or directory\n"}},
        {"project/broken.rfo",
         {"vexilo-cli: project/broken.rfo: the project was not read whole: Malformed xml file, version nr missing\n"}},
    };
    for (const Case& c : cases) {
        CliResult result = RunCli(std::string("convert -o out.gcode ") + c.arguments, dir.path());
        EXPECT_EQ(result.exitCode, 1) << c.arguments;
        for (const std::string& message : c.messages)
            EXPECT_NE(result.err.find(message), std::string::npos) << c.arguments << ": " << result.err;
        EXPECT_NE(result.err.find("vexilo-cli: nothing converted, not every file could be read\n"), std::string::npos)
            << c.arguments;
        EXPECT_EQ(result.out, "") << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.gcode"))) << c.arguments;
    }
}

TEST(ConvertCommand, ZeroNormalsPrintAsTheCornersSay) {
    // Many exporters write "facet normal 0 0 0"; the cut takes its line
    // directions from the normals, so they must come from the corners.
    TempDir dir;
    std::string cube = ReadFileBytes(Example("cube-20mm.stl"));
    std::string zeroed = std::regex_replace(cube, std::regex("facet normal [^\n]*"), "facet normal 0 0 0");
    ASSERT_NE(zeroed, cube);
    WriteFileBytes(dir.file("zeroed.stl"), zeroed);
    WriteFileBytes(dir.file("cube.stl"), cube);
    ASSERT_EQ(RunCli("convert -o zeroed.gcode zeroed.stl", dir.path()).exitCode, 0);
    ASSERT_EQ(RunCli("convert -o cube.gcode cube.stl", dir.path()).exitCode, 0);
    std::string expected = ReadFileBytes(dir.file("cube.gcode"));
    EXPECT_EQ(ReadFileBytes(dir.file("zeroed.gcode")), expected);
    EXPECT_GT(CheckJob(expected, 200, 200, 140).extruding, 500);
}

TEST(ConvertCommand, SaysWhichLayersPrintNothing) {
    TempDir dir;
    // A plate with a wall 0.3 wide on it, narrower than half a line: above
    // the plate no layer has a shell or a line.
    std::vector<Triangle> plate = MakeBox({0, 0, 0}, {30, 30, 1});
    for (const Triangle& t : MakeBox({0, 0, 1}, {30, 0.3f, 10})) plate.push_back(t);
    ASSERT_TRUE(WriteStlText(dir.file("wall.stl"), plate));
    CliResult wall = RunCli("convert -o wall.gcode wall.stl", dir.path());
    ASSERT_EQ(wall.exitCode, 0) << wall.err;
    std::smatch match;
    ASSERT_TRUE(std::regex_search(wall.err, match, std::regex("wall.stl: ([0-9]+) of ([0-9]+) layers print nothing, "
                                                              "although the model reaches them\n")))
        << wall.err;
    EXPECT_GE(std::stoi(match[1]), 24);
    // The plate's own layers print: z 0.2, 0.6, and 1.0, on its top face,
    // where the cut is the section just below.
    EXPECT_EQ(std::stoi(match[2]) - std::stoi(match[1]), 3);

    CliResult cube = RunCli("convert -o cube.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(cube.exitCode, 0);
    EXPECT_EQ(cube.err.find("print nothing"), std::string::npos) << cube.err;
}

TEST(ConvertCommand, SaysHowManyOpenOutlinesWereClosedAndLeftOut) {
    TempDir dir;
    // A 10 x 10 x 2 box and a wall 0.4 x 10 x 2 beside it, both without
    // their +x sides: every layer has one open outline of each.  The box's
    // closes by its missing side; the wall's missing side is nearly all of
    // its outline, and it is left out.
    std::vector<Triangle> both = MakeBox({0, 0, 0}, {10, 10, 2}), open;
    for (const Triangle& t : MakeBox({20, 0, 0}, {0.4f, 10, 2})) both.push_back(t);
    for (const Triangle& t : both)
        if (t.Normal.x < 0.5f) open.push_back(t);
    ASSERT_TRUE(WriteStlText(dir.file("open.stl"), open));
    CliResult run = RunCli("convert -o open.gcode open.stl", dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("open.stl: the mesh has holes; 5 open outlines of its layers were closed, 5 that could "
                           "not be closed were left out\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("print nothing"), std::string::npos) << run.err;

    CliResult cube = RunCli("convert -o cube.gcode " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    ASSERT_EQ(cube.exitCode, 0);
    EXPECT_EQ(cube.err.find("holes"), std::string::npos) << cube.err;
}
