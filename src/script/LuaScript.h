#pragma once

#include <string>

class Alerts;
class GCode;
class GCodeText;
class ScriptHost;

// The default script of the "LUA script:" editor: rings of moves, 38 lines.
extern const char* const DefaultLuaScript;

// Runs the text as one Lua chunk named by the text itself, in a fresh
// interpreter with every standard library, "print_hello" and `base` (the
// host, of the class "ModelViewController").  A compile or run error sounds
// the beep and alerts "Error: " and the message; an error of the binding
// layer is an error diagnostic, and print_hello's line a diagnostic, of the
// alerts.  Then the G-code text is saved to
// "./tmp.gcode" and read back into the command list.  Returns whether the
// script ran without error.
bool RunScript(const std::string& script, ScriptHost& host, GCode& gcode, GCodeText& text, Alerts* alerts,
               void (*beep)() = nullptr);
