#pragma once

#include <string>

#include "ports/PrintButtons.h"

class MainWindow;

// The "Print" page's toggles, the custom-button editor and buttons, and the
// port menus' items, under the toolkit's global lock (a job's end comes on
// a background thread).
class WindowPrintButtons : public PrintButtons {
public:
    explicit WindowPrintButtons(MainWindow& window) : window_(window) {}

    void SetPrintButton(const ToggleState& state) override;
    void SetPauseButton(const ToggleState& state) override;
    std::string ButtonEditorText() override;
    void SetButtonEditorText(const std::string& text) override;
    std::string ButtonLabelText() override;
    void SetButtonLabelText(const std::string& text) override;
    int ButtonToEdit() override;
    void SetCustomButtonLabel(int number, const std::string& label) override;
    void SetPortItemActive(int number, bool active) override;
    void LetEventsRun() override;

private:
    MainWindow& window_;
};
