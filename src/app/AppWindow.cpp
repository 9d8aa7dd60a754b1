/*
 * Builds the main window around a 3D view that is also the controller, and hands that controller
 * back on request.
 */
#include "app/AppWindow.h"

#include "app/ModelViewController.h"
#include "app/callbacks/Callbacks.h"
#include "ui/MainWindow.h"

std::unique_ptr<MainWindow> MakeMainWindow() {
    auto window = std::make_unique<MainWindow>([](int x, int y, int w, int h, const char* label) {
        auto* view = new ModelViewController(x, y, w, h, label);
        // An FLTK group stays current after construction, so without end() widgets created next
        // would become the view's children.
        view->end();
        return view;
    });
    Callbacks::WireControls(*window);
    return window;
}

ModelViewController& WindowController(MainWindow& window) { return *static_cast<ModelViewController*>(window.View); }
