/*
 * Shows what the printer connection reports in the main window and keeps its latest news and
 * temperatures for the status line. Each method that touches widgets holds GuiLock while it does,
 * which also covers the temperature history, the newest reading and the last message. A stopped
 * job takes another path: its reason is queued with Fl::awake and handed to the callback on the
 * user-interface thread.
 */
#include "app/ports/WindowPrinterView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Light_Button.H>
#include <FL/Fl_Multi_Browser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Value_Slider.H>

#include <cstdio>
#include <memory>

#include "app/ports/GuiLock.h"
#include "app/ports/WindowProgress.h"
#include "ui/MainWindow.h"
#include "ui/TemperatureGraph.h"

namespace {

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

void Append(Fl_Multi_Browser* list, const std::string& line, bool autoScroll) {
    list->add(line.c_str());
    // Browser lines count from 1, so the size is also the number of the newest line.
    if (autoScroll) list->bottomline(list->size());
}

// Drops the oldest lines, which stand at the top, until at most linesKept remain.
void Trim(Fl_Multi_Browser* list, int linesKept) {
    while (list->size() > linesKept) list->remove(1);
}

// The text of a log line after its time stamp and kind ("12:00:00 Send >>").
std::string Message(const std::string& line) {
    // "12:00:00 Send >>ok" gives "ok"; a line without the marker is returned whole.
    std::string::size_type marker = line.find(">>");
    return marker == std::string::npos ? line : line.substr(marker + 2);
}

bool IsTraffic(const std::string& message) {
    // rfind with position 0 can match at the start only, so a prefix found later in the message
    // does not count.
    for (const char* prefix : {"SendData:", "Sending:", "Received:"})
        if (message.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace

void WindowPrinterView::AddLogLine(const std::string& text, bool isError, int linesKept) {
    GuiLock lock;
    std::string line = WithoutLineEnd(text);
    bool autoScroll = window_.AutoScrollButton->value() != 0;
    Append(window_.CommunicationLog, line, autoScroll);
    if (isError) {
        // The line just added is the last one, so it must be selected before anything else is
        // appended to this list.
        window_.CommunicationLog->select(window_.CommunicationLog->size());
        Append(window_.ErrorLog, line, autoScroll);
    }
    std::string message = Message(line);
    // An error becomes the last message even when it looks like traffic; other lines do so only
    // when they are not traffic.
    if (isError || !IsTraffic(message)) lastMessage_ = message;
    Trim(window_.CommunicationLog, linesKept);
    Trim(window_.ErrorLog, linesKept);
    Trim(window_.EchoLog, linesKept);
}

void WindowPrinterView::AddEchoLine(const std::string& text) {
    GuiLock lock;
    std::string line = WithoutLineEnd(text);
    lastMessage_ = Message(line);
    Append(window_.EchoLog, line, window_.AutoScrollButton->value() != 0);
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

void WindowPrinterView::SetConnectionStatus(const std::string& text) {
    GuiLock lock;
    window_.SimpleConnectionStatus->copy_label(text.c_str());
    window_.SimpleConnectionStatus->redraw();
    // The status line names the connection itself; only a failure's reason
    // is news beside it, and the attempt's own log line is stale once over.
    if (text.rfind("Not connected:", 0) == 0)
        lastMessage_ = text;
    else if (text.rfind("Connected", 0) == 0)
        lastMessage_.clear();
}

void WindowPrinterView::SetCurrentTemp(const std::string& text) {
    GuiLock lock;
    window_.CurrentTempOutput->value(text.c_str());
}

void WindowPrinterView::ShowTemperatures(const TemperatureReading& reading) {
    // Read before the lock is taken, so that waiting for the lock does not shift the reading's
    // time.
    double seconds = clock_();
    GuiLock lock;
    history_.Add(seconds, reading);
    newest_.Merge(reading);
    window_.TemperatureGraphWidget->SetSamples(history_.Samples());
    // A reading may come without a bed value; the output then keeps the one it shows.
    if (reading.bed) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", *reading.bed);
        window_.CurrentBedTempOutput->value(text);
    }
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
    // The match is exact: a label with anything added to these words leaves the last message
    // alone.
    if (label == "Print done") lastMessage_ = label;
    RelabelBar(*window_.ProgressBar, progressLabel_, label);
}

namespace {

// Carries the callback and the reason to the other thread, as copies that do not depend on the
// view.
struct StopMessage {
    std::function<void(const std::string&)> show;
    std::string reason;
};

void ShowStop(void* data) {
    // Takes ownership back from the raw pointer, so the message is freed even if the callback
    // throws.
    std::unique_ptr<StopMessage> message(static_cast<StopMessage*>(data));
    if (message->show) message->show(message->reason);
}

}  // namespace

// A message box must open on the user-interface thread.
void WindowPrinterView::PrintStopped(const std::string& reason) {
    Fl::awake(ShowStop, new StopMessage{stopped_, reason});
}
