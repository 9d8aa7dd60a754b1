#pragma once

#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "geometry/Vector3f.h"

// The settings record: every process, printer and display setting, a plain
// value that copies.  Field names are the keys of the settings file.
class ProcessController {
public:
    ProcessController();

    // Settings file settingsName + ".xml" ("./vexilo.xml", in the working
    // directory).  Loading gives every missing key its default and never
    // changes the file; highestSerialPort (1 to 9, 0 for none present)
    // completes a port name "COM ".  Saving keeps whatever else the file
    // holds and returns whether the file was written.  A file it could not
    // read whole (unreadable, not XML, damaged, an element without its end
    // tag), a folder or a device is never saved over.  write is how the
    // bytes reach the file (tests put failures there).
    void LoadSettings(int highestSerialPort = 0);
    bool SaveSettings(const WriteToDescriptor& write = WriteAllBytes);
    // Why the last save wrote nothing, naming the file; empty after a save
    // that wrote it.
    std::string saveProblem;
    // What the last load replaced: a numeric setting that was not a number
    // or lay outside its range, one message each, for the caller to show.
    std::vector<std::string> loadProblems;

    // Applies the printer profile name (settings/Profiles.h): exactly the
    // keys its file holds, the others keep their values; values are
    // repaired as LoadSettings repairs them, loadProblems naming the
    // profile's file.  A name that is no profile, or a file that is
    // missing, damaged or without a "ProcessController" element, changes
    // nothing: false, and profileProblem says why.
    bool LoadProfile(const std::string& name, int highestSerialPort = 0);
    // The same for the settings file at path.
    bool ApplySettingsFile(const std::string& path, int highestSerialPort = 0);
    std::string profileProblem;

    std::string settingsName = "./vexilo";
    std::string GCodeStartText;
    std::string GCodeLayerText;
    std::string GCodeEndText;
    std::string m_sPortName = "COM5";
    int m_iSerialSpeed = 19200;
    // The firmware's command buffer, bytes: a numbered line (number, command,
    // checksum) and the zero byte that ends it there (Marlin: MAX_CMD_SIZE).
    int m_iMaxLineLength = 96;
    int LogLinesKept = 1000;

    float RaftSize = 1.33f;
    int RaftBaseLayerCount = 1;
    float RaftMaterialPrDistanceRatio = 1.7f;
    float RaftRotation = 90;
    float RaftBaseDistance = 2.5f;
    float RaftBaseThickness = 1;
    float RaftBaseTemperature = 190;
    int RaftInterfaceLayerCount = 2;
    float RaftInterfaceMaterialPrDistanceRatio = 1;
    float RaftRotationPrLayer = 90;
    float RaftInterfaceDistance = 2;
    float RaftInterfaceThickness = 1;
    float RaftInterfaceTemperature = 190;

    float GCodeDrawStart = 0;
    float GCodeDrawEnd = 1;
    // The layer view, this run's only: the layer drawn (numbered from 1; 0
    // draws the whole job) and whether it alone or every layer up to it.
    int GCodeDrawLayer = 0;
    bool GCodeDrawOneLayer = false;
    float MinPrintSpeedXY = 2300;
    float MaxPrintSpeedXY = 2300;
    float MinPrintSpeedZ = 70;
    float MaxPrintSpeedZ = 70;
    float DistanceToReachFullSpeed = 3;
    float extrusionFactor = 1;
    Vector3f m_fVolume{200, 200, 140};
    Vector3f PrintMargin{10, 10, 0};
    float ExtrudedMaterialWidth = 0.7f;
    bool UseIncrementalEcode = true;
    bool Use3DGcode = false;
    float LayerThickness = 0.4f;
    float CuttingPlaneValue = 0.5f;
    float PolygonOpasity = 0.5f;
    float InfillDistance = 2;
    float InfillRotation = 45;
    float InfillRotationPrLayer = 90;
    float Examine = 0.5f;
    bool ShellOnly = false;
    int ShellCount = 1;
    bool EnableAcceleration = false;
    bool FileLogginEnabled = true;
    bool TempReadingEnabled = true;
    bool ClearLogfilesWhenPrintStarts = true;
    bool DisplayEndpoints = false;
    bool DisplayNormals = false;
    bool DisplayBBox = false;
    bool DisplayWireframe = false;
    bool DisplayWireframeShaded = true;
    bool DisplayPolygons = true;
    bool DisplayAllLayers = false;
    bool DisplayinFill = true;
    bool DisplayDebuginFill = false;
    bool DisplayDebug = false;
    bool DisplayCuttingPlane = false;
    bool DrawVertexNumbers = false;
    bool DrawLineNumbers = false;
    std::string Notes;

    float PolygonVal = 0.5f, PolygonSat = 1, PolygonHue = 0.54f;
    float WireframeVal = 1, WireframeSat = 1, WireframeHue = 0.08f;
    float NormalsSat = 1, NormalsVal = 1, NormalsHue = 0.23f;
    float EndpointsSat = 1, EndpointsVal = 1, EndpointsHue = 0.45f;
    float GCodeExtrudeHue = 0.18f, GCodeExtrudeSat = 1, GCodeExtrudeVal = 1;
    float GCodeMoveHue = 1, GCodeMoveSat = 0.95f, GCodeMoveVal = 1;
    float Highlight = 0.7f;
    float NormalsLength = 10;
    float EndPointSize = 8;
    float TempUpdateSpeed = 3;
    bool LuminanceShowsSpeed = false;
    bool DisplayGCode = true;

    bool ApronEnable = false;
    bool ApronPreview = true;
    bool RaftEnable = false;
    float ApronSize = 1.33f;
    float ApronHeight = 7;
    float ApronCoverageX = 60;
    float ApronCoverageY = 60;
    float ApronDistanceToObject = 0.5f;
    float ApronInfillDistance = 2;

    // 0: fast shrinking, any other value: nice shrinking.
    int ShrinkQuality = 0;

    // What a today's printer needs.  Each is off in the defaults, so that the
    // defaults and settings files without these keys convert as before.
    // Filament diameter in mm; 0: E is the path length times extrusionFactor,
    // otherwise the filament that fills the bead of a line.
    float FilamentDiameter = 0;
    // Only the estimate reads these two, never the G-code: the filament's
    // density in g/cm³ (PLA 1.24), and the acceleration the firmware moves
    // with, in mm/s² (Marlin's stock 3000).
    float FilamentDensity = 1.24f;
    float PrintAcceleration = 3000;
    // Every layer is printed at its top, the first one its own thickness
    // above the bed, rather than at its bottom.
    bool FirstLayerAtLayerHeight = false;
    // Loops inside each outline, the outer one half a width in; 0 keeps the
    // single shell of ShellCount.
    int PerimeterCount = 0;
    // Layers within this many of a surface facing up or down are filled solid.
    int SolidTopLayers = 0;
    int SolidBottomLayers = 0;
    // Filament pulled back (mm, at mm/minute) on every travel longer than
    // RetractMinTravel mm, and pushed back before the next extruding move.
    float RetractLength = 0;
    float RetractSpeed = 2400;
    float RetractMinTravel = 2;
    // The part-cooling fan is turned on (M106 S FanSpeed, 0 to 255) at the
    // start of this layer, counted from 1; 0: no fan command.
    int FanLayer = 0;
    int FanSpeed = 255;

    std::vector<std::string> CustomButtonTexts;   // 20 entries, entry n-1 is button n
    std::vector<std::string> CustomButtonLabels;  // 20 entries
};

// The default start and end G-code texts, byte for byte.
extern const char* const DefaultGCodeStartText;
extern const char* const DefaultGCodeEndText;
