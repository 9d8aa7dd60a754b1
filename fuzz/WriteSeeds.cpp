// Writes the valid seed files of the fuzz targets with the program's own
// writers and the test helpers: write_fuzz_seeds <seeds folder>.  The nearly
// valid seeds beside them are made by hand.
#include <cstdio>
#include <string>

#include "geometry/RFO.h"
#include "gcode/GCode.h"
#include "settings/ProcessController.h"
#include "support/MeshFactory.h"
#include "support/StlWriter.h"
#include "support/TempDir.h"

namespace {

void WriteStlSeeds(const std::string& folder) {
    std::vector<Triangle> box = MakeBox({0, 0, 0}, {10, 20, 5});
    WriteFileBytes(folder + "/box-text.stl", StlText(box, "box"));
    WriteFileBytes(folder + "/box-binary.stl", StlBinary(box));
    // The count claims four billion triangles while the data holds only the box, which tries a
    // reader that would reserve memory by the count. The value fits an unsigned 32-bit field but
    // not a signed one.
    WriteFileBytes(folder + "/box-binary-count-lies.stl", StlBinaryWithCount(box, 4000000000u));
    // Text STL files begin with the word solid, so this binary header tries a reader that looks no
    // further than that word.
    WriteFileBytes(folder + "/box-binary-solid-header.stl", StlBinary(box, "solid, but binary"));
}

void WriteSettingsSeeds(const std::string& folder) {
    // Nothing but its name is set, so this seed holds the values a new record starts with.
    ProcessController defaults;
    defaults.settingsName = folder + "/defaults";
    defaults.SaveSettings();
    ProcessController changed;
    changed.settingsName = folder + "/changed";
    changed.m_sPortName = "COM ";
    changed.LayerThickness = 0.25f;
    changed.GCodeStartText = "G21 ; <mm> & \"quotes\"\nG90\n";
    // This text already looks escaped: its ampersands must be escaped again on writing, or &#65;
    // would read back as A.
    changed.Notes = "&#65; &amp; 'x'";
    changed.CustomButtonLabels[0] = "Home";
    changed.CustomButtonTexts[0] = "G28";
    changed.SaveSettings();
}

void WriteProjectSeeds(const std::string& folder) {
    RFO project;
    RFO_Object first;
    first.name = "first";
    first.transform.transform.m[12] = 25;
    RFO_File model;
    // The same name as the model the project target puts beside its input, so there these entries
    // can load a mesh.
    model.location = "model.stl";
    model.filetype = "stl";
    model.transform.transform.m[13] = -5;
    first.files.push_back(model);
    first.files.push_back(model);
    RFO_Object second;
    second.name = "second <one> & \"two\"";
    RFO_File outside;
    // Leads out of the project's folder, a location from which the project target accepts no
    // triangles.
    outside.location = "../outside.stl";
    second.files.push_back(outside);
    project.Objects = {first, second};
    project.transform.transform.m[0] = 2;
    project.SaveFile(folder + "/two-objects.rfo");
}

void WriteGCodeSeeds(const std::string& folder) {
    GCode gcode;
    GCodeCommand command;
    command.Kind = Millimetres;
    gcode.Commands.push_back(command);
    float x = 10;
    // Over the six kinds x runs 10, 17.5, 25, 32.5, 40, 47.5, with Y half of it and the extrusion
    // a tenth. The layer change comes fourth, at (32.5, 16.25, 0.4); the others stay at height
    // 0.2.
    for (GCodeKind kind : {RapidMove, LinearMove, LinearMove, LayerChange, LinearMove3D, SetSpeed}) {
        command.Kind = kind;
        command.Position = Vector3f(x, x / 2, kind == LayerChange ? 0.4f : 0.2f);
        command.FeedRate = 1500;
        command.Extrusion = x / 10;
        gcode.Commands.push_back(command);
        x += 7.5f;
    }
    std::string text;
    gcode.RenderText(text, "G21\nG90\n", ";layer\n", "M104 S0\n", false);
    WriteFileBytes(folder + "/rendered.gcode", text);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_seeds <seeds folder>\n");
        return 2;
    }
    std::string seeds = argv[1];
    WriteStlSeeds(seeds + "/stl");
    WriteSettingsSeeds(seeds + "/settings");
    WriteProjectSeeds(seeds + "/project");
    WriteGCodeSeeds(seeds + "/gcode");
    return 0;
}
