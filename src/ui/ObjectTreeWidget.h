#pragma once

#include <FL/Fl_Tree.H>

// The project's object tree on the "Input file" page.
class ObjectTreeWidget : public Fl_Tree {
public:
    ObjectTreeWidget(int x, int y, int w, int h);
};
