#pragma once

#include "geometry/ProjectTree.h"

class MainWindow;

// The inputs beside the object tree, filled without running their callbacks.
class WindowSelectionInputs : public SelectionInputs {
public:
    explicit WindowSelectionInputs(MainWindow& window) : window_(window) {}
    void Show(const SelectionFields& fields) override;

private:
    MainWindow& window_;
};
