#pragma once

#include <string>

// The bytes of a numbered line to the firmware: "N5 G1 X10 *<checksum>",
// the checksum being the exclusive-or of every character before the "*".
// The line starts with its N word: firmware skips leading blanks before it
// sums, so a leading blank would fail the checksum there.

// The text with the first F value multiplied (the "Downstream speed
// multiplier"): the text up to the "F", the product in the standard number
// form, one blank, then what followed the number's blank.
std::string ApplySpeedMultiplier(const std::string& text, float multiplier);

// The text cut at its first ";", trailing blanks removed, then every
// character removed that is neither a blank nor between "+" and "z": no
// control codes, no bytes from 128 up, and no "*", which would end the
// line's text early at the firmware.
std::string CleanCommand(const std::string& text);

// Exclusive-or of the character codes before the first "*".
int Checksum(const std::string& line);

// "N" + number + " " + cleaned text + " *" + checksum (no line end).
std::string NumberedLine(const std::string& text, int lineNumber);

// How many commands an unnumbered text holds: its lines that are not blank.
int CountCommands(const std::string& text);
