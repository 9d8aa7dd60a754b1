// The object-tree rules through the tree widget and through the in-memory
// tree, with the same expectations for both; then a user's click on the
// widget in the window.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Fl_Input.H>
#include <FL/Fl_Tabs.H>
#include <FL/Fl_Tree_Item.H>
#include <FL/Fl_Value_Input.H>

#include <sstream>

#include "ViewPixels.h"
#include "XTestInput.h"
#include "geometry/ProjectTree.h"
#include "ports/MemoryObjectTree.h"
#include "support/ProjectRecorders.h"
#include "ui/ObjectTreeWidget.h"
#include "ui/TreePictures.h"

namespace {

// What the tests read from a tree beyond the port: child labels and pictures.
struct MemoryProbe {
    using Tree = MemoryObjectTree;
    static std::unique_ptr<Tree> Make() { return std::make_unique<Tree>(); }
    static std::vector<std::string> Children(Tree&, TreeNode* node) {
        std::vector<std::string> labels;
        for (const auto& child : node->children) labels.push_back(child->label);
        return labels;
    }
    static bool ShowsModel(Tree&, TreeNode* leaf) { return leaf->picture == TreePicture::Model; }
    static TreeNode* Highlighted(Tree& tree) { return tree.Highlighted(); }
};

struct WidgetProbe {
    using Tree = ObjectTreeWidget;
    static std::unique_ptr<Tree> Make() { return std::make_unique<Tree>(0, 0, 355, 440); }
    static std::vector<std::string> Children(Tree&, TreeNode* node) {
        std::vector<std::string> labels;
        Fl_Tree_Item* item = ObjectTreeWidget::ItemOf(node);
        for (int i = 0; i < item->children(); ++i) labels.push_back(item->child(i)->label());
        return labels;
    }
    // Icons are compared by address, so this holds only while ModelIcon() hands out the same
    // picture object that the tree put on the leaf.
    static bool ShowsModel(Tree&, TreeNode* leaf) {
        return ObjectTreeWidget::ItemOf(leaf)->usericon() == TreePictures::ModelIcon();
    }
    static TreeNode* Highlighted(Tree& tree) { return tree.Highlighted(); }
};

// The first three vectors are the corners and the fourth is the normal. The bounds are set by hand
// to match the corners, (0,0,0) to (1,1,0), so they must change with them.
STLModel OneTriangle() {
    STLModel model;
    model.triangles.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    model.Max = {1, 1, 0};
    model.Min = {0, 0, 0};
    return model;
}

template <typename Probe>
class ObjectTreeRules : public testing::Test {
protected:
    // rfo keeps a bare pointer to the tree. Members are destroyed in reverse order, so declaring
    // tree before rfo keeps the tree alive until rfo is gone.
    ObjectTreeRules() : tree(Probe::Make()) { rfo.tree = tree.get(); }
    std::unique_ptr<typename Probe::Tree> tree;
    RFO rfo;
};

using Probes = testing::Types<MemoryProbe, WidgetProbe>;
TYPED_TEST_SUITE(ObjectTreeRules, Probes);

// The root has its own label until the first rebuild. Rebuilding with no file name writes "Unsaved
// file" into m_filename as well as into the label; with a path, the label takes only the part
// after the last slash.
TYPED_TEST(ObjectTreeRules, RootReadsTheProjectFileName) {
    // The fixture is a template base here, so its members are found only through this->.
    auto& tree = *this->tree;
    EXPECT_EQ(tree.Label(tree.Root()), "RFO file");
    this->rfo.RebuildTree();
    EXPECT_EQ(tree.Label(tree.Root()), "Unsaved file");
    EXPECT_EQ(this->rfo.m_filename, "Unsaved file");
    this->rfo.m_filename = "/home/me/parts/project.xml";
    this->rfo.RebuildTree();
    EXPECT_EQ(tree.Label(tree.Root()), "project.xml");
}

TYPED_TEST(ObjectTreeRules, BranchesSortByLabelAsText) {
    // Eleven objects are the fewest that tell text order from number order: "Unnamed object10"
    // sorts before "Unnamed object2".
    this->rfo.Objects.resize(11);
    this->rfo.RebuildTree();
    std::vector<std::string> expected = {"Unnamed object0", "Unnamed object1", "Unnamed object10"};
    for (int i = 2; i <= 9; ++i) expected.push_back("Unnamed object" + std::to_string(i));
    EXPECT_EQ(TypeParam::Children(*this->tree, this->tree->Root()), expected);
    // Sorting moves the branches but not the objects: Objects[10] is shown third, yet its node
    // must still carry the label with index 10.
    for (size_t i = 0; i < this->rfo.Objects.size(); ++i)
        EXPECT_EQ(this->tree->Label(this->rfo.Objects[i].node), "Unnamed object" + std::to_string(i));
}

TYPED_TEST(ObjectTreeRules, LeavesShowLocationAndPicture) {
    this->rfo.Objects.resize(1);
    auto& files = this->rfo.Objects[0].files;
    files.resize(3);
    files[0].location = "b.stl";
    files[0].model = OneTriangle();
    files[1].location = "a.stl";
    files[2].location = "b.stl";
    this->rfo.RebuildTree();
    EXPECT_EQ(TypeParam::Children(*this->tree, this->rfo.Objects[0].node),
              (std::vector<std::string>{"a.stl", "b.stl", "b.stl"}));
    EXPECT_TRUE(TypeParam::ShowsModel(*this->tree, files[0].node));
    EXPECT_FALSE(TypeParam::ShowsModel(*this->tree, files[1].node));
    // Equal labels must not merge: two files at the same location keep a leaf each.
    EXPECT_NE(files[0].node, files[2].node);
}

TYPED_TEST(ObjectTreeRules, SelectionCountsInPreOrderAndRebuildClearsIt) {
    auto& tree = *this->tree;
    this->rfo.Objects.resize(2);
    this->rfo.Objects[0].files.resize(1);
    this->rfo.Objects[1].files.resize(1);
    this->rfo.RebuildTree();
    // Selected in the reverse of tree order, so that NthSelected can pass only by counting
    // positions from the top. Object 0 comes before object 1's file although it was selected
    // later. Counting starts at 1, and a number past the last selected node gives null.
    tree.Select(this->rfo.Objects[1].files[0].node);
    tree.Select(this->rfo.Objects[0].node);
    EXPECT_EQ(tree.NthSelected(1), this->rfo.Objects[0].node);
    EXPECT_EQ(tree.NthSelected(2), this->rfo.Objects[1].files[0].node);
    EXPECT_EQ(tree.NthSelected(3), nullptr);
    tree.Highlight(this->rfo.Objects[1].node);
    this->rfo.RebuildTree();
    EXPECT_EQ(tree.NthSelected(1), nullptr);
    EXPECT_EQ(TypeParam::Highlighted(tree), nullptr);
}

TYPED_TEST(ObjectTreeRules, SelectingFillsTheInputsAndWritesTheLine) {
    auto& tree = *this->tree;
    RFO& rfo = this->rfo;
    rfo.m_filename = "dir/p.xml";
    rfo.Objects.resize(1);
    rfo.Objects[0].name = "frame";
    // Object and file get different translations, so the 2 expected below shows that selecting a
    // branch fills the inputs from the object and not from its file.
    rfo.Objects[0].transform.transform.setTranslation({2, 20, 200});
    rfo.Objects[0].files.resize(1);
    rfo.Objects[0].files[0].location = "bolt.stl";
    rfo.Objects[0].files[0].filetype = "stl";
    rfo.Objects[0].files[0].transform.transform.setTranslation({3, 30, 300});
    rfo.RebuildTree();
    RecordingInputs inputs;
    CountingObserver observer;
    std::ostringstream out;
    InstallTreeHandler(tree, rfo, &inputs, &observer, out);
    tree.Select(rfo.Objects[0].node);
    // The line prints the branch's label, which is the object's name followed by its index, while
    // the name input gets the bare "frame".
    EXPECT_EQ(out.str(), "frame0 selected\n");
    EXPECT_EQ(inputs.fields.TranslateX, 2);
    EXPECT_EQ(inputs.fields.ObjectNameInput, "frame");
    EXPECT_EQ(inputs.fields.FileLocationInput, "no file selected");
    EXPECT_EQ(observer.redraws, 1);
}

TYPED_TEST(ObjectTreeRules, DuplicateReportsSelectedThenHighlighted) {
    auto& tree = *this->tree;
    RFO& rfo = this->rfo;
    RecordingInputs inputs;
    std::ostringstream out;
    InstallTreeHandler(tree, rfo, &inputs, nullptr, out);
    // No Select call follows: AddModel itself selects the new leaf, and that reaches the handler.
    // The handler is installed without an observer, so null has to be accepted there.
    rfo.AddModel(OneTriangle(), "/models/part.stl");
    EXPECT_EQ(out.str(), "part.stl selected\n");
    EXPECT_EQ(inputs.fields.FileLocationInput, "part.stl");
    // Emptied so that the next comparison sees only what duplicating writes.
    out.str("");
    rfo.DuplicateSelectedFile();
    EXPECT_EQ(out.str(), "part.stl selected\npart.stl hilighted\n");
    ASSERT_EQ(rfo.Objects[0].files.size(), 2u);
    EXPECT_EQ(TypeParam::Highlighted(tree), rfo.Objects[0].files[1].node);
    EXPECT_EQ(inputs.fields.TranslateX, 0);
}

// A user clicks a leaf in the shown window: the widget reports the selection
// and the inputs show the file.
using TreeInWindowTest = GuiFixture;

TEST_F(TreeInWindowTest, ClickingALeafSelectsItAndFillsTheInputs) {
    RFO& rfo = controller->project.rfo;
    rfo.AddModel(OneTriangle(), "first.stl");
    rfo.AddModel(OneTriangle(), "second.stl");
    // Name and translation change after the tree was built and without a rebuild, so the inputs
    // can show them only if the handler reads the project at the moment of selection.
    rfo.Objects[0].name = "bracket";
    rfo.Objects[0].files[0].transform.transform.setTranslation({7, 8, 9});
    window->MainTabs->value(window->MainTabs->child(1));  // "Input file"
    Show();
    ObjectTreeWidget& tree = *window->RFOBrowser;
    Fl_Tree_Item* leaf = ObjectTreeWidget::ItemOf(rfo.Objects[0].files[0].node);
    // FLTK gives an item its position and height when the tree is drawn, so the page must be in
    // front and the window shown before the click point is computed.
    ASSERT_GT(leaf->h(), 0) << "the leaf is not drawn";

    // The window's tree handler writes its line to standard output, so the capture has to begin
    // before the push.
    testing::internal::CaptureStdout();
    // The click is made by filling in FLTK's event globals and calling handle() directly, without
    // the X server's pointer. The button is held in e_state during the push and cleared for the
    // release.
    Fl::e_x = leaf->label_x() + 5;
    Fl::e_y = leaf->y() + leaf->h() / 2;
    Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
    Fl::e_state = FL_BUTTON1;
    Fl::e_clicks = 0;
    tree.handle(FL_PUSH);
    Fl::e_state = 0;
    tree.handle(FL_RELEASE);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(tree.NthSelected(1), rfo.Objects[0].files[0].node);
    EXPECT_EQ(tree.NthSelected(2), nullptr);  // the click replaced the earlier selection
    EXPECT_NE(out.find("first.stl selected\n"), std::string::npos) << out;
    EXPECT_EQ(window->TranslateX->value(), 7);
    EXPECT_EQ(std::string(window->ObjectNameInput->value()), "bracket");
    EXPECT_EQ(std::string(window->FileLocationInput->value()), "first.stl");
}

// Clicks the item's label with the mouse of the X server and lets the
// window handle the click; returns whether the item is then selected.
bool ClickInTree(ObjectTreeWidget& tree, Fl_Tree_Item* item) {
    // Captured and dropped, to keep the handler's line out of the test's output.
    testing::internal::CaptureStdout();
    XTestInput::ClickAt(&tree, item->label_x() + 5, item->y() + item->h() / 2);
    // Waits at most about 2 seconds (200 rounds of 0.01 s). An item that is already selected ends
    // the loop at once, so the result proves the click only for an item that was not selected
    // before.
    for (int i = 0; i < 200 && !item->is_selected(); ++i) Fl::wait(0.01);
    // A few more rounds let the toolkit deal with the redraw that the selection asks for.
    for (int i = 0; i < 5; ++i) Fl::wait(0.01);
    testing::internal::GetCapturedStdout();
    return item->is_selected();
}

// A user clicks the model's leaf: the view draws the model in the shifted
// hue; clicking the project's root instead, the model as before.
TEST_F(TreeInWindowTest, ClickingALeafHighlightsItsModelInTheView) {
    ASSERT_TRUE(XTestInput::Available());
    controller->ReadStl(std::string(VEXILO_SOURCE_DIR) + "/examples/cube-with-hole.stl");
    RFO& rfo = controller->project.rfo;
    ASSERT_EQ(rfo.Objects.size(), 1u);
    ObjectTreeWidget& tree = *window->RFOBrowser;
    // Loading leaves the new model selected, which would put the highlight into the reference
    // picture. Null starts at the root, and 0 suppresses the callbacks.
    tree.deselect_all(nullptr, 0);
    ASSERT_EQ(tree.NthSelected(1), nullptr);
    window->MainTabs->value(window->MainTabs->child(1));  // "Input file"
    Show();
    Pixels plain = ReadView(*controller);

    Fl_Tree_Item* leaf = ObjectTreeWidget::ItemOf(rfo.Objects[0].files[0].node);
    ASSERT_GT(leaf->h(), 0) << "the leaf is not drawn";
    ASSERT_TRUE(ClickInTree(tree, leaf));
    ASSERT_EQ(tree.NthSelected(1), rfo.Objects[0].files[0].node);
    Pixels highlighted = ReadView(*controller);
    // More than a fiftieth of the view must change: in a view of 500 by 400 pixels, over 4000 of
    // them.
    EXPECT_GT(CountDifferent(plain, highlighted), plain.width * plain.height / 50) << "the selection does not show";

    // Clicking the root replaces the leaf's selection, so the picture has to return to the
    // reference pixel for pixel.
    ASSERT_TRUE(ClickInTree(tree, tree.root()));
    ASSERT_EQ(tree.NthSelected(1), tree.Root());
    EXPECT_EQ(CountDifferent(plain, ReadView(*controller)), 0) << "the root is no model to highlight";
}

}  // namespace
