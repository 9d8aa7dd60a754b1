#pragma once

#include <memory>

class MainWindow;
class ModelViewController;

// The main window with the controller as its 3D view and every control
// given what it does; the controller is linked to it by Link.
std::unique_ptr<MainWindow> MakeMainWindow();

// The controller that is the window's 3D view.
ModelViewController& WindowController(MainWindow& window);
