/*
 * Replays position commands to know where the printer stands. Follow takes the commands that set
 * modes or positions without a travel to report, and MoveBy takes the moves, reading the modes
 * Follow left, so both must be fed in the order of the text.
 */
#include "gcode/MarlinPosition.h"

#include <algorithm>

bool MarlinPosition::Follow(const CommandLine& command) {
    if (command.Is('G', 28)) Home(command);
    else if (command.Is('G', 90)) relativeXyz_ = relativeE_ = false;
    else if (command.Is('G', 91)) relativeXyz_ = relativeE_ = true;
    else if (command.Is('G', 92)) SetPosition(command);
    else if (command.Is('M', 82)) relativeE_ = false;
    else if (command.Is('M', 83)) relativeE_ = true;
    else return false;
    return true;
}

MarlinPosition::Move MarlinPosition::MoveBy(const CommandLine& command) {
    Move move{};
    std::copy(position_, position_ + 3, move.from);
    for (int axis = 0; axis < 3; ++axis) {
        char letter = static_cast<char>('X' + axis);
        if (command.Has(letter))
            position_[axis] = relativeXyz_ ? position_[axis] + command.Value(letter) : command.Value(letter);
    }
    std::copy(position_, position_ + 3, move.to);
    if (command.Has('E')) {
        // From E 5, an absolute E7 and a relative E2 both give a change of 2 and leave E at 7.
        double e = relativeE_ ? e_ + command.Value('E') : command.Value('E');
        move.e = e - e_;
        e_ = e;
    }
    return move;
}

void MarlinPosition::Home(const CommandLine& command) {
    // Seen, not Has: G28 X names its axis without a number.
    bool any = command.Seen('X') || command.Seen('Y') || command.Seen('Z');
    for (int axis = 0; axis < 3; ++axis)
        if (!any || command.Seen(static_cast<char>('X' + axis))) position_[axis] = 0;
}

// After G92 E0 at 12.5, an absolute E1 counts as 1, not as -11.5.
void MarlinPosition::SetPosition(const CommandLine& command) {
    for (int axis = 0; axis < 3; ++axis) {
        char letter = static_cast<char>('X' + axis);
        if (command.Has(letter)) position_[axis] = command.Value(letter);
    }
    if (command.Has('E')) e_ = command.Value('E');
}
