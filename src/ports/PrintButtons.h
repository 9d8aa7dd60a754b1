#pragma once

#include <string>

// One toggle button as the print controls show it.
struct ToggleState {
    std::string label;
    bool pressed = false;
    bool active = true;

    bool operator==(const ToggleState& other) const {
        return label == other.label && pressed == other.pressed && active == other.active;
    }
};

// The controls of the "Print" page that the print job and manual control
// change: the "Print" toggle ("Print" or "Restart"), the "Pause" toggle
// ("Pause" or "Continue"), the custom-button editor, the twenty custom
// buttons and the items "COM1" to "COM9" of both port menus.
//
// SetPrintButton and SetPauseButton are also called when a job ends, from a
// background thread of the printer connection: the window's implementation
// takes the toolkit's global lock around its widget work there.
class PrintButtons {
public:
    virtual ~PrintButtons() = default;

    virtual void SetPrintButton(const ToggleState& state) = 0;
    virtual void SetPauseButton(const ToggleState& state) = 0;

    // The "Button gcode" editor, the "Button label:" input and the
    // "Button to edit:" slider (1 to 20).
    virtual std::string ButtonEditorText() = 0;
    virtual void SetButtonEditorText(const std::string& text) = 0;
    virtual std::string ButtonLabelText() = 0;
    virtual void SetButtonLabelText(const std::string& text) = 0;
    virtual int ButtonToEdit() = 0;

    // The label shown on custom button number (1 to 20).
    virtual void SetCustomButtonLabel(int number, const std::string& label) = 0;

    // Item "COM" + number (1 to 9) of both port menus.
    virtual void SetPortItemActive(int number, bool active) = 0;

    // Lets the user interface process pending events.
    virtual void LetEventsRun() = 0;
};
