#pragma once

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "support/RecordingAlerts.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"

// While it lives, every file chooser of the window answers path (empty: the
// user cancelled), and the toolkit's chooser is not shown.
class StubbedChooser {
public:
    StubbedChooser();
    ~StubbedChooser();
    StubbedChooser(const StubbedChooser&) = delete;
    StubbedChooser& operator=(const StubbedChooser&) = delete;

    std::string path;

private:
    Callbacks::FileChooser previous_;
};

// A main window built as the program builds it, in a folder of its own (no
// settings file: the defaults), linked, with alerts recorded instead of
// shown.  Shown only by the tests that need the X server.
class GuiFixture : public testing::Test {
protected:
    GuiFixture() {
        previous_ = CurrentFolder();
        Chdir(dir.path());
        window = MakeMainWindow();
        controller = &WindowController(*window);
        controller->SetAlerts(&alerts);
        controller->Link(window.get());
    }
    ~GuiFixture() override {
        window.reset();
        Chdir(previous_);
    }

    // Shows the window and lets the toolkit draw it.
    void Show() {
        window->window->show();
        for (int i = 0; i < 20; ++i) Fl::wait(0.01);
        controller->make_current();
    }

    static std::string CurrentFolder();
    static void Chdir(const std::string& folder);
    // The first control that runs the command, in building order (the
    // "Simple" page first); null when none does.
    Fl_Widget* ControlFor(Command command) const;
    // Runs the window's loop until the condition holds or the time is up;
    // returns whether it holds.
    template <typename Condition>
    static bool RunUntil(Condition condition, int milliseconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Fl::wait(0.01);
        }
        return true;
    }

    TempDir dir;
    RecordingAlerts alerts;
    std::unique_ptr<MainWindow> window;
    ModelViewController* controller = nullptr;

private:
    std::string previous_;
};
