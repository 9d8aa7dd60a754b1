/*
 * Runs the info command on single models, on several at once and on projects, and checks what goes
 * to which stream and with which status. Status 0 means that everything was read, 1 that some
 * input could not be, and 2 that the command line was wrong. Each test works in its own temporary
 * folder, where it writes small inputs itself or points to the shipped examples by their full
 * path. Results go to standard output and complaints to standard error, with one exception: the
 * STL reader's fatal error.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/CliRunner.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

std::string Example(const std::string& name) { return std::string(VEXILO_SOURCE_DIR) + "/examples/" + name; }

}  // namespace

TEST(InfoCommand, PrintsFacetsAndBoundsOfEachFile) {
    TempDir dir;
    CliResult result = RunCli("info " + ShellQuote(Example("cube-20mm.stl")) + " " + ShellQuote(Example("cube-with-hole.stl")),
                    dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The cube's line is pinned with facets, bounds and line end; for the second model it is
    // enough that it has a line.
    EXPECT_NE(result.out.find(Example("cube-20mm.stl") + ": 12 facets, min 0 0 0, max 20 20 20\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(Example("cube-with-hole.stl") + ": "), std::string::npos) << result.out;
}

TEST(InfoCommand, UnreadableFileGivesStatusOneAfterTheOthers) {
    TempDir dir;
    // The missing file comes first on purpose: the cube after it must still be told, and its
    // success must not turn the status back to 0.
    CliResult result =
        RunCli("info missing.stl " + ShellQuote(Example("cube-20mm.stl")), dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("missing.stl: No such file or directory"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("cube-20mm.stl: 12 facets"), std::string::npos) << result.out;
}

TEST(InfoCommand, ReadersFatalErrorGoesToStandardOutputAsItIs) {
    TempDir dir;
    WriteFileBytes(dir.file("words.stl"), "solid x\nhello world\n");
    CliResult result = RunCli("info words.stl", dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "\nSTLA_READ - Fatal error!\n  Unrecognized first word on line.\n");
    EXPECT_NE(result.err.find("Error reading file: words.stl: line 2: "), std::string::npos) << result.err;
}

TEST(InfoCommand, WithoutFilesIsAUsageError) {
    TempDir dir;
    // A missing argument and an unknown command both give 2, which keeps misuse apart from the 1
    // of an unreadable file.
    EXPECT_EQ(RunCli("info", dir.path()).exitCode, 2);
    EXPECT_EQ(RunCli("no-such-command", dir.path()).exitCode, 2);
}

TEST(InfoCommand, ReadsBothFormsOfALargeModel) {
    TempDir dir;
    std::vector<Triangle> solid = MakeTessellatedSolid(100000);
    WriteStlText(dir.file("big-text.stl"), solid);
    WriteStlBinary(dir.file("big-binary.stl"), solid);
    CliResult result = RunCli("info big-text.stl big-binary.stl", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The count comes from the mesh itself, so the test holds even if the factory does not meet
    // 100000 exactly.
    std::string facets = ": " + std::to_string(solid.size()) + " facets";
    EXPECT_NE(result.out.find("big-text.stl" + facets), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("big-binary.stl" + facets), std::string::npos) << result.out;
}

TEST(InfoCommand, ProjectTellsWhatItHoldsAndWhichModelsItCouldNotLoad) {
    TempDir dir;
    // The cube is copied next to the project, because locations count from the project's folder.
    WriteFileBytes(dir.file("cube.stl"), ReadFileBytes(Example("cube-20mm.stl")));
    WriteFileBytes(dir.file("p.rfo"),
                   "<?xml version=\"1.0\"?>\n<reprap-fab-at-home-build version=\"0.1\"><object name=\"o\"><files>"
                   "<file location=\"cube.stl\"/><file location=\"../cube.stl\"/><file location=\"gone.stl\"/>"
                   "</files></object></reprap-fab-at-home-build>\n");
    CliResult result = RunCli("info p.rfo", dir.path());
    EXPECT_EQ(result.exitCode, 1);
    // All three files are counted, but only the first one's 12 facets. The refused one and the
    // missing one still leave a summary, with status 1.
    EXPECT_EQ(result.out, "p.rfo: project, 1 objects, 3 files, 12 facets\n");
    EXPECT_EQ(result.err, "Models of the project p.rfo that were not loaded:\n"
                          "\"../cube.stl\": leads outside the project's folder\n"
                          "\"gone.stl\": ./gone.stl: No such file or directory\n");

    // The counterpart: a project whose models all load gives status 0 and leaves standard error
    // empty.
    CliResult whole = RunCli("info " + ShellQuote(Example("two-parts.rfo")), dir.path());
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
    EXPECT_NE(whole.out.find("two-parts.rfo: project, 1 objects, 2 files, "), std::string::npos) << whole.out;
}
