#pragma once

#include <FL/Fl_Tree.H>

#include <functional>
#include <set>
#include <string>

#include "ports/ObjectTree.h"

// The project's object tree on the "Input file" page, on FLTK's tree
// widget: children sorted by label (unsigned bytes, equal labels in the
// order added), several nodes selected at once, drag selection, the event
// codes of the object-tree port.  Its nodes are the widget's items, handed
// out as opaque TreeNode pointers.
class ObjectTreeWidget : public Fl_Tree, public ObjectTree {
public:
    ObjectTreeWidget(int x, int y, int w, int h);

    void Clear() override;
    void SetRootLabel(const std::string& label) override;
    TreeNode* Root() override;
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
    void Redraw() override { redraw(); }

    // The settings a rebuild applies, for tests.
    bool allBranchesOpen = false;
    int dragSelection = 1;
    TreeNode* Highlighted() const { return highlighted_; }
    bool IsBranch(TreeNode* node);

    static Fl_Tree_Item* ItemOf(TreeNode* node) { return reinterpret_cast<Fl_Tree_Item*>(node); }
    static TreeNode* NodeOf(Fl_Tree_Item* item) { return reinterpret_cast<TreeNode*>(item); }

private:
    static void WidgetCallback(Fl_Widget* widget, void* self);
    void OnWidgetEvent();
    Fl_Tree_Item* AddChild(const std::string& label, TreeNode* parent);
    void Report(int code, TreeNode* node);

    std::set<Fl_Tree_Item*> branches_;
    TreeNode* highlighted_ = nullptr;
    int eventCode_ = TreeEventNone;
    TreeNode* eventNode_ = nullptr;
    std::function<void()> callback_;
    int clearCount_ = 0;
};
