#include "ui/ObjectTreeWidget.h"

ObjectTreeWidget::ObjectTreeWidget(int x, int y, int w, int h) : Fl_Tree(x, y, w, h) {
    showroot(1);
    selectmode(FL_TREE_SELECT_MULTI);
}
