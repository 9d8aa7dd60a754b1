#pragma once

class MainWindow;

// Shows the linked window as the program starts: the plastic look, the fixed
// test file tried, the window shown as "GCodeView", editors and controls
// filled, the view drawn once.
void ShowWindow(MainWindow& window);
