/*
 * Builds the Lua page, a script editor with a Run button; the first end() closes the frame's group
 * and the second the page's, so their order matters.
 */
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Text_Editor.H>

#include "ui/MainWindow.h"
#include "ui/PageLayout.h"
#include "ui/WidgetMaker.h"

using namespace PageLayout;
using namespace WidgetMaker;

void MainWindow::BuildLuaPage() {
    Fl_Group* page = Page("Lua");
    Frame(725, 40, 545, 785, "Lua script");
    LuaEditor = TextEditor(735, 78, 525, 735, "LUA script:");
    LuaEditor->align(FL_ALIGN_TOP_LEFT);
    LuaRunButton = AsCommand(Button(1160, 48, 100, 22, "Run"), Command::RunLua);
    Fl_Group::current()->end();
    page->end();
}
