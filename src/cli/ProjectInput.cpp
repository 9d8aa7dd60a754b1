/*
 * Recognises project files and loads them for the command line. IsProjectFile looks at the content
 * rather than the file's extension, and ModelPaths needs a project that has been loaded, since it
 * lists the files recorded in its objects.
 */
#include "cli/ProjectInput.h"

#include <cstdio>

#include "files/InputFile.h"
#include "xml/XmlDocument.h"

bool IsProjectFile(const std::string& path) {
    InputFile in(path);
    if (!in.file()) return false;
    char start[256] = {};
    std::string head(start, std::fread(start, 1, sizeof start, in.file()));
    // A cheap test on the first 256 bytes spares other files the XML parse; "solid" is how a text
    // STL begins.
    if (head.find('<') == std::string::npos || head.find("solid") == 0) return false;
    XmlDocument document = XmlDocument::Open(path);
    // The root is tested first because a document may have none.
    return document.Root() && document.Root()->Name() == "reprap-fab-at-home-build";
}

bool LoadProjectInput(const std::string& path, RFO& project, std::ostream& steps) {
    ProjectLoad load = project.LoadProject(path, steps);
    steps.flush();
    if (!load.failure.empty())
        std::fprintf(stderr, "vexilo-cli: %s: the project was not read whole: %s\n", path.c_str(),
                     load.failure.c_str());
    return load.Complete();
}

std::vector<std::string> ModelPaths(const std::string& projectPath, const RFO& project) {
    std::vector<std::string> paths;
    // Locations are joined to the project's folder, not to the current directory.
    const std::string folder = ProjectFolder(projectPath);
    for (const RFO_Object& object : project.Objects)
        for (const RFO_File& file : object.files) paths.push_back(folder + "/" + file.location);
    return paths;
}
