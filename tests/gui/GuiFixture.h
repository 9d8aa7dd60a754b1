#pragma once

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Double_Window.H>

#include <memory>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/ModelViewController.h"
#include "support/RecordingAlerts.h"
#include "support/TempDir.h"
#include "ui/MainWindow.h"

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

    TempDir dir;
    RecordingAlerts alerts;
    std::unique_ptr<MainWindow> window;
    ModelViewController* controller = nullptr;

private:
    std::string previous_;
};
