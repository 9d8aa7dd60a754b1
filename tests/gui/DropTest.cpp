// Files dropped on the view load as "Load STL" and "Load RFO" load them.
// The drop goes through the toolkit's own paste path, as a drag and drop
// from a file manager delivers it.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <string>

#include "support/MeshFactory.h"
#include "support/StlWriter.h"

namespace {

class DropTest : public GuiFixture {
protected:
    void Drop(const std::string& text) {
        Fl::copy(text.c_str(), static_cast<int>(text.size()), 0);
        Fl::paste(*controller, 0);
    }
};

TEST_F(DropTest, DroppedModelsAreAddedAsLoadStlAddsThem) {
    ASSERT_TRUE(WriteStlBinary(dir.file("my box.stl"), MakeBox({0, 0, 0}, {20, 10, 5})));
    ASSERT_TRUE(WriteStlBinary(dir.file("PIN.STL"), MakeBox({0, 0, 0}, {2, 2, 8})));
    Drop("file://" + dir.file("my%20box.stl") + "\r\nfile://" + dir.file("PIN.STL") + "\r\n");
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    ASSERT_EQ(controller->project.rfo.Objects[0].files.size(), 2u);
    EXPECT_EQ(controller->project.rfo.Objects[0].files[0].location, "my box.stl");
    EXPECT_EQ(controller->project.rfo.Objects[0].files[1].location, "PIN.STL");
    EXPECT_FLOAT_EQ(controller->project.projectMax.x - controller->project.projectMin.x, 20);
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(DropTest, ADroppedProjectLoadsAsLoadRfoLoadsIt) {
    Drop("file://" + std::string(VEXILO_SOURCE_DIR) + "/examples/two-parts.rfo\n");
    ASSERT_EQ(controller->project.rfo.Objects.size(), 1u);
    EXPECT_EQ(controller->project.rfo.Objects[0].name, "Two parts");
    EXPECT_EQ(controller->project.rfo.Objects[0].files.size(), 2u);
    EXPECT_TRUE(alerts.texts.empty());
}

TEST_F(DropTest, OtherFilesAreNamedAndNothingLoads) {
    Drop("file://" + dir.file("notes.txt") + "\nhttps://example.org/x.stl\n");
    EXPECT_TRUE(controller->project.rfo.Objects.empty());
    ASSERT_EQ(alerts.texts.size(), 1u);
    EXPECT_EQ(alerts.texts[0], "Not loaded (drop STL models or RFO projects):\n" + dir.file("notes.txt"));
}

}  // namespace
