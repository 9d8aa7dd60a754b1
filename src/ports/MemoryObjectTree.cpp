/*
 * Keeps a labelled tree in memory, each node owned by its parent's child list and the root held by
 * the tree object itself. Branches and leaves share one sorted insertion, and searches walk the
 * same lists. Select and Highlight change their state first and then go through Report, which
 * stores the event code and node before the callback runs, so the callback can read both from the
 * tree. Clear frees everything below the root, so node pointers obtained earlier must not be used
 * after it.
 */
#include "ports/MemoryObjectTree.h"

#include <algorithm>
#include <cstring>

namespace {

// Byte-wise order of unsigned characters, as the widget sorts its children.
bool LabelLess(const std::string& a, const std::string& b) {
    size_t common = std::min(a.size(), b.size());
    // memcmp compares unsigned bytes, so bytes above 127 sort after ASCII. When the common part is
    // equal the shorter label comes first: "ab" before "abc".
    int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    if (order != 0) return order < 0;
    return a.size() < b.size();
}

// The count is shared by reference across the recursion. With 3 asked and A, its child A1 and B
// selected, it falls to 2 at A, 1 at A1 and 0 at B, which is returned; too few selected nodes give
// null.
TreeNode* NthInPreOrder(TreeNode* node, int& remaining) {
    if (node->selected && --remaining == 0) return node;
    for (auto& child : node->children)
        if (TreeNode* found = NthInPreOrder(child.get(), remaining)) return found;
    return nullptr;
}

}  // namespace

MemoryObjectTree::MemoryObjectTree() {
    root_.label = "RFO file";
    root_.isBranch = true;
}

void MemoryObjectTree::Clear() {
    ++clearCount_;
    root_.children.clear();
    root_.label.clear();
    highlighted_ = nullptr;
    eventNode_ = nullptr;
    eventCode_ = TreeEventNone;
}

void MemoryObjectTree::SetRootLabel(const std::string& label) { root_.label = label; }

TreeNode* MemoryObjectTree::AddBranch(const std::string& label, TreeNode* parent) {
    return AddChild(label, parent, true);
}

TreeNode* MemoryObjectTree::AddLeaf(const std::string& label, TreeNode* parent) {
    return AddChild(label, parent, false);
}

TreeNode* MemoryObjectTree::AddChild(const std::string& label, TreeNode* parent, bool isBranch) {
    if (!parent) parent = &root_;
    auto node = std::make_unique<TreeNode>();
    node->label = label;
    node->parent = parent;
    node->isBranch = isBranch;
    // Taken before the move empties the pointer; the node itself stays put when the child list
    // shifts or grows.
    TreeNode* added = node.get();
    // After the last equal label: equal labels keep their order of insertion.
    auto place = std::upper_bound(
        parent->children.begin(), parent->children.end(), label,
        [](const std::string& text, const std::unique_ptr<TreeNode>& child) { return LabelLess(text, child->label); });
    parent->children.insert(place, std::move(node));
    return added;
}

void MemoryObjectTree::SetLeafPicture(TreeNode* leaf, TreePicture picture) {
    if (leaf) leaf->picture = picture;
}

void MemoryObjectTree::ApplyRebuildSettings() {
    branchPicturesSet = true;
    allBranchesOpen = true;
    dragSelection = 1;
    selectionColour = 2;
}

std::string MemoryObjectTree::Label(TreeNode* node) { return node ? node->label : std::string(); }

TreeNode* MemoryObjectTree::NthSelected(int n) {
    if (n < 1) return nullptr;
    return NthInPreOrder(&root_, n);
}

void MemoryObjectTree::Select(TreeNode* node) {
    if (!node || node->selected) return;
    node->selected = true;
    Redraw();
    Report(TreeEventSelected, node);
}

void MemoryObjectTree::Highlight(TreeNode* node) {
    if (node == highlighted_) return;
    if (TreeNode* previous = highlighted_) {
        // Reset before the event, so a callback that asks sees no highlight and one that calls
        // Highlight again does not report this node twice.
        highlighted_ = nullptr;
        int clearsBefore = clearCount_;
        Report(TreeEventUnhighlighted, previous);
        // A callback that cleared the tree has freed the node as well.
        if (clearCount_ != clearsBefore) return;
    }
    highlighted_ = node;
    // A null node only removes the highlight: no second event and no redraw.
    if (node) {
        Report(TreeEventHighlighted, node);
        Redraw();
    }
}

void MemoryObjectTree::SetSelected(TreeNode* node, bool selected) {
    if (node) node->selected = selected;
}

TreeNode* MemoryObjectTree::Find(const std::vector<std::string>& labelPath) {
    TreeNode* node = &root_;
    for (const std::string& label : labelPath) {
        TreeNode* next = nullptr;
        for (auto& child : node->children)
            if (child->label == label) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        node = next;
    }
    return node;
}

void MemoryObjectTree::Report(int code, TreeNode* node) {
    eventCode_ = code;
    eventNode_ = node;
    // A copy: the callback may replace itself or clear the tree.
    std::function<void()> callback = callback_;
    if (callback) callback();
}
