/*
 * Shows the alert text literally, percent signs included, through fl_alert.
 */
#include "app/ports/DialogAlerts.h"

#include <FL/fl_ask.H>

void DialogAlerts::Alert(const std::string& text) { fl_alert("%s", text.c_str()); }
