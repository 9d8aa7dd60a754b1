#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/SettingsLoad.h"
#include "cli/FileNames.h"
#include "cli/StdoutToStderr.h"
#include "cli/TerminalProgress.h"
#include "gcode/GCode.h"
#include "ports/Alerts.h"
#include "ports/GCodeText.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "xml/XmlDocument.h"

namespace {

const char* const kUsage = "usage: vexilo-cli convert [-o OUT.gcode] FILE...";

struct ConvertOptions {
    std::string output;
    Arguments files;
};

bool ParseOptions(const Arguments& args, ConvertOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o") {
            if (i + 1 >= args.size() || !options.output.empty()) return false;
            options.output = args[++i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return false;
        } else {
            options.files.push_back(args[i]);
        }
    }
    return !options.files.empty();
}


// A project file is an XML document whose root is the project element.
bool IsProjectFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char start[256] = {};
    in.read(start, sizeof start);
    std::string head(start, static_cast<std::size_t>(in.gcount()));
    if (head.find('<') == std::string::npos || head.find("solid") == 0) return false;
    XmlDocument document = XmlDocument::Open(path);
    return document.Root() && document.Root()->Name() == "reprap-fab-at-home-build";
}

// Reads a project file as "Load RFO" does and appends its objects, with the
// project's own transform folded into theirs.
bool AddProjectFile(RFO& project, const std::string& path) {
    RFO loaded;
    loaded.alerts = project.alerts;
    loaded.LoadProject(path, std::cerr);
    if (loaded.Objects.empty()) return false;
    for (RFO_Object& object : loaded.Objects) {
        object.transform.transform = loaded.transform.transform * object.transform.transform;
        object.node = nullptr;
        for (RFO_File& file : object.files) file.node = nullptr;
        project.Objects.push_back(std::move(object));
    }
    return true;
}

bool AddStlFile(RFO& project, const std::string& path) {
    STLModel model;
    if (!model.Read(path, project.alerts)) {
        std::fprintf(stderr, "%s: cannot be read as an STL file\n", path.c_str());
        return false;
    }
    project.AddModel(model, path);
    return true;
}

bool ReadFiles(ProcessController& process, const Arguments& files) {
    bool anyRead = false;
    for (const std::string& path : files) {
        bool read = IsProjectFile(path) ? AddProjectFile(process.rfo, path) : AddStlFile(process.rfo, path);
        anyRead = read || anyRead;
    }
    return anyRead;
}

// Layers that print nothing of a model that reaches them leave the next
// layer printing onto air: say so before anyone prints.
void ReportEmptyLayers(const std::vector<Converter::FileReport>& report) {
    for (const Converter::FileReport& file : report)
        if (file.layersEmpty > 0)
            std::fprintf(stderr, "%s: %d of %d layers print nothing, although the model reaches them\n",
                         file.location.c_str(), file.layersEmpty, file.layersReached);
}

}  // namespace

int RunConvert(const Arguments& args) {
    ConvertOptions options;
    if (!ParseOptions(args, options)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    if (options.output.empty()) options.output = ReplaceExtension(options.files.front(), ".gcode");

    StderrAlerts alerts;
    ProcessController process;
    process.rfo.alerts = &alerts;
    bool anyRead;
    {
        // The readers' diagnostics must not mix with the summary line.
        StdoutToStderr redirect;
        LoadSettingsSaying(process);
        anyRead = ReadFiles(process, options.files);
    }
    if (!anyRead) {
        std::fprintf(stderr, "vexilo-cli: no file could be read\n");
        return 1;
    }
    process.UpdateProjectBounds(nullptr);

    TerminalProgress progress(isatty(STDERR_FILENO) != 0);
    Converter converter;
    std::string gcodeText;
    auto started = std::chrono::steady_clock::now();
    converter.ConvertToGCode(process, gcodeText, process.GCodeStartText, process.GCodeLayerText,
                             process.GCodeEndText, &progress);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.Finish();
    if (!converter.refusal.empty()) {
        SayRefusal(converter.refusal);
        return 1;
    }

    StringGCodeText text;
    text.Append(gcodeText);
    if (!SaveResultText(options.output, text, &alerts)) {
        std::fprintf(stderr, "vexilo-cli: cannot write %s\n", options.output.c_str());
        return 1;
    }
    std::printf("%d layers, %zu commands, %.3f s\n", progress.Layers(), process.gcode.Commands.size(), seconds);
    ReportEmptyLayers(converter.report);
    return 0;
}
