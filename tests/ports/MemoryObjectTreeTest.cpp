/*
 * Exercises the in-memory object tree: nodes are added in sorted order, then selected,
 * highlighted, searched for and cleared. The tree holds one current event, a code and a node, and
 * its callback takes no arguments but reads that event back from the tree. The tree owns its
 * nodes, so the child pointers a test holds are dead once Clear has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ports/MemoryObjectTree.h"

namespace {

std::vector<std::string> ChildLabels(const TreeNode* node) {
    std::vector<std::string> labels;
    for (const auto& child : node->children) labels.push_back(child->label);
    return labels;
}

// Records every reported (code, label) pair.
struct EventLog {
    explicit EventLog(MemoryObjectTree& tree) : tree(tree) {
        // The label is copied during the report, so the log stays readable after the node is gone.
        // The callback keeps this object's address, so the log must not move or end while the tree
        // can still report.
        tree.SetCallback([this] { events.emplace_back(this->tree.EventCode(), this->tree.Label(this->tree.EventNode())); });
    }
    MemoryObjectTree& tree;
    std::vector<std::pair<int, std::string>> events;
};

}  // namespace

TEST(MemoryObjectTree, StartsWithRootLabelledRfoFileAndNoEvent) {
    MemoryObjectTree tree;
    EXPECT_EQ(tree.Label(tree.Root()), "RFO file");
    EXPECT_TRUE(tree.Root()->children.empty());
    EXPECT_EQ(tree.EventCode(), TreeEventNone);
    EXPECT_EQ(tree.EventNode(), nullptr);
    EXPECT_EQ(tree.NthSelected(1), nullptr);
}

TEST(MemoryObjectTree, SortsChildrenAsUnsignedBytesAndKeepsEqualLabels) {
    MemoryObjectTree tree;
    TreeNode* branch = tree.AddBranch("obj", tree.Root());
    // Labels compare byte by byte, not as numbers: a10 comes before a2 because '1' is less than
    // '2'.
    for (const char* label : {"b", "B", "\xc3\xa9", "a10", "a2", "a1", "b"}) tree.AddLeaf(label, branch);
    // Upper case before lower case; a byte above 0x7f sorts last (unsigned).
    EXPECT_EQ(ChildLabels(branch), (std::vector<std::string>{"B", "a1", "a10", "a2", "b", "b", "\xc3\xa9"}));
    EXPECT_NE(branch->children[4].get(), branch->children[5].get());
    EXPECT_EQ(branch->children[0]->parent, branch);
    EXPECT_FALSE(branch->children[0]->isBranch);
    EXPECT_TRUE(branch->isBranch);
}

TEST(MemoryObjectTree, PrefixSortsBeforeLongerLabel) {
    MemoryObjectTree tree;
    // A null parent puts the branch under the root.
    tree.AddBranch("ab", nullptr);
    tree.AddBranch("a", nullptr);
    tree.AddBranch("", nullptr);
    EXPECT_EQ(ChildLabels(tree.Root()), (std::vector<std::string>{"", "a", "ab"}));
}

TEST(MemoryObjectTree, ClearRemovesNodesEmptiesRootLabelKeepsRootMark) {
    MemoryObjectTree tree;
    EventLog log(tree);
    TreeNode* branch = tree.AddBranch("x", tree.Root());
    // These two calls report one event each, which makes the 2 counted at the end.
    tree.Select(tree.Root());
    tree.Highlight(branch);
    tree.Clear();
    EXPECT_TRUE(tree.Root()->children.empty());
    EXPECT_EQ(tree.Label(tree.Root()), "");
    EXPECT_TRUE(tree.Root()->selected);
    EXPECT_EQ(tree.Highlighted(), nullptr);
    // The event is reset too, so EventNode cannot point to a freed node.
    EXPECT_EQ(tree.EventCode(), TreeEventNone);
    EXPECT_EQ(tree.EventNode(), nullptr);
    // Clearing reports nothing.
    EXPECT_EQ(log.events.size(), 2u);
}

TEST(MemoryObjectTree, NthSelectedCountsInPreOrderOfScreenOrder) {
    MemoryObjectTree tree;
    // Added in reverse, so that insertion order would give other answers. The walk is root, a, z,
    // b, c; with z, b and c selected, they are numbers 1, 2 and 3.
    TreeNode* second = tree.AddBranch("b", tree.Root());
    TreeNode* first = tree.AddBranch("a", tree.Root());
    TreeNode* leafOfFirst = tree.AddLeaf("z", first);
    TreeNode* leafOfSecond = tree.AddLeaf("c", second);
    tree.SetSelected(leafOfSecond, true);
    tree.SetSelected(second, true);
    tree.SetSelected(leafOfFirst, true);
    EXPECT_EQ(tree.NthSelected(1), leafOfFirst);
    EXPECT_EQ(tree.NthSelected(2), second);
    EXPECT_EQ(tree.NthSelected(3), leafOfSecond);
    EXPECT_EQ(tree.NthSelected(4), nullptr);
    EXPECT_EQ(tree.NthSelected(0), nullptr);
    EXPECT_EQ(tree.NthSelected(-1), nullptr);
    // The root comes first in the walk and pushes c to number 4; deselecting b brings it back to
    // 3.
    tree.SetSelected(tree.Root(), true);
    EXPECT_EQ(tree.NthSelected(1), tree.Root());
    tree.SetSelected(second, false);
    EXPECT_EQ(tree.NthSelected(3), leafOfSecond);
}

TEST(MemoryObjectTree, SelectReportsOnlyNewSelectionsAndKeepsOtherMarks) {
    MemoryObjectTree tree;
    EventLog log(tree);
    TreeNode* a = tree.AddBranch("a", tree.Root());
    TreeNode* b = tree.AddBranch("b", tree.Root());
    tree.Select(a);
    // Taken after the first selection: of the three calls that follow, only the one for b marks a
    // new node and redraws.
    int redraws = tree.redrawCount;
    tree.Select(a);
    tree.Select(b);
    tree.Select(nullptr);
    EXPECT_TRUE(a->selected);
    EXPECT_TRUE(b->selected);
    EXPECT_EQ(tree.redrawCount, redraws + 1);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, std::string>>{{TreeEventSelected, "a"}, {TreeEventSelected, "b"}}));
    EXPECT_EQ(tree.EventNode(), b);
}

TEST(MemoryObjectTree, HighlightReportsOldNodeThenNewAndSelectsNothing) {
    MemoryObjectTree tree;
    EventLog log(tree);
    TreeNode* a = tree.AddLeaf("a", tree.Root());
    TreeNode* b = tree.AddLeaf("b", tree.Root());
    // Nothing was highlighted before, so this call reports one event and the next reports two.
    tree.Highlight(a);
    tree.Highlight(b);
    EXPECT_EQ(tree.Highlighted(), b);
    EXPECT_FALSE(a->selected);
    EXPECT_FALSE(b->selected);
    EXPECT_EQ(log.events, (std::vector<std::pair<int, std::string>>{
                              {TreeEventHighlighted, "a"}, {TreeEventUnhighlighted, "a"}, {TreeEventHighlighted, "b"}}));
}

TEST(MemoryObjectTree, CallbackMayClearTheTreeWhileReported) {
    MemoryObjectTree tree;
    TreeNode* a = tree.AddLeaf("a", tree.Root());
    int calls = 0;
    // The callback frees the node being reported and replaces the callback that is running, so
    // Select must need neither once it has called out.
    tree.SetCallback([&] {
        ++calls;
        tree.Clear();
        tree.SetCallback(nullptr);
    });
    tree.Select(a);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(tree.Root()->children.empty());
}

TEST(MemoryObjectTree, CallbackClearingOnUnhighlightLeavesNothingHighlighted) {
    MemoryObjectTree tree;
    TreeNode* a = tree.AddLeaf("a", tree.Root());
    TreeNode* b = tree.AddLeaf("b", tree.Root());
    tree.Highlight(a);
    std::vector<int> codes;
    // Set after a is highlighted, so codes begins with the unhighlight.
    tree.SetCallback([&] {
        codes.push_back(tree.EventCode());
        if (tree.EventCode() == TreeEventUnhighlighted) tree.Clear();
    });
    // The clear frees b before it would receive the highlight.
    tree.Highlight(b);
    EXPECT_EQ(codes, (std::vector<int>{TreeEventUnhighlighted}));
    EXPECT_EQ(tree.Highlighted(), nullptr);
    EXPECT_EQ(tree.EventNode(), nullptr);
    EXPECT_TRUE(tree.Root()->children.empty());
}

TEST(MemoryObjectTree, FindFollowsLabelPath) {
    MemoryObjectTree tree;
    TreeNode* branch = tree.AddBranch("Unnamed object0", tree.Root());
    TreeNode* leaf = tree.AddLeaf("cube.stl", branch);
    // An empty path is the root itself. Each label is looked up only among the children of the
    // node before it, so a leaf's label alone finds nothing from the root.
    EXPECT_EQ(tree.Find({}), tree.Root());
    EXPECT_EQ(tree.Find({"Unnamed object0"}), branch);
    EXPECT_EQ(tree.Find({"Unnamed object0", "cube.stl"}), leaf);
    EXPECT_EQ(tree.Find({"Unnamed object0", "other.stl"}), nullptr);
    EXPECT_EQ(tree.Find({"cube.stl"}), nullptr);
}

TEST(MemoryObjectTree, RebuildSettingsAndLeafPicture) {
    MemoryObjectTree tree;
    EXPECT_EQ(tree.selectionColour, 49);
    tree.ApplyRebuildSettings();
    EXPECT_EQ(tree.selectionColour, 2);
    EXPECT_TRUE(tree.allBranchesOpen);
    EXPECT_EQ(tree.dragSelection, 1);
    TreeNode* leaf = tree.AddLeaf("a", nullptr);
    tree.SetLeafPicture(leaf, TreePicture::Model);
    EXPECT_EQ(leaf->picture, TreePicture::Model);
    // A null leaf must be accepted and leave the tree usable.
    tree.SetLeafPicture(nullptr, TreePicture::Model);
    EXPECT_EQ(tree.Label(nullptr), "");
}
