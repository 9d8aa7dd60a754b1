#pragma once

#include <string>
#include <vector>

// Printer profiles: settings files named NAME.xml that hold every setting a
// conversion reads, so that converting with one never depends on what was
// loaded before.  ProcessController::LoadProfile applies one.
//
// They are looked for, in this order, in the folder named by the environment
// variable VEXILO_PROFILES (when set), in profiles/ beside the running
// program's folder and inside it, in the source tree's profiles folder, and
// where an install puts them (share/vexilo/profiles).  A name found in more
// than one folder is the first folder's.

// The folders searched, in order, whether they exist or not.
std::vector<std::string> ProfileFolders();

// Every profile found, sorted, without ".xml".
std::vector<std::string> ProfileNames();

// The file of the profile name; empty when there is no such profile or name
// is not a profile name.
std::string ProfilePath(const std::string& name);

// Whether name can name a profile: letters, digits, '.', '_' and '-',
// starting with a letter or a digit and never holding "..", so that it names
// no other folder, no hidden file and no command-line option.
bool IsProfileName(const std::string& name);

// The settings file's keys that a profile holds: every key a load reads,
// less those of the display, the view, the port and its speed, the custom
// buttons, the log and the notes.
std::vector<std::string> ProfileKeys();
