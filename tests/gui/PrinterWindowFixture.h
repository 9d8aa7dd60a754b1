#pragma once

#include "GuiFixture.h"

// The window for tests that connect it to a printer: the toolkit's lock held
// (the serial threads take it to reach the widgets, and the window's loop
// lets it go while it waits), no log file, a temperature poll every 0.2 s,
// and the connection closed and the window gone before the lock is let go.
class PrinterWindowFixture : public GuiFixture {
protected:
    PrinterWindowFixture() {
        Fl::lock();
        controller->process.FileLogginEnabled = false;
        controller->process.m_iSerialSpeed = 115200;
        controller->process.TempUpdateSpeed = 0.2f;
    }
    // The window goes while the lock is still held: taking it apart waits for
    // the connection's threads in the toolkit's loop, and that loop run
    // without the lock would leave the lock's count wrong for the next test.
    ~PrinterWindowFixture() override {
        controller->ConnectToPrinter(false);
        window.reset();
        Fl::unlock();
    }
};
