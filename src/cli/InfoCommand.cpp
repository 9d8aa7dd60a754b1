#include <cstdio>
#include <sstream>
#include <string>

#include "cli/Commands.h"
#include "cli/ProjectInput.h"
#include "ports/StderrAlerts.h"
#include "files/ReadableFile.h"
#include "gcode/NumberFormat.h"
#include "geometry/STLModel.h"

namespace {

// Collects the reader's alerts so they can be printed with the file's name.
class CollectingAlerts : public StderrAlerts {
public:
    void Alert(const std::string& text) override { messages += text + "\n"; }
    std::string messages;
};

std::string FormatPoint(const Vector3f& p) {
    return FormatNumber(p.x) + " " + FormatNumber(p.y) + " " + FormatNumber(p.z);
}

// A project: its objects, files and facets; what it could not read goes to
// standard error.
bool PrintProjectInfo(const std::string& path) {
    StderrAlerts alerts;
    RFO project;
    project.alerts = &alerts;
    std::ostringstream steps;
    bool complete = LoadProjectInput(path, project, steps);
    size_t files = 0, facets = 0;
    for (const RFO_Object& object : project.Objects)
        for (const RFO_File& file : object.files) {
            ++files;
            facets += file.model.triangles.size();
        }
    std::printf("%s: project, %zu objects, %zu files, %zu facets\n", path.c_str(), project.Objects.size(), files,
                facets);
    return complete;
}

bool PrintInfo(const std::string& path) {
    if (IsProjectFile(path)) return PrintProjectInfo(path);
    STLModel model;
    CollectingAlerts alerts;
    if (!model.Read(path, &alerts)) {
        if (alerts.messages.empty()) alerts.messages = "Error opening file: " + path + ": " + WhyCannotRead(path) + "\n";
        std::fputs(alerts.messages.c_str(), stderr);
        return false;
    }
    std::fputs(alerts.messages.c_str(), stderr);  // what was left out
    // An empty model has no bounds to tell (they would run backwards).
    if (model.triangles.empty()) {
        std::fprintf(stderr, "vexilo-cli: %s: the model holds no facets\n", path.c_str());
        return false;
    }
    std::printf("%s: %zu facets, min %s, max %s\n", path.c_str(), model.triangles.size(),
                FormatPoint(model.Min).c_str(), FormatPoint(model.Max).c_str());
    return true;
}

}  // namespace

int RunInfo(const Arguments& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: vexilo-cli info FILE...\n");
        return 2;
    }
    bool allRead = true;
    for (const std::string& path : args) allRead = PrintInfo(path) && allRead;
    std::fflush(stdout);
    return allRead ? 0 : 1;
}
