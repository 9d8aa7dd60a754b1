#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ports/ObjectTree.h"

// A node of the in-memory tree.  Children stay sorted by label.
struct TreeNode {
    std::string label;
    TreeNode* parent = nullptr;
    std::vector<std::unique_ptr<TreeNode>> children;
    bool isBranch = false;
    bool selected = false;
    TreePicture picture = TreePicture::EmptyModel;
};

// The object tree without a window: the same rules as the tree widget
// (sorted insertion, pre-order selection, the events and their order), so
// the project commands and their tests run headless.
class MemoryObjectTree : public ObjectTree {
public:
    MemoryObjectTree();

    void Clear() override;
    void SetRootLabel(const std::string& label) override;
    TreeNode* Root() override { return &root_; }
    TreeNode* AddBranch(const std::string& label, TreeNode* parent) override;
    TreeNode* AddLeaf(const std::string& label, TreeNode* parent) override;
    void SetLeafPicture(TreeNode* leaf, TreePicture picture) override;
    void ApplyRebuildSettings() override;
    std::string Label(TreeNode* node) override;

    TreeNode* NthSelected(int n) override;
    void Select(TreeNode* node) override;
    void Highlight(TreeNode* node) override;

    int EventCode() override { return eventCode_; }
    TreeNode* EventNode() override { return eventNode_; }
    void SetCallback(std::function<void()> callback) override { callback_ = std::move(callback); }
    void Redraw() override { ++redrawCount; }

    // For tests and front ends: marks or unmarks a node without any event.
    void SetSelected(TreeNode* node, bool selected);
    TreeNode* Highlighted() const { return highlighted_; }
    // The node reached from the root by following child labels (the first
    // child with each label); the root for an empty path, null when absent.
    TreeNode* Find(const std::vector<std::string>& labelPath);

    // The widget settings a rebuild applies (colour indices of FLTK's map).
    int selectionColour = 49;
    bool allBranchesOpen = false;
    int dragSelection = 1;
    bool branchPicturesSet = false;
    int redrawCount = 0;

private:
    TreeNode* AddChild(const std::string& label, TreeNode* parent, bool isBranch);
    void Report(int code, TreeNode* node);

    TreeNode root_;
    TreeNode* highlighted_ = nullptr;
    int eventCode_ = TreeEventNone;
    TreeNode* eventNode_ = nullptr;
    std::function<void()> callback_;
    int clearCount_ = 0;
};
