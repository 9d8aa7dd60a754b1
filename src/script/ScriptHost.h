#pragma once

#include <string>

// What a script reaches as `base`: the controller's five script methods.
// The window's controller and the command line's headless one both offer
// them.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual void ReadStl(const std::string& fileName) = 0;
    virtual void ConvertToGCode() = 0;
    virtual void ClearGCode() = 0;
    virtual void AddText(const std::string& text) = 0;
    virtual void Print() = 0;
};
