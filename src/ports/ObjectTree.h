#pragma once

#include <functional>
#include <string>

// A node of the object tree.  The type stays incomplete: every tree
// implementation hands out pointers to nodes of its own kind.
struct TreeNode;

enum class TreePicture { Model, EmptyModel };

// Event codes the tree reports to its callback.
enum TreeEvent {
    TreeEventHighlighted = 0,
    TreeEventUnhighlighted = 1,
    TreeEventSelected = 2,
    TreeEventUnselected = 3,
    TreeEventOpened = 4,
    TreeEventClosed = 5,
    TreeEventDoubleClicked = 6,
    TreeEventWidgetCallback = 7,
    TreeEventMoved = 8,
    TreeEventAdded = 9,
    TreeEventNone = 10,
};

// The object tree of the project: root = project file, branches = objects,
// leaves = files.  Children are kept sorted by label (unsigned bytes); the
// n-th selected node counts in pre-order from the root.  The window puts a
// tree widget behind this; the core has an in-memory tree with the same rules.
class ObjectTree {
public:
    virtual ~ObjectTree() = default;

    // Removes every node below the root and empties the root label; the root
    // keeps its selected mark; event code becomes TreeEventNone, node none.
    virtual void Clear() = 0;
    virtual void SetRootLabel(const std::string& label) = 0;
    virtual TreeNode* Root() = 0;
    virtual TreeNode* AddBranch(const std::string& label, TreeNode* parent) = 0;
    virtual TreeNode* AddLeaf(const std::string& label, TreeNode* parent) = 0;
    virtual void SetLeafPicture(TreeNode* leaf, TreePicture picture) = 0;
    // Branch pictures, branches always open, drag selection 1, selection colour 2.
    virtual void ApplyRebuildSettings() = 0;
    virtual std::string Label(TreeNode* node) = 0;

    // The n-th selected node (n from 1) in pre-order, or null.
    virtual TreeNode* NthSelected(int n) = 0;
    // Marks an unselected node selected and reports TreeEventSelected for it.
    virtual void Select(TreeNode* node) = 0;
    // Moves the highlight: unhighlight event for the old node, highlight for the new.
    virtual void Highlight(TreeNode* node) = 0;

    virtual int EventCode() = 0;
    virtual TreeNode* EventNode() = 0;
    // Called after every event, synchronously.
    virtual void SetCallback(std::function<void()> callback) = 0;
    virtual void Redraw() = 0;
};
