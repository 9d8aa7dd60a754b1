/*
 * Checks how text dropped on the window is turned into local file paths, and how paths are sorted
 * into models and projects by extension. The first part is a table of dropped texts with the paths
 * expected from each, run as one named test per row.
 */
#include "files/DroppedPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

struct DropCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    std::string dropped;
    Paths paths;
};

class DroppedPathsTest : public testing::TestWithParam<DropCase> {};

TEST_P(DroppedPathsTest, GivesTheLocalPaths) { EXPECT_EQ(DroppedPaths(GetParam().dropped), GetParam().paths); }

// An escape is decoded to one byte, so %C3%A9 gives the two UTF-8 bytes of é. A % without two hex
// digits after it stays as it is, as in 100%.stl.
INSTANTIATE_TEST_SUITE_P(
    Cases, DroppedPathsTest,
    testing::Values(
        DropCase{"OneUri", "file:///home/maker/cube.stl", {"/home/maker/cube.stl"}},
        DropCase{"UriListWithCrLf", "file:///a.stl\r\nfile:///b/c.rfo\r\n", {"/a.stl", "/b/c.rfo"}},
        DropCase{"Localhost", "file://localhost/tmp/x.stl\n", {"/tmp/x.stl"}},
        DropCase{"PercentEscapes", "file:///my%20parts/%C3%A9t%C3%A9.stl", {"/my parts/\xC3\xA9t\xC3\xA9.stl"}},
        DropCase{"BrokenEscapeStays", "file:///100%.stl\nfile:///a%2", {"/100%.stl", "/a%2"}},
        DropCase{"PlainPaths", "/tmp/a.stl\n/tmp/b.STL", {"/tmp/a.stl", "/tmp/b.STL"}},
        DropCase{"OtherSchemesAndHostsLeftOut",
                 "https://example.org/a.stl\nfile://otherhost/b.stl\nfile:///c.stl",
                 {"/c.stl"}},
        DropCase{"CommentsAndEmptyLinesLeftOut", "# dragged\n\n\r\nfile:///d.stl\n", {"/d.stl"}},
        DropCase{"Nothing", "", {}}),
    [](const testing::TestParamInfo<DropCase>& info) { return info.param.name; });

TEST(DroppedPathKinds, ModelsAndProjectsByExtensionInAnyCase) {
    EXPECT_TRUE(IsModelPath("/a/cube.stl"));
    EXPECT_TRUE(IsModelPath("CUBE.STL"));
    // Only the last extension counts, and a name without a dot, as below, has none.
    EXPECT_FALSE(IsModelPath("/a/cube.stl.gcode"));
    EXPECT_FALSE(IsModelPath("stl"));
    EXPECT_TRUE(IsProjectPath("two-parts.rfo"));
    EXPECT_TRUE(IsProjectPath("Project.XML"));
    EXPECT_FALSE(IsProjectPath("cube.stl"));
}

}  // namespace
