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

// The command a job line holds: the text before its first ";" (a comment),
// "*" (an old checksum, which would end the line early at the firmware),
// carriage return or zero byte (line ends), without a leading N word (the
// line gets its own number) and without blanks around it; then every
// character removed that is neither a blank nor between "+" and "z" (no
// control codes, no bytes from 128 up).  Empty for a line with no command.
std::string CleanCommand(const std::string& text);

// Whether the text of one line, cut at its comment and old checksum, holds
// nothing a firmware could take for a command: control bytes (but a tab),
// or a first word that is not a letter followed by a number.  Blank lines,
// comments and N words alone are fine: they are not sent.
bool IsNoCommand(const std::string& line);

// Exclusive-or of the character codes before the first "*".
int Checksum(const std::string& line);

// "N" + number + " " + cleaned text + " *" + checksum (no line end).
std::string NumberedLine(const std::string& text, int lineNumber);

// How many commands an unnumbered text holds: its lines that are not blank.
int CountCommands(const std::string& text);
