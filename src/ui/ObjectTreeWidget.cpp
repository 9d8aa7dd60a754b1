/*
 * Keeps an FLTK tree of branches and leaves and turns what happens to it into event codes. The
 * widget's own events come in through WidgetCallback, the program's through Select and Highlight,
 * and both end in Report. Report stores the code and the node before it runs the callback, so the
 * callback can ask for them with EventCode and EventNode. A node is the item's own pointer, so
 * after Clear the nodes handed out earlier, other than the root, must not be used.
 */
#include "ui/ObjectTreeWidget.h"

#include <FL/Fl.H>
#include <FL/Fl_Tree_Item.H>

#include "ui/TreePictures.h"

ObjectTreeWidget::ObjectTreeWidget(int x, int y, int w, int h) : Fl_Tree(x, y, w, h) {
    box(FL_UP_BOX);
    color(49);
    selection_color(49);
    root_label("RFO file");
    showroot(1);
    selectmode(FL_TREE_SELECT_MULTI);
    // The order acts while items are added, so it is set before the first one.
    sortorder(FL_TREE_SORT_ASCENDING);
    when(FL_WHEN_CHANGED);
    Fl_Tree::callback(WidgetCallback, this);
}

void ObjectTreeWidget::Clear() {
    // Highlight compares this count around a callback to learn that the tree was cleared
    // meanwhile.
    ++clearCount_;
    clear_children(root());
    // The set holds bare pointers: a new item at a freed address would otherwise pass for a
    // branch.
    branches_.clear();
    root_label("");
    highlighted_ = nullptr;
    set_item_focus(nullptr);
    eventNode_ = nullptr;
    eventCode_ = TreeEventNone;
}

void ObjectTreeWidget::SetRootLabel(const std::string& label) { root_label(label.c_str()); }

TreeNode* ObjectTreeWidget::Root() { return NodeOf(root()); }

Fl_Tree_Item* ObjectTreeWidget::AddChild(const std::string& label, TreeNode* parent) {
    // A null parent means the root.
    Fl_Tree_Item* under = parent ? ItemOf(parent) : root();
    return add(under, label.c_str());
}

TreeNode* ObjectTreeWidget::AddBranch(const std::string& label, TreeNode* parent) {
    Fl_Tree_Item* item = AddChild(label, parent);
    branches_.insert(item);
    // A branch without files still shows as a folder, always open.
    item->usericon(allBranchesOpen ? TreePictures::FolderOpenIcon() : TreePictures::FolderClosedIcon());
    return NodeOf(item);
}

TreeNode* ObjectTreeWidget::AddLeaf(const std::string& label, TreeNode* parent) {
    return NodeOf(AddChild(label, parent));
}

void ObjectTreeWidget::SetLeafPicture(TreeNode* leaf, TreePicture picture) {
    if (!leaf) return;
    ItemOf(leaf)->usericon(picture == TreePicture::Model ? TreePictures::ModelIcon()
                                                         : TreePictures::EmptyModelIcon());
}

void ObjectTreeWidget::ApplyRebuildSettings() {
    // The folder pictures go to the branches made after this (AddBranch).
    allBranchesOpen = true;
    showcollapse(0);  // branches cannot be collapsed
    dragSelection = 1;
    selection_color(2);
}

std::string ObjectTreeWidget::Label(TreeNode* node) {
    const char* label = node ? ItemOf(node)->label() : nullptr;
    return label ? label : "";
}

bool ObjectTreeWidget::IsBranch(TreeNode* node) {
    // The root never goes through AddBranch, so it is not in the set and needs its own test.
    return node && (ItemOf(node) == root() || branches_.count(ItemOf(node)) > 0);
}

// Pre-order from the root, closed branches included.
TreeNode* ObjectTreeWidget::NthSelected(int n) {
    // n counts from 1. With the second and fifth items selected, n = 2 drops to 1 at the second
    // and to 0 at the fifth, which is returned; n = 3 runs off the end and gives null.
    if (n < 1) return nullptr;
    for (Fl_Tree_Item* item = first(); item; item = next(item))
        if (item->is_selected() && --n == 0) return NodeOf(item);
    return nullptr;
}

void ObjectTreeWidget::Select(TreeNode* node) {
    if (!node || ItemOf(node)->is_selected()) return;
    // The 0 keeps FLTK from running the widget callback, which would report the same selection a
    // second time.
    Fl_Tree::select(ItemOf(node), 0);
    redraw();
    Report(TreeEventSelected, node);
}

void ObjectTreeWidget::Highlight(TreeNode* node) {
    if (node == highlighted_) return;
    if (TreeNode* previous = highlighted_) {
        // Reset before the report, so that the callback finds no node highlighted.
        highlighted_ = nullptr;
        int clearsBefore = clearCount_;
        Report(TreeEventUnhighlighted, previous);
        if (clearCount_ != clearsBefore) return;  // the callback cleared the tree, and the node with it
    }
    highlighted_ = node;
    // Null only takes the highlight away.
    if (!node) return;
    set_item_focus(ItemOf(node));
    Report(TreeEventHighlighted, node);
    show_item(ItemOf(node));
    redraw();
}

void ObjectTreeWidget::WidgetCallback(Fl_Widget*, void* self) { static_cast<ObjectTreeWidget*>(self)->OnWidgetEvent(); }

// The widget's own events, as the port's codes.
void ObjectTreeWidget::OnWidgetEvent() {
    TreeNode* node = NodeOf(callback_item());
    switch (callback_reason()) {
    case FL_TREE_REASON_SELECTED:
        // FLTK counts the extra clicks, so a single click gives 0 and a double click 1.
        Report(Fl::event_clicks() > 0 ? TreeEventDoubleClicked : TreeEventSelected, node);
        break;
    case FL_TREE_REASON_DESELECTED:
        Report(TreeEventUnselected, node);
        break;
    case FL_TREE_REASON_OPENED:
        Report(TreeEventOpened, node);
        break;
    // The listener still gets the closed code, although the item may be open again by then.
    case FL_TREE_REASON_CLOSED:
        // Branches stay open once the tree is built.
        if (allBranchesOpen && callback_item()) callback_item()->open();
        Report(TreeEventClosed, node);
        break;
    default:
        Report(TreeEventWidgetCallback, node);
        break;
    }
}

void ObjectTreeWidget::Report(int code, TreeNode* node) {
    eventCode_ = code;
    eventNode_ = node;
    std::function<void()> callback = callback_;  // the callback may replace itself or clear the tree
    if (callback) callback();
}
