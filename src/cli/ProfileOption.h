#pragma once

#include <string>

#include "cli/Commands.h"

class ProcessController;

// Takes "--profile NAME" out of args into profile (left alone when the
// option is not given); false when it is given twice or without a name.
bool TakeProfileOption(Arguments& args, std::string& profile);

// Loads the settings a command works with: without a profile ./vexilo.xml,
// as the program does at start; with one, the defaults and then that printer
// profile, and ./vexilo.xml is not read.  Says on standard error what it had
// to replace.  Returns 0, or the exit status after saying why the profile
// cannot be used: 2 when there is no such profile, 1 when its file is
// damaged.
int LoadCommandSettings(ProcessController& settings, const std::string& profile);
