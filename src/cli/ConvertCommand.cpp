/*
 * Converts the named STL and project files into one G-code job. RunConvert parses the options,
 * loads the settings, gathers all models into one project, checks that the output is not one of
 * the inputs, and converts. A job that can be written in pieces goes to its descriptor as it is
 * made; otherwise the text is built whole and then written. The summary, estimate, report and
 * warnings follow only after a successful write. Wrong usage returns 2, and a failed read, refusal
 * or failed write returns 1.
 */
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "cli/Commands.h"
#include "cli/SettingsLoad.h"
#include "cli/FileNames.h"
#include "cli/JobOutput.h"
#include "cli/OutputFile.h"
#include "cli/ProfileOption.h"
#include "cli/ProjectInput.h"
#include "ports/StderrAlerts.h"
#include "cli/StdoutToStderr.h"
#include "cli/TerminalProgress.h"
#include "cli/TextToDescriptor.h"
#include "files/ReadableFile.h"
#include "gcode/EstimateSummary.h"
#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "settings/EstimateSettings.h"
#include "settings/ProcessController.h"
#include "slicer/ConversionCheck.h"
#include "slicer/ConversionSummary.h"
#include "slicer/Converter.h"

namespace {

const char* const kUsage = "usage: vexilo-cli convert [-o OUT.gcode|-] [--profile NAME] FILE...";

struct ConvertOptions {
    std::string output;
    Arguments files;
};

// Accepts -o at most once, with a value that is not empty, and needs at least one file. The value
// may itself start with a dash, which lets "-o -" through.
bool ParseOptions(const Arguments& args, ConvertOptions& options) {
    bool outputGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size() || outputGiven || args[i + 1].empty()) return false;
            options.output = args[++i];
            outputGiven = true;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return false;
        } else {
            options.files.push_back(args[i]);
        }
    }
    return !options.files.empty();
}


// Reads a project file as "Load RFO" does and appends its objects, with the
// project's own transform folded into theirs.  The files it read its models
// from are added to inputs.
bool AddProjectFile(RFO& project, const std::string& path, std::vector<std::string>& inputs) {
    RFO loaded;
    // Set before loading, so that the loader's alerts reach the same receiver as the project's.
    loaded.alerts = project.alerts;
    bool complete = LoadProjectInput(path, loaded, std::cerr);
    for (const std::string& model : ModelPaths(path, loaded)) inputs.push_back(model);
    if (loaded.Objects.empty()) {
        // An incomplete load is not given this message, since having no object may then be only a
        // result of the failure.
        if (complete) std::fprintf(stderr, "vexilo-cli: %s: the project holds no object\n", path.c_str());
        return false;
    }
    for (RFO_Object& object : loaded.Objects) {
        // The loaded project's transform is not kept, so it is multiplied into each object here,
        // on the left of the object's own.
        object.transform.transform = loaded.transform.transform * object.transform.transform;
        // The node pointers belong to the loaded project, which ends with this function, so they
        // are not carried over.
        object.node = nullptr;
        for (RFO_File& file : object.files) file.node = nullptr;
        project.Objects.push_back(std::move(object));
    }
    // A partly read project has added its objects by now but still returns false, which makes
    // RunConvert stop.
    return complete;
}

bool AddStlFile(RFO& project, const std::string& path) {
    std::string unreadable = WhyCannotRead(path);
    if (!unreadable.empty()) {
        std::fprintf(stderr, "vexilo-cli: %s: %s\n", path.c_str(), unreadable.c_str());
        return false;
    }
    STLModel model;
    if (!model.Read(path, project.alerts)) {
        std::fprintf(stderr, "%s: cannot be read as an STL file\n", path.c_str());
        return false;
    }
    project.AddModel(std::move(model), path);
    return true;
}

// Reads every file named on the command line; true when all of them (and
// every model of the projects among them) were read.  inputs receives every
// file read from.
bool ReadFiles(RFO& project, const Arguments& files, std::vector<std::string>& inputs) {
    bool allRead = true;
    for (const std::string& path : files) {
        inputs.push_back(path);
        bool read = IsProjectFile(path) ? AddProjectFile(project, path, inputs) : AddStlFile(project, path);
        // The file has been read before this line, so one failure does not keep the later files
        // from being tried and reported.
        allRead = read && allRead;
    }
    return allRead;
}

