// The pages' arrangement as the toolkit draws it: a group's title, drawn
// inside the group's frame at its top, must leave room for the controls and
// for the labels they carry outside themselves.
#include "GuiFixture.h"  // first: X11 defines macros gtest uses as names

#include <FL/Enumerations.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Tabs.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

bool Overlap(const Rect& a, const Rect& b) {
    return std::max(a.x, b.x) < std::min(a.x + a.w, b.x + b.w) && std::max(a.y, b.y) < std::min(a.y + a.h, b.y + b.h);
}

std::string Describe(const Rect& r) {
    std::ostringstream out;
    out << r.x << "," << r.y << " " << r.w << "x" << r.h;
    return out.str();
}

std::string LabelOf(const Fl_Widget* widget) { return widget->label() ? widget->label() : ""; }

// A group's title: the label drawn inside its frame, at its top.
bool HasTitle(const Fl_Group* group) {
    Fl_Align align = group->align();
    return !LabelOf(group).empty() && (align & FL_ALIGN_INSIDE) && (align & FL_ALIGN_TOP);
}

// Where Fl_Widget::draw_label puts an inside label aligned to the top.
Rect TitleRect(const Fl_Group* group) {
    Rect r;
    group->measure_label(r.w, r.h);
    r.x = group->x() + Fl::box_dx(group->box());
    if (group->align() & FL_ALIGN_LEFT) r.x += 3;
    r.y = group->y() + Fl::box_dy(group->box());
    return r;
}

// Where Fl_Group::draw_outside_label puts a label outside the widget; false
// for a label drawn inside or none.
bool OutsideLabelRect(const Fl_Widget* widget, Rect& r) {
    Fl_Align align = widget->align();
    if (LabelOf(widget).empty() || !(align & 15) || (align & FL_ALIGN_INSIDE)) return false;
    widget->measure_label(r.w, r.h);
    bool top = align & FL_ALIGN_TOP, bottom = align & FL_ALIGN_BOTTOM;
    bool left = align & FL_ALIGN_LEFT, right = align & FL_ALIGN_RIGHT;
    if (top != bottom) {  // above or below, at the left, the right or centred
        r.y = top ? widget->y() - r.h : widget->y() + widget->h();
        r.x = left ? widget->x() : right ? widget->x() + widget->w() - r.w : widget->x() + (widget->w() - r.w) / 2;
    } else {  // beside, centred in height or at one end
        r.x = left ? widget->x() - 3 - r.w : widget->x() + widget->w() + 3;
        r.y = widget->y() + (widget->h() - r.h) / 2;
        if (top) r.y = widget->y();
    }
    return true;
}

// Every title that covers a control of its group or the control's label.
void FindCoveredControls(const std::string& page, Fl_Group* group, std::vector<std::string>& covered) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        if (Fl_Group* inner = child->as_group()) FindCoveredControls(page, inner, covered);
    }
    if (!HasTitle(group)) return;
    Rect title = TitleRect(group);
    std::vector<Fl_Widget*> controls;
    std::vector<Fl_Group*> open{group};
    while (!open.empty()) {
        Fl_Group* next = open.back();
        open.pop_back();
        for (int i = 0; i < next->children(); ++i) {
            controls.push_back(next->child(i));
            if (Fl_Group* inner = next->child(i)->as_group()) open.push_back(inner);
        }
    }
    for (Fl_Widget* control : controls) {
        Rect box{control->x(), control->y(), control->w(), control->h()}, label;
        std::string where = page + ": \"" + LabelOf(group) + "\" at " + Describe(title) + " covers ";
        if (Overlap(title, box))
            covered.push_back(where + "the control \"" + LabelOf(control) + "\" at " + Describe(box));
        if (OutsideLabelRect(control, label) && Overlap(title, label))
            covered.push_back(where + "the label \"" + LabelOf(control) + "\" at " + Describe(label));
    }
}

// The toolkit gives each tab its label's width and 10 pixels, and squeezes
// the last tabs over each other when the row is wider than the tab group.
void FindCrowdedTabRows(Fl_Group* group, std::vector<std::string>& crowded) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Group* child = group->child(i)->as_group();
        if (child) FindCrowdedTabRows(child, crowded);
    }
    auto* tabs = dynamic_cast<Fl_Tabs*>(group);
    if (!tabs) return;
    int row = 2;
    std::string labels;
    for (int i = 0; i < tabs->children(); ++i) {
        Fl_Widget* tab = tabs->child(i);
        int w = 0, h = 0;
        fl_font(tab->labelfont(), tab->labelsize());
        fl_measure(tab->label() ? tab->label() : "", w, h, 0);
        row += w + 10;
        labels += " \"" + LabelOf(tab) + "\"";
    }
    if (row > tabs->w())
        crowded.push_back("tabs" + labels + " need " + std::to_string(row) + " px of " + std::to_string(tabs->w()));
}

using PageLayoutTest = GuiFixture;

TEST_F(PageLayoutTest, EveryTabRowFitsItsTabGroup) {
    Show();
    std::vector<std::string> crowded;
    FindCrowdedTabRows(window->MainTabs, crowded);
    std::string list;
    for (const std::string& line : crowded) list += line + "\n";
    EXPECT_TRUE(crowded.empty()) << list;
}

TEST_F(PageLayoutTest, NoGroupTitleCoversAControlOrItsLabel) {
    Show();  // the fonts the labels are measured in
    std::vector<std::string> covered;
    Fl_Tabs* tabs = window->MainTabs;
    ASSERT_EQ(tabs->children(), 9);
    for (int i = 0; i < tabs->children(); ++i)
        FindCoveredControls(LabelOf(tabs->child(i)), tabs->child(i)->as_group(), covered);
    std::string list;
    for (const std::string& line : covered) list += line + "\n";
    EXPECT_TRUE(covered.empty()) << list;
}

}  // namespace
