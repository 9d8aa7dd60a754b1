/*
 * Drives an RFO project together with its object tree, first building the tree from objects and
 * files, then sending events and checking the text written, the redraws and the input fields. The
 * project needs its tree pointer before it can rebuild, and building stores in each object and
 * file the node made for it. The selection tests pick their targets through those stored nodes. A
 * handler must be installed before a selection for its effects to be seen.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "geometry/ProjectTree.h"
#include "geometry/RFO.h"
#include "ports/MemoryObjectTree.h"
#include "support/ProjectRecorders.h"

namespace {

// Returns the labels of the direct children in the order the tree holds them, which lets tests
// check sorting as well as content.
std::vector<std::string> ChildLabels(const TreeNode* node) {
    std::vector<std::string> labels;
    for (const auto& child : node->children) labels.push_back(child->label);
    return labels;
}

// One triangle is enough for a model to count as filled, which decides between the Model and
// EmptyModel pictures.
STLModel OneTriangle() {
    STLModel model;
    model.triangles.push_back({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    return model;
}

// A tree that reports a chosen event code for a chosen node.
class ScriptedTree : public MemoryObjectTree {
public:
    // The overrides let OnTreeEvent be called directly with any code, even one that no action on
    // the tree would raise.
    int EventCode() override { return code; }
    TreeNode* EventNode() override { return node; }
    int code = TreeEventNone;
    TreeNode* node = nullptr;
};

}  // namespace

TEST(ProjectTreeRebuild, UnsavedProjectGetsItsNameAndRootLabel) {
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    EXPECT_EQ(tree.Label(tree.Root()), "RFO file");
    // An empty file name is replaced in the project itself, not just in the root's label.
    rfo.RebuildTree();
    EXPECT_EQ(rfo.m_filename, "Unsaved file");
    EXPECT_EQ(tree.Label(tree.Root()), "Unsaved file");
}

TEST(ProjectTreeRebuild, RootShowsLastPathComponent) {
    struct Case {
        const char* fileName;
        const char* label;
    };
    // Both slash kinds separate, and the last of either wins: "mixed/dir\\x.rfo" shows "x.rfo". A
    // trailing separator leaves an empty label. The stored file name keeps its full path.
    for (const Case& c : {Case{"/home/me/parts/project.xml", "project.xml"}, Case{"C:\\code\\a\\b.xml", "b.xml"},
                          Case{"mixed/dir\\x.rfo", "x.rfo"}, Case{"plain.xml", "plain.xml"}, Case{"dir/", ""}}) {
        MemoryObjectTree tree;
        RFO rfo;
        rfo.tree = &tree;
        rfo.m_filename = c.fileName;
        rfo.RebuildTree();
        EXPECT_EQ(tree.Label(tree.Root()), c.label) << c.fileName;
        EXPECT_EQ(rfo.m_filename, c.fileName);
    }
}

TEST(ProjectTreeRebuild, BranchLabelsCarryPositionAndSortAsText) {
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    // Eleven is the smallest number of objects that gives a two-digit position, and as text "10"
    // sorts between "1" and "2".
    rfo.Objects.resize(11);
    rfo.RebuildTree();
    std::vector<std::string> expected = {"Unnamed object0", "Unnamed object1", "Unnamed object10"};
    for (int i = 2; i <= 9; ++i) expected.push_back("Unnamed object" + std::to_string(i));
    EXPECT_EQ(ChildLabels(tree.Root()), expected);
    // Tree order differs from object order here, so each object must be reached through its own
    // node and not through its index among the children.
    for (size_t i = 0; i < rfo.Objects.size(); ++i) {
        ASSERT_NE(rfo.Objects[i].node, nullptr);
        EXPECT_EQ(tree.Label(rfo.Objects[i].node), "Unnamed object" + std::to_string(i));
        EXPECT_TRUE(rfo.Objects[i].node->isBranch);
    }
}

TEST(ProjectTreeRebuild, LeavesShowLocationAndModelPicture) {
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    rfo.Objects.resize(1);
    // Two files share the location "b.stl". Each must still get a leaf of its own, so a label does
    // not identify a file.
    rfo.Objects[0].files.resize(3);
    rfo.Objects[0].files[0].location = "b.stl";
    rfo.Objects[0].files[0].model = OneTriangle();
    rfo.Objects[0].files[1].location = "a.stl";
    rfo.Objects[0].files[2].location = "b.stl";
    rfo.RebuildTree();
    TreeNode* branch = rfo.Objects[0].node;
    EXPECT_EQ(ChildLabels(branch), (std::vector<std::string>{"a.stl", "b.stl", "b.stl"}));
    EXPECT_EQ(rfo.Objects[0].files[0].node->picture, TreePicture::Model);
    EXPECT_EQ(rfo.Objects[0].files[1].node->picture, TreePicture::EmptyModel);
    EXPECT_NE(rfo.Objects[0].files[0].node, rfo.Objects[0].files[2].node);
    EXPECT_EQ(rfo.Objects[0].files[2].node->parent, branch);
}

TEST(ProjectTreeRebuild, LeavesNothingSelectedOrHighlightedBelowRoot) {
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    rfo.Objects.resize(2);
    rfo.Objects[1].files.resize(1);
    rfo.RebuildTree();
    // Something is selected and highlighted before the second rebuild; otherwise the null checks
    // below would pass without proving that it clears them.
    tree.SetSelected(rfo.Objects[1].files[0].node, true);
    tree.Highlight(rfo.Objects[1].node);
    // Earlier calls may have redrawn too, so only the difference counts: one rebuild, one redraw.
    int redraws = tree.redrawCount;
    rfo.RebuildTree();
    EXPECT_EQ(tree.NthSelected(1), nullptr);
    EXPECT_EQ(tree.Highlighted(), nullptr);
    EXPECT_EQ(tree.selectionColour, 2);
    EXPECT_TRUE(tree.allBranchesOpen);
    EXPECT_TRUE(tree.branchPicturesSet);
    EXPECT_EQ(tree.redrawCount, redraws + 1);
}

TEST(ProjectTreeEvents, EachCodeWritesItsLineAndRedraws) {
    struct Case {
        int code;
        const char* line;
    };
    // Codes 10, 11 and -1 write nothing but still cause a redraw. Code 2 is not in the table;
    // selecting, which also fills the inputs, has tests of its own below.
    const Case cases[] = {
        {0, "part.stl hilighted\n"},   {1, "part.stl unhilighted\n"},
        {3, "part.stl unselected\n"},  {4, "part.stl opened\n"},
        {5, "part.stl closed\n"},      {6, "part.stl double-clicked\n"},
        {7, "part.stl widget callback\n"}, {8, "part.stl moved\n"},
        {9, "node 'part.stl' added to the tree\n"}, {10, ""},
        {11, ""},                      {-1, ""},
    };
    for (const Case& c : cases) {
        ScriptedTree tree;
        RFO rfo;
        rfo.tree = &tree;
        CountingObserver observer;
        RecordingInputs inputs;
        std::ostringstream out;
        tree.node = tree.AddLeaf("part.stl", tree.Root());
        tree.code = c.code;
        // No handler is installed on this tree, so the text and the single redraw come from this
        // call alone.
        OnTreeEvent(tree, rfo, &inputs, &observer, out);
        EXPECT_EQ(out.str(), c.line) << c.code;
        EXPECT_EQ(observer.redraws, 1) << c.code;
        EXPECT_EQ(inputs.shows, 0) << c.code;
    }
}

TEST(ProjectTreeEvents, EventWithoutNodeWritesAnEmptyLabel) {
    ScriptedTree tree;
    RFO rfo;
    std::ostringstream out;
    tree.code = TreeEventSelected;
    // Without a node the label is empty and the line begins with the space that follows it. The
    // inputs and the observer may be null as well.
    OnTreeEvent(tree, rfo, nullptr, nullptr, out);
    EXPECT_EQ(out.str(), " selected\n");
}

// Selecting each kind of node fills the seven inputs.
TEST(ProjectTreeEvents, SelectionFillsTheInputs) {
    struct Case {
        const char* selected;  // "leaf", "branch", "root", "empty root"
        float x;
        const char* name;
        const char* location;
        const char* filetype;
        const char* material;
        const char* line;
    };
    // Where no file is selected, the file fields get a fixed text. A selected root still shows the
    // name of the object, and "no selection" appears only when there are no objects. The name
    // field holds the plain "frame", while the line written uses the branch label with its
    // position, "frame0".
    const Case cases[] = {
        {"leaf", 3, "frame", "bolt.stl", "stl", "PLA", "bolt.stl selected\n"},
        {"branch", 2, "frame", "no file selected", "no file selected", "no file selected", "frame0 selected\n"},
        {"root", 1, "frame", "no file selected", "no file selected", "no file selected", "p.xml selected\n"},
        {"empty root", 1, "no selection", "no file selected", "no file selected", "no file selected",
         "p.xml selected\n"},
    };
    for (const Case& c : cases) {
        MemoryObjectTree tree;
        RFO rfo;
        rfo.tree = &tree;
        rfo.m_filename = "dir/p.xml";
        // The project, object and file are moved by 1, 2 and 3 in x, with y ten times and z a
        // hundred times that. The x shown therefore tells whose transform was read, and no parent
        // offsets are added: a leaf gives 3, not 6.
        rfo.transform.transform.setTranslation({1, 10, 100});
        std::string which = c.selected;
        if (which != "empty root") {
            rfo.Objects.resize(1);
            rfo.Objects[0].name = "frame";
            rfo.Objects[0].transform.transform.setTranslation({2, 20, 200});
            rfo.Objects[0].files.resize(1);
            RFO_File& file = rfo.Objects[0].files[0];
            file.location = "bolt.stl";
            file.filetype = "stl";
            file.material = "PLA";
            file.transform.transform.setTranslation({3, 30, 300});
        }
        // Building comes before the handler is installed, so only the selection below can write
        // text or cause a counted redraw. It also has to precede the use of the node pointers.
        rfo.RebuildTree();
        RecordingInputs inputs;
        CountingObserver observer;
        std::ostringstream out;
        InstallTreeHandler(tree, rfo, &inputs, &observer, out);
        // Both root cases keep this node; the other two replace it.
        TreeNode* node = tree.Root();
        if (which == "leaf") node = rfo.Objects[0].files[0].node;
        if (which == "branch") node = rfo.Objects[0].node;
        tree.Select(node);

        // The fields mean something only after they were shown, so a wrong count ends the test
        // here.
        ASSERT_EQ(inputs.shows, 1) << which;
        EXPECT_EQ(inputs.fields.TranslateX, c.x) << which;
        EXPECT_EQ(inputs.fields.TranslateY, c.x * 10) << which;
        EXPECT_EQ(inputs.fields.TranslateZ, c.x * 100) << which;
        EXPECT_EQ(inputs.fields.ObjectNameInput, c.name) << which;
        EXPECT_EQ(inputs.fields.FileLocationInput, c.location) << which;
        EXPECT_EQ(inputs.fields.FileTypeInput, c.filetype) << which;
        EXPECT_EQ(inputs.fields.FileMaterialInput, c.material) << which;
        EXPECT_EQ(out.str(), c.line) << which;
        EXPECT_EQ(observer.redraws, 1) << which;
    }
}

TEST(ProjectTreeEvents, AddingAnStlShowsTheNewFile) {
    MemoryObjectTree tree;
    RFO rfo;
    rfo.tree = &tree;
    RecordingInputs inputs;
    std::ostringstream out;
    InstallTreeHandler(tree, rfo, &inputs, nullptr, out);
    // The test selects nothing itself: AddModel selects the new file, and the handler installed
    // above reacts to that. Only the last path component becomes the location, and the file type
    // stays empty.
    rfo.AddModel(OneTriangle(), "/models/part.stl");
    EXPECT_EQ(out.str(), "part.stl selected\n");
    EXPECT_EQ(inputs.fields.TranslateX, 0);
    EXPECT_EQ(inputs.fields.ObjectNameInput, "Unnamed object");
    EXPECT_EQ(inputs.fields.FileLocationInput, "part.stl");
    EXPECT_EQ(inputs.fields.FileTypeInput, "");
    EXPECT_EQ(rfo.Objects[0].files[0].node->picture, TreePicture::Model);
}
