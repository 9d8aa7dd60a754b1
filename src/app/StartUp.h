#pragma once

class MainWindow;
class ModelViewController;

// The process-wide main window and controller, set by main.
extern MainWindow* TheMainWindow;
extern ModelViewController* TheController;
void SetProcessWide(MainWindow* window, ModelViewController* controller);

// Shows the linked window as the program starts: the plastic look, the fixed
// test file tried, the window shown as "GCodeView", editors and controls
// filled, the view drawn once.
void ShowWindow(MainWindow& window);
