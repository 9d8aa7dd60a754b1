#pragma once

#include <cstddef>
#include <string>
#include <vector>

class GCode;
struct GCodeCommand;
class ProcessController;
class Project;

// Why the project cannot be converted under the settings, one plain
// message each; empty when it can.  Refused: a setting outside its range,
// a project without facets, without height or too thin for a layer (under
// 0.001 mm), and a placed project (the files' transforms, the print margin,
// the raft) that does not fit the build volume, saying by how much.  An axis of the volume that is 0 says nothing;
// the largest volume the settings allow then still bounds the project.
std::vector<std::string> ReasonsNotToConvert(const ProcessController& settings, const Project& project);

// Whether converted commands are sound: every number finite, no Z below the
// print margin's Z, and no Z lower than one before it.  Empty when they
// are; otherwise the first fault found.
std::string FaultInCommands(const ProcessController& settings, const GCode& gcode);

// FaultInCommands one command at a time, in order, for commands that are
// not kept together.
class CommandCheck {
public:
    explicit CommandCheck(const ProcessController& settings);

    // The fault of the next command, as FaultInCommands names it; empty
    // when it is sound.
    std::string FaultIn(const GCodeCommand& command);

private:
    float lowest_;
    float previousZ_;
    size_t checked_ = 0;
};
