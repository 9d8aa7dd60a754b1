#pragma once

#include <string>

#include "ports/PrinterView.h"

// A printer view that formats nothing and keeps nothing, so that a
// benchmark's figures leave the log out.
class DroppingPrinterView : public PrinterView {
public:
    void AddLogLine(const std::string&, bool, int) override {}
    void AddEchoLine(const std::string&) override {}
    void ClearLog() override {}
    void SetConnectButtons(bool) override {}
    void SetCurrentTemp(const std::string&) override {}
    float SpeedMultiplier() override { return 1.0f; }
    void SetProgressMaximum(double) override {}
    void SetProgressValue(double) override {}
    void SetProgressLabel(const std::string&) override {}
    void PrintFinished() override {}
    void PrintStopped(const std::string&) override {}
};