// Layers that print nothing of a model that reaches them leave the next
// layer printing onto air, and closed holes print what the mesh does not
// hold: say so before anyone prints.
void ReportPerFile(const std::vector<ConversionResult::FileReport>& report) {
    for (const std::string& line : ConversionSummary(report)) std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int RunConvert(const Arguments& given) {
    Arguments args = given;
    std::string profile;
    ConvertOptions options;
    // The profile option is taken out of the copied arguments first, because ParseOptions refuses
    // options other than -o.
    if (!TakeProfileOption(args, profile) || !ParseOptions(args, options)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    // Only the first file names the output: "parts/a.stl b.stl" gives "parts/a.gcode".
    if (options.output.empty()) options.output = ReplaceExtension(options.files.front(), ".gcode");
    // Lives until the function returns, so with "-o -" the summary printed at the end goes to
    // standard error and not into the job.
    JobOutput output(options.output);

    StderrAlerts alerts;
    ProcessController process;
    Project project;
    project.rfo.alerts = &alerts;
    bool allRead;
    std::vector<std::string> inputs;
    {
        // The readers' diagnostics must not mix with the summary line.
        StdoutToStderr redirect;
        int settingsStatus = LoadCommandSettings(process, profile);
        if (settingsStatus != 0) return settingsStatus;
        allRead = ReadFiles(project.rfo, options.files, inputs);
    }
    if (!allRead) {
        std::fprintf(stderr, "vexilo-cli: nothing converted, not every file could be read\n");
        return 1;
    }
    // Checked after reading, because only then are the model files behind each project known, and
    // before anything opens the output, which would otherwise overwrite an input.
    std::string input = InputThatIs(options.output, inputs);
    if (!input.empty()) {
        std::fprintf(stderr, "vexilo-cli: %s is the input %s; choose another output with -o\n",
                     options.output.c_str(), input.c_str());
        return 1;
    }
    // The objects were appended directly, so the bounds are computed once here, before the
    // conversion uses the project.
    project.UpdateProjectBounds();

    TerminalProgress progress(isatty(STDERR_FILENO) != 0);
    Converter converter;
    ConversionResult result;
    double seconds = 0;
    // Shared by both ways of writing: with pieces the text goes out during the conversion, with
    // null it is collected in result.text. The measured time therefore includes writing only in
    // the first case.
    auto convert = [&](TextPieces* pieces) {
        converter.textOut = pieces;
        auto started = std::chrono::steady_clock::now();
        result = converter.ConvertToGCode(process, project, process.GCodeStartText, process.GCodeLayerText,
                                          process.GCodeEndText, &progress);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        progress.Finish();
    };
    PrintEstimate estimate;
    if (output.InPieces()) {
        // A file is written as the layers come; a refused project leaves it untouched.
        std::vector<std::string> refusal = ReasonsNotToConvert(process, project);
        if (!refusal.empty()) {
            SayRefusal(refusal);
            return 1;
        }
        bool written = output.WriteBy([&](int descriptor) {
            TextToDescriptor text(descriptor, EstimateOptionsFrom(process));
            convert(&text);
            if (!result.refusal.empty()) {
                // A refusal is no system error, so no old errno value is left to look like its
                // cause.
                errno = 0;
                return false;
            }
            estimate = text.Estimate();
            return text.Finish();
        });
        // Tested before written, which is false for a refusal too; the reasons are what the user
        // needs.
        if (!result.refusal.empty()) {
            SayRefusal(result.refusal);
            return 1;
        }
        if (!written) return 1;
    } else {
        // Nothing is written until the refusal check has passed, so a refused job puts no partial
        // text on the output.
        convert(nullptr);
        if (!result.refusal.empty()) {
            SayRefusal(result.refusal);
            return 1;
        }
        if (!output.Write(result.text)) return 1;
        estimate = EstimateText(result.text, EstimateOptionsFrom(process));
    }
    std::printf("%d layers, %zu commands, %.3f s\n", progress.Layers(), result.commandCount, seconds);
    std::printf("%s\n", DescribeEstimate(estimate).c_str());
    ReportPerFile(result.report);
    SayWarnings(result.warnings);
    return 0;
}
