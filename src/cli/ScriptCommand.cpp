/*
 * Runs a Lua script without a window and writes out the G-code text it leaves. RunScript checks
 * the arguments, reads the script and loads the settings, then gives the script a
 * HeadlessController, whose methods add models to one project, convert it and change one shared
 * text. Refused conversions and unread models are kept as flags on the controller and decide the
 * exit status once the text is written.
 */
#include <cstdio>
#include <string>
#include <utility>

#include "cli/Commands.h"
#include "cli/FileNames.h"
#include "cli/JobOutput.h"
#include "cli/OutputFile.h"
#include "cli/ProfileOption.h"
#include "cli/SettingsLoad.h"
#include "files/InputFile.h"
#include "files/ReadableFile.h"
#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "geometry/STLModel.h"
#include "ports/Alerts.h"
#include "ports/GCodeText.h"
#include "ports/MemoryObjectTree.h"
#include "ports/StderrAlerts.h"
#include "script/LuaScript.h"
#include "script/ScriptHost.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"

namespace {

const char* const kUsage = "usage: vexilo-cli script FILE.lua [-o OUT.gcode|-] [--profile NAME]";

// The controller of a script run without a window: the G-code text is a
// string, the editors' texts are the settings'.  It owns the project and
// the G-code buffer.
class HeadlessController : public ScriptHost {
public:
    // Keeps references to all three arguments, so they must outlive the controller; RunScript
    // declares them before it.
    HeadlessController(const ProcessController& process, GCodeText& text, Alerts& alerts)
        : process_(process), text_(text), alerts_(alerts) {
        // The project points at this controller's own tree, so a copied controller would have a
        // project still pointing at the first one's tree.
        project_.rfo.tree = &tree_;
        project_.rfo.alerts = &alerts_;
    }

    void ReadStl(const std::string& fileName) override {
        STLModel model;
        std::string unreadable = WhyCannotRead(fileName);
        // The STL reader is tried only when the file can be opened for reading, so an empty reason
        // in the message below means that the content was the trouble.
        if (unreadable.empty() && model.Read(fileName, &alerts_)) {
            // Models add up: each call puts one more into the same project, and the bounds must
            // follow before a conversion uses them.
            project_.rfo.AddModel(model, fileName);
            project_.UpdateProjectBounds();
            return;
        }
        std::fprintf(stderr, "vexilo-cli: %s: %s\n", fileName.c_str(),
                     unreadable.empty() ? "cannot be read as an STL file" : unreadable.c_str());
        modelNotRead = true;
    }
    void ConvertToGCode() override {
        // Each conversion starts the text afresh, so after two conversions only the second one's
        // text is left, followed by whatever the script adds later.
        text_.Clear();
        Converter converter;
        ConversionResult result = converter.ConvertToGCode(process_, project_, process_.GCodeStartText,
                                                           process_.GCodeLayerText, process_.GCodeEndText, nullptr);
        SayRefusal(result.refusal);
        SayWarnings(result.warnings);
        // Once set it stays set: a refused conversion followed by a good one still ends the
        // command with status 1.
        refused = refused || !result.refusal.empty();
        // Only the commands are moved out of the result; its text is still whole for the next
        // line.
        gcode.Commands = std::move(result.gcode.Commands);
        text_.Append(result.text);
    }
    // Empties the text alone; the commands of the last conversion stay in gcode.
    void ClearGCode() override { text_.Clear(); }
    void AddText(const std::string& text) override { text_.Append(text); }
    void Print() override { std::fprintf(stderr, "vexilo-cli: printing needs vexilo-cli print\n"); }

    // The commands of the last conversion, or of the text read back after the script.
    GCode gcode;
    // Whether a conversion of the script was refused.
    bool refused = false;
    // Whether a model the script asked for could not be read.
    bool modelNotRead = false;

private:
    const ProcessController& process_;
    Project project_;
    GCodeText& text_;
    Alerts& alerts_;
    MemoryObjectTree tree_;
};

// Alerts on standard error; the last one is kept for the exit message.
class ScriptAlerts : public StderrAlerts {
public:
    void Alert(const std::string& text) override {
        last = text;
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::string last;
};

bool ParseOptions(const Arguments& args, std::string& script, std::string& output) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            // An empty output means that -o was not given, so an empty value is refused, as are a
            // missing one and a second -o.
            if (++i >= args.size() || args[i].empty() || !output.empty()) return false;
            output = args[i];
        } else if (script.empty()) {
            script = args[i];
        } else {
            return false;
        }
    }
    return !script.empty();
}

}  // namespace

int RunScript(const Arguments& given) {
    Arguments args = given;
    std::string scriptFile, output, profile;
    // The profile option has to go first: ParseOptions does not know it and would take "--profile"
    // for the script's name.
    if (!TakeProfileOption(args, profile) || !ParseOptions(args, scriptFile, output)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    std::string script;
    std::string unreadable = WhyCannotRead(scriptFile);
    // Reading can fail even after the first check passed; either reason leads to the same message.
    if (unreadable.empty()) unreadable = ReadWholeFile(scriptFile, script);
    if (!unreadable.empty()) {
        std::fprintf(stderr, "vexilo-cli: %s: cannot be read: %s\n", scriptFile.c_str(), unreadable.c_str());
        return 1;
    }
    // Without -o, job.lua is written to job.gcode.
    if (output.empty()) output = ReplaceExtension(scriptFile, ".gcode");
    // Tested after the default name is filled in, so a script that is itself called job.gcode is
    // caught too, as is a link to the script.
    if (!InputThatIs(output, {scriptFile}).empty()) {
        std::fprintf(stderr, "vexilo-cli: %s is the script itself; choose another output with -o\n", output.c_str());
        return 1;
    }

    JobOutput job(output);
    ProcessController process;
    if (int settingsStatus = LoadCommandSettings(process, profile)) return settingsStatus;
    StringGCodeText text;
    ScriptAlerts alerts;
    HeadlessController controller(process, text, alerts);
    // The argument list selects the overload that runs Lua, not this command function of the same
    // name.
    bool ran = ::RunScript(script, controller, controller.gcode, text, &alerts);

    // The text is written even when the script failed or a conversion was refused, so what was
    // made up to then is kept; the status below still tells of the failure.
    if (!job.Write(text.Text())) return 1;
    return ran && !controller.refused && !controller.modelNotRead ? 0 : 1;
}
