#include "app/ports/WindowPrinterView.h"

#include <FL/Fl.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Slider.H>

#include <memory>

#include "app/ports/GuiLock.h"
#include "ui/MainWindow.h"

namespace {

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

void Append(Fl_Multi_Browser* list, const std::string& line, bool autoScroll) {
    list->add(line.c_str());
    if (autoScroll) list->bottomline(list->size());
}

void Trim(Fl_Multi_Browser* list, int linesKept) {
    while (list->size() > linesKept) list->remove(1);
}

}  // namespace

void WindowPrinterView::AddLogLine(const std::string& text, bool isError, int linesKept) {
    GuiLock lock;
    std::string line = WithoutLineEnd(text);
    bool autoScroll = window_.AutoScrollButton->value() != 0;
    Append(window_.CommunicationLog, line, autoScroll);
    if (isError) {
        window_.CommunicationLog->select(window_.CommunicationLog->size());
        Append(window_.ErrorLog, line, autoScroll);
    }
    Trim(window_.CommunicationLog, linesKept);
    Trim(window_.ErrorLog, linesKept);
    Trim(window_.EchoLog, linesKept);
}

void WindowPrinterView::AddEchoLine(const std::string& text) {
    GuiLock lock;
    Append(window_.EchoLog, WithoutLineEnd(text), window_.AutoScrollButton->value() != 0);
    window_.EchoLog->redraw();
}

void WindowPrinterView::ClearLog() {
    GuiLock lock;
    window_.CommunicationLog->clear();
}

void WindowPrinterView::SetConnectButtons(bool pressed) {
    GuiLock lock;
    window_.ConnectButton->value(pressed);
    window_.SimpleConnectButton->value(pressed);
}

void WindowPrinterView::SetCurrentTemp(const std::string& text) {
    GuiLock lock;
    window_.CurrentTempOutput->value(text.c_str());
}

float WindowPrinterView::SpeedMultiplier() {
    GuiLock lock;
    return static_cast<float>(window_.DownstreamSpeedSlider->value());
}

void WindowPrinterView::SetProgressMaximum(double maximum) {
    GuiLock lock;
    window_.ProgressBar->maximum(static_cast<float>(maximum));
}

void WindowPrinterView::SetProgressValue(double value) {
    GuiLock lock;
    window_.ProgressBar->value(static_cast<float>(value));
    window_.ProgressBar->redraw();
}

void WindowPrinterView::SetProgressLabel(const std::string& label) {
    GuiLock lock;
    progressLabel_ = label;
    window_.ProgressBar->label(progressLabel_.c_str());
    window_.ProgressBar->redraw();
}

namespace {

struct StopMessage {
    std::function<void(const std::string&)> show;
    std::string reason;
};

void ShowStop(void* data) {
    std::unique_ptr<StopMessage> message(static_cast<StopMessage*>(data));
    if (message->show) message->show(message->reason);
}

}  // namespace

// A message box must open on the user-interface thread.
void WindowPrinterView::PrintStopped(const std::string& reason) {
    Fl::awake(ShowStop, new StopMessage{stopped_, reason});
}
