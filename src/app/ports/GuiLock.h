#pragma once

#include <FL/Fl.H>

// The toolkit's global lock for one block of widget work from any thread,
// then a wake-up so that the user-interface thread redraws.
class GuiLock {
public:
    GuiLock() { Fl::lock(); }
    ~GuiLock() {
        Fl::unlock();
        Fl::awake();
    }
    GuiLock(const GuiLock&) = delete;
    GuiLock& operator=(const GuiLock&) = delete;
};
