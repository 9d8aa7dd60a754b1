/*
 * Builds the one table of settings and gives access to a record's fields through it. The part
 * functions each return a slice, MakeOptions joins the slices, and SettingOptions keeps the result
 * for the rest of the run; FindSettingOption indexes it with pointers into that same vector. An
 * option holds a pointer to member, not a value, so one table serves separate records: Field
 * resolves the member against the record it is given, Number and SetNumber work through Field, and
 * Text reads the member directly. Defaults are read the same way, from a record nobody changes.
 */
#include "settings/SettingOptions.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace {

using P = ProcessController;
using K = SettingKind;

// One line of the table: key, kind and field, then what applies of the
// rest.  Profiled settings are the printer's, Personal ones the user's.
class Option {
public:
    // Sets only what every line of the table must give. The rest keeps the initial values of
    // SettingOption: no range, no label and so no control, OnChange::Show, and filled.
    Option(const char* key, SettingKind kind, SettingMember member, bool inProfiles) {
        option_.key = key;
        option_.kind = kind;
        option_.member = member;
        option_.inProfiles = inProfiles;
    }
    // Both ends belong to the range. It bounds the control and, for a kind that a load reads, the
    // value taken from the file; for the other kinds it bounds the control alone. Returning the
    // object itself lets the calls be chained.
    Option& Range(double lowest, double highest) {
        option_.range = ValueRange{lowest, highest};
        return *this;
    }
    // Its control: the label, the step (0: none), what a change does.
    Option& Control(const char* label, double step, OnChange change) {
        // Only the pointer is kept, so the label must live as long as the table. String literals
        // do; the c_str() of a local string would not.
        option_.label = label;
        option_.step = step;
        option_.change = change;
        return *this;
    }
    Option& Tip(const char* tooltip) {
        option_.tooltip = tooltip;
        return *this;
    }
    Option& NotFilled() {
        // The control then keeps its own state when the settings are copied into the window; its
        // callback still writes the setting.
        option_.filled = false;
        return *this;
    }
    Option& ControlRange(double lowest, double highest) {
        // Changes only what the control offers. The check after a load goes on using the range of
        // the setting itself.
        option_.controlRange = ValueRange{lowest, highest};
        return *this;
    }
    // Lets a chain of calls stand directly as an element of a vector of SettingOption. It returns
    // a copy because the chain ends in a reference to a temporary Option, which is gone once the
    // full expression ends.
    operator SettingOption() const { return option_; }

private:
    SettingOption option_;
};

// Differs from Personal in inProfiles alone; how the setting is stored, checked and shown does not
// depend on the choice.
Option Profiled(const char* key, SettingKind kind, SettingMember member) { return Option(key, kind, member, true); }
Option Personal(const char* key, SettingKind kind, SettingMember member) { return Option(key, kind, member, false); }

constexpr OnChange Show = OnChange::Show;
constexpr OnChange Write = OnChange::Write;
constexpr OnChange Redraw = OnChange::WriteAndRedraw;

// The largest build volume the printer definition accepts, in mm.
constexpr double kLargestVolume = 5000;

const char* const kRaftSizeTip = "How much larget then the print should the Raft be.";
const char* const kLineDistanceTip = "Distance between the base layer's lines";
const char* const kThicknessTip = "How much thicker or thinner then a normal layer should the raft base be.";
const char* const kDrawLayerTip =
    "The layer of the G-code to draw, 0 for all of them; Up and Down step it while the view has the keyboard "
    "(click it first).";
const char* const kOneLayerTip = "Draw the chosen layer alone instead of every layer up to it.";
const char* const kTemperatureTip =
    "To make the flow better, you may want to print the base layers hotter then the rest of the print.";

// Counts may be 0, while distances and ratios start at 0.1 so that a load cannot leave them at
// zero. Angles are bounded, not wrapped: a RaftRotation of 400 in the file becomes 360, not 40.
std::vector<SettingOption> RaftOptions() {
    return {
        Profiled("RaftSize", K::Float, &P::RaftSize).Range(1, 50).Control("Larger then objects (mm)", 0, Redraw)
            .Tip(kRaftSizeTip),
        Profiled("RaftBaseLayerCount", K::Int, &P::RaftBaseLayerCount).Range(0, 5)
            .Control("Number of Base layers", 1, Write),
        Profiled("RaftMaterialPrDistanceRatio", K::Float, &P::RaftMaterialPrDistanceRatio).Range(0.1, 3)
            .Control("Material pr. distance ratio", 0.1, Write),
        Profiled("RaftRotation", K::Float, &P::RaftRotation).Range(0, 360).Control("Rotation", 1, Write),
        Profiled("RaftBaseDistance", K::Float, &P::RaftBaseDistance).Range(0.1, 10)
            .Control("Distance between lines", 0.1, Write).Tip(kLineDistanceTip),
        Profiled("RaftBaseThickness", K::Float, &P::RaftBaseThickness).Range(0.1, 3)
            .Control("Thinkness ratio", 0.1, Write).Tip(kThicknessTip),
        // Its slider reads as a ratio, but the value is a temperature in °C.
        Profiled("RaftBaseTemperature", K::Float, &P::RaftBaseTemperature).Range(0, 400).ControlRange(0.1, 3)
            .Control("Temperature ratio", 0, Write).Tip(kTemperatureTip),
        Profiled("RaftInterfaceLayerCount", K::Int, &P::RaftInterfaceLayerCount).Range(0, 5)
            .Control("Number of interface layers", 1, Write),
        Profiled("RaftInterfaceMaterialPrDistanceRatio", K::Float, &P::RaftInterfaceMaterialPrDistanceRatio)
            .Range(0.1, 3).Control("Material pr. distance ratio", 0.1, Write),
        Profiled("RaftRotationPrLayer", K::Float, &P::RaftRotationPrLayer).Range(0, 360)
            .Control("Rotation pr. layer", 1, Write),
        Profiled("RaftInterfaceDistance", K::Float, &P::RaftInterfaceDistance).Range(0.1, 10)
            .Control("Distance between lines", 0.1, Write).Tip(kLineDistanceTip),
        Profiled("RaftInterfaceThickness", K::Float, &P::RaftInterfaceThickness).Range(0.1, 3)
            .Control("Thinkness ratio", 0.1, Write).Tip(kThicknessTip),
        Profiled("RaftInterfaceTemperature", K::Float, &P::RaftInterfaceTemperature).Range(0, 400)
            .ControlRange(0.1, 3).Control("Temperature ratio", 0, Write).Tip(kTemperatureTip),
    };
}

// None of these has a range, so the check after a load passes them by. The port has a kind of its
// own because reading it may change it: with 3 as the highest port, "COM " becomes "COM3", with no
// port "COM5", and "COM7" stays as it is.
std::vector<SettingOption> TextOptions() {
    return {
        Profiled("GCodeStartText", K::Text, &P::GCodeStartText),
        Profiled("GCodeLayerText", K::Text, &P::GCodeLayerText),
        Profiled("GCodeEndText", K::Text, &P::GCodeEndText),
        Personal("Notes", K::Text, &P::Notes),
        Personal("m_sPortName", K::PortName, &P::m_sPortName).Control("Port:", 0, Write),
    };
}

// CustomButton1Text to CustomButton20Text, then the twenty labels.
std::vector<SettingOption> CustomButtonOptions() {
    std::vector<SettingOption> options;
    for (const char* part : {"Text", "Label"})
        for (int i = 0; i < 20; ++i) {
            // Keys count from 1 and list entries from 0: i = 0 gives "CustomButton1Text" for entry
            // 0, and i = 19 gives "CustomButton20Text" for entry 19. The keys are names in the
            // settings file, so another numbering would lose the texts already saved.
            std::string key = "CustomButton" + std::to_string(i + 1) + part;
            // The part is compared as a std::string because == on two character pointers would
            // compare addresses, not letters.
            auto list = std::string(part) == "Text" ? &P::CustomButtonTexts : &P::CustomButtonLabels;
            // The option copies the key into its own string, so the pointer from c_str() need only
            // last for this call.
            options.push_back(Personal(key.c_str(), K::Text, ListEntry{list, i}));
        }
    return options;
}

std::vector<SettingOption> MachineOptions() {
    // The build volume changes only through the settings file.
    auto volume = [](const char* key, int axis, const char* label) -> SettingOption {
        // Each axis is a setting of its own, with its own key, though the three share one vector
        // field. Show keeps the control from writing, yet the range still applies to what a load
        // reads.
        return Profiled(key, K::Float, VectorAxis{&P::m_fVolume, axis}).Range(0, kLargestVolume)
            .Control(label, 1, Show);
    };
    auto margin = [](const char* key, int axis, const char* label, double lowest, double step) -> SettingOption {
        // The lower bound is a parameter because the axes differ: x and y start at 0 with a step
        // of 1, while z goes down to -50 in steps of 0.01.
        return Profiled(key, K::Float, VectorAxis{&P::PrintMargin, axis}).Range(lowest, 100)
            .Control(label, step, Redraw);
    };
    // Feed rates in mm/minute.
    auto speed = [](const char* key, float P::*member, double lowest, double highest, const char* label,
                    double step) -> SettingOption {
        // The lowest speed is passed for each setting, as MinPrintSpeedZ must be at least 1 where
        // the other three may be 0.
        return Profiled(key, K::Float, member).Range(lowest, highest).Control(label, step, Write);
    };
    return {
        Personal("m_iSerialSpeed", K::Int, &P::m_iSerialSpeed).Range(0, 10000000).Control("Speed:", 1, Write),
        Personal("GCodeDrawStart", K::Float, &P::GCodeDrawStart).Range(0, 1).Control("From", 0, Redraw),
        Personal("GCodeDrawEnd", K::Float, &P::GCodeDrawEnd).Range(0, 1).Control("To", 0, Redraw),
        Profiled("ShellOnly", K::ShellOnly, &P::ShellOnly).Control("Shell Only - no infill", 0, Redraw),
        Profiled("ShellCount", K::ShellCount, &P::ShellCount).Range(1, 10).Control("Shell count", 1, Redraw),
        speed("MinPrintSpeedXY", &P::MinPrintSpeedXY, 0, 8000, "Min PrintSpeed XY (mm/minute)", 100),
        speed("MaxPrintSpeedXY", &P::MaxPrintSpeedXY, 0, 8000, "Max PrintSpeed XY (mm/minute)", 100),
        speed("MinPrintSpeedZ", &P::MinPrintSpeedZ, 1, 2500, "Min PrintSpeed Z (mm/minute)", 10),
        speed("MaxPrintSpeedZ", &P::MaxPrintSpeedZ, 0, 2500, "Max PrintSpeed Z (mm/minute)", 10),
        Profiled("DistanceToReachFullSpeed", K::Float, &P::DistanceToReachFullSpeed).Range(0, 10)
            .Control("Distance used to read full speed(mm)", 0, Write),
        Profiled("extrusionFactor", K::Float, &P::extrusionFactor).Range(0, 2)
            .Control("Extrusion multiplier", 0, Write),
        Profiled("EnableAcceleration", K::BoolAsInt, &P::EnableAcceleration)
            .Control("Enable Acceleration", 0, Redraw),
        Profiled("UseIncrementalEcode", K::BoolAsInt, &P::UseIncrementalEcode)
            .Control("Use incremental ecode (for seperate extruder controller)", 0, Write),
        Profiled("Use3DGcode", K::BoolAsInt, &P::Use3DGcode)
            .Control("Use 3D Gcode (for non-stepper extruders)", 0, Write),
        Personal("FileLogginEnabled", K::BoolAsInt, &P::FileLogginEnabled).Control("LogFiles", 0, Write),
        Personal("TempReadingEnabled", K::BoolAsInt, &P::TempReadingEnabled).Control("Enable", 0, Write),
        Personal("ClearLogfilesWhenPrintStarts", K::BoolAsInt, &P::ClearLogfilesWhenPrintStarts)
            .Control("Clear logs when print starts", 0, Write),
        volume("m_fVolume.x", 0, "X"),
        volume("m_fVolume.y", 1, "Y"),
        volume("m_fVolume.z", 2, "Z"),
        margin("PrintMargin.x", 0, "X", 0, 1),
        margin("PrintMargin.y", 1, "Y", 0, 1),
        margin("PrintMargin.z", 2, "Z", -50, 0.01),
        Profiled("ExtrudedMaterialWidth", K::Float, &P::ExtrudedMaterialWidth).Range(0, 10)
            .Control("Extruded material width", 0, Redraw),
        Profiled("LayerThickness", K::Float, &P::LayerThickness).Range(0.1, 3).Control("Layer Thickness", 0, Redraw),
        Profiled("InfillDistance", K::Float, &P::InfillDistance).Range(0.1, 10)
            .Control("Infill Distance", 0.1, Redraw),
        Profiled("InfillRotation", K::Float, &P::InfillRotation).Range(0, 360).Control("Rotation", 1, Redraw),
        Profiled("InfillRotationPrLayer", K::Float, &P::InfillRotationPrLayer).Range(0, 360)
            .Control("InFill Rotation pr. Layer", 1, Redraw),
    };
}

std::vector<SettingOption> DisplayOptions() {
    auto colour = [](const char* key, float P::*member, const char* label) -> SettingOption {
        // Stored as a personal setting, so applying a printer's profile is not meant to touch the
        // colours. The components run from 0 to 1 and step 0 leaves them unquantised.
        return Personal(key, K::Float, member).Range(0, 1).Control(label, 0, Redraw);
    };
    auto flag = [](const char* key, bool P::*member, const char* label) -> SettingOption {
        // Needs no range: SetNumber makes true of whatever is not zero, and the control falls back
        // to 0 to 1.
        return Personal(key, K::BoolAsInt, member).Control(label, 0, Redraw);
    };
    // The two FloatUnread settings are written by a save but passed over by a load, which leaves
    // their fields as they were. A value edited into the file for them has no effect.
    return {
        Personal("PolygonOpasity", K::FloatUnread, &P::PolygonOpasity).Range(0, 1).Control("Opa", 0, Redraw),
        Personal("CuttingPlaneValue", K::Float, &P::CuttingPlaneValue).Range(0, 1)
            .Control("Cuttingplane", 0, Redraw),
        Personal("Examine", K::FloatUnread, &P::Examine).Range(0, 1).Control("Examine", 0.001, Redraw),
        flag("DisplayEndpoints", &P::DisplayEndpoints, "Display Endpoints"),
        flag("DisplayNormals", &P::DisplayNormals, "Display Normals"),
        flag("DisplayWireframe", &P::DisplayWireframe, "Display Wireframe"),
        flag("DisplayWireframeShaded", &P::DisplayWireframeShaded, "Shaded"),
        flag("DisplayPolygons", &P::DisplayPolygons, "Display Polygons"),
        flag("DisplayAllLayers", &P::DisplayAllLayers, "Display all layers"),
        flag("DisplayinFill", &P::DisplayinFill, "Display inFill"),
        flag("DisplayDebuginFill", &P::DisplayDebuginFill, "Display Debug inFill"),
        // The "Debug" toggle shows its row; it does not write the setting.
        Personal("DisplayDebug", K::BoolAsInt, &P::DisplayDebug).Control("Debug", 0, Show),
        flag("DisplayCuttingPlane", &P::DisplayCuttingPlane, "Display CuttingPlane"),
        flag("DrawVertexNumbers", &P::DrawVertexNumbers, "Draw vertex numbers"),
        flag("DrawLineNumbers", &P::DrawLineNumbers, "Draw line numbers"),
        colour("PolygonVal", &P::PolygonVal, "Val"),
        colour("PolygonSat", &P::PolygonSat, "Sat"),
        colour("PolygonHue", &P::PolygonHue, "Hue"),
        colour("WireframeVal", &P::WireframeVal, "Val"),
        colour("WireframeSat", &P::WireframeSat, "Sat"),
        colour("WireframeHue", &P::WireframeHue, "Hue"),
        colour("NormalsSat", &P::NormalsSat, "Sat"),
        colour("NormalsVal", &P::NormalsVal, "Val"),
        colour("NormalsHue", &P::NormalsHue, "Hue"),
        colour("EndpointsSat", &P::EndpointsSat, "Sat"),
        colour("EndpointsVal", &P::EndpointsVal, "Val"),
        colour("EndpointsHue", &P::EndpointsHue, "Hue"),
        colour("GCodeExtrudeHue", &P::GCodeExtrudeHue, "Hue"),
        colour("GCodeExtrudeSat", &P::GCodeExtrudeSat, "Sat"),
        colour("GCodeExtrudeVal", &P::GCodeExtrudeVal, "Val"),
        colour("GCodeMoveHue", &P::GCodeMoveHue, "Hue"),
        colour("GCodeMoveSat", &P::GCodeMoveSat, "Sat"),
        colour("GCodeMoveVal", &P::GCodeMoveVal, "Val"),
        colour("Highlight", &P::Highlight, "Highlight"),
        Personal("NormalsLength", K::Float, &P::NormalsLength).Range(1, 30).Control("Normals length", 0.1, Redraw),
        Personal("EndPointSize", K::Float, &P::EndPointSize).Range(1, 20).Control("Endpoints size", 0.1, Redraw),
        Personal("TempUpdateSpeed", K::Float, &P::TempUpdateSpeed).Range(0.1, 10)
            .Control("Temperature update interval", 0.1, Write),
        Personal("DisplayGCode", K::BoolAsFloat, &P::DisplayGCode).Control("Display GCode", 0, Redraw),
        Personal("LuminanceShowsSpeed", K::BoolAsFloat, &P::LuminanceShowsSpeed)
            .Control("Luminance shows speed", 0, Redraw),
    };
}

// The flags here are stored through SetFloat but read back through Int, so they need BoolAsFloat,
// not BoolAsInt. An option without a Control call has a null label, which is how the table says
// that it has no control.
std::vector<SettingOption> RaftSwitchAndApronOptions() {
    // The apron has no controls of its own: sizes within the largest
    // volume, distances like the raft's.
    return {
        Profiled("RaftEnable", K::BoolAsFloat, &P::RaftEnable).Control("Enable", 0, Redraw),
        Profiled("ApronEnable", K::BoolAsFloat, &P::ApronEnable),
        Personal("ApronPreview", K::BoolAsFloat, &P::ApronPreview).Control("Preview", 0, Write).NotFilled(),
        Profiled("ApronSize", K::Float, &P::ApronSize).Range(0, 50),
        Profiled("ApronHeight", K::Float, &P::ApronHeight).Range(0, kLargestVolume),
        Profiled("ApronCoverageX", K::Float, &P::ApronCoverageX).Range(0, kLargestVolume),
        Profiled("ApronCoverageY", K::Float, &P::ApronCoverageY).Range(0, kLargestVolume),
        Profiled("ApronDistanceToObject", K::Float, &P::ApronDistanceToObject).Range(0, 100),
        Profiled("ApronInfillDistance", K::Float, &P::ApronInfillDistance).Range(0.1, 10),
    };
}

// ShrinkFast and ShrinkNice are two keys for the one field ShrinkQuality. A save with quality 1
// writes ShrinkFast 0 and ShrinkNice 1, and a load takes the quality from ShrinkNice alone, so the
// two keys cannot contradict each other. The NotStored options are neither saved nor loaded, and
// their ranges serve their controls.
std::vector<SettingOption> PrinterOptions() {
    return {
        Profiled("FilamentDiameter", K::Float, &P::FilamentDiameter).Range(0, 5),
        Profiled("FilamentDensity", K::Float, &P::FilamentDensity).Range(0.1, 20),
        Profiled("PrintAcceleration", K::Float, &P::PrintAcceleration).Range(1, 100000),
        Profiled("FirstLayerAtLayerHeight", K::BoolAsInt, &P::FirstLayerAtLayerHeight),
        Profiled("PerimeterCount", K::Int, &P::PerimeterCount).Range(0, 20),
        Profiled("SolidTopLayers", K::Int, &P::SolidTopLayers).Range(0, 50),
        Profiled("SolidBottomLayers", K::Int, &P::SolidBottomLayers).Range(0, 50),
        Profiled("RetractLength", K::Float, &P::RetractLength).Range(0, 20),
        Profiled("RetractSpeed", K::Float, &P::RetractSpeed).Range(1, 10000),
        Profiled("RetractMinTravel", K::Float, &P::RetractMinTravel).Range(0, 100),
        Profiled("FanLayer", K::Int, &P::FanLayer).Range(0, 100000),
        Profiled("FanSpeed", K::Int, &P::FanSpeed).Range(0, 255),
        // "N0 G1 *8" and the zero byte after it: the least a numbered command takes.
        Personal("m_iMaxLineLength", K::Int, &P::m_iMaxLineLength).Range(9, 1000000),
        Profiled("ShrinkFast", K::ShrinkFast, &P::ShrinkQuality).Control("Fast, can have errors (rarely)", 0, Redraw),
        Profiled("ShrinkNice", K::ShrinkNice, &P::ShrinkQuality)
            .Control("Much slower, perfekt, small details", 0, Redraw),
        // This run's only.
        Personal("DisplayBBox", K::NotStored, &P::DisplayBBox).Control("Display Bounding Box", 0, Redraw)
            .NotFilled(),
        Personal("LogLinesKept", K::NotStored, &P::LogLinesKept).Range(100, 100000)
            .Control("Keep only the last # lines:", 1, Write).NotFilled(),
        // The window bounds the layer slider by the G-code's layer count.
        Personal("GCodeDrawLayer", K::NotStored, &P::GCodeDrawLayer).Range(0, std::numeric_limits<int>::max())
            .Control("Layer", 1, Redraw).Tip(kDrawLayerTip),
        Personal("GCodeDrawOneLayer", K::NotStored, &P::GCodeDrawOneLayer).Control("One layer", 0, Redraw)
            .Tip(kOneLayerTip),
    };
}

std::vector<SettingOption> MakeOptions() {
    std::vector<SettingOption> options;
    // The order of this list is the order of the table, and with it the order in which a save goes
    // through the settings. The functions must share one signature, or the type of part could not
    // be deduced.
    for (auto part : {RaftOptions, TextOptions, CustomButtonOptions, MachineOptions, DisplayOptions,
                      RaftSwitchAndApronOptions, PrinterOptions}) {
        std::vector<SettingOption> more = part();
        options.insert(options.end(), more.begin(), more.end());
    }
    return options;
}

// A record fresh from its constructor: the defaults.
const ProcessController& Defaults() {
    // Constructed at the first call and shared from then on. It is a const object, so nothing may
    // write to it, not even by adding a missing list entry.
    static const ProcessController defaults;
    return defaults;
}

// Converting a double that does not fit an int is undefined in C++, so the limits are tested
// before the cast. 2.9 gives 2, -2.9 gives -2 and 1e12 gives the largest int.
int CutTowardZero(double value) {
    // Must be tested on its own: a NaN fails both comparisons below and would reach the cast.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

// Both ways of loading, the range checks and the list of read keys depend on this answer.
// ShrinkNice counts as read, since the shrink quality comes from it.
bool SettingOption::IsRead() const {
    return kind != SettingKind::FloatUnread && kind != SettingKind::ShrinkFast && kind != SettingKind::NotStored;
}

// Decided by the type of the member, not by the kind. Code that takes a std::string* out of Field
// relies on this being false first, as std::get throws when the variant holds another type.
bool SettingOption::IsNumber() const {
    return !std::holds_alternative<std::string P::*>(member) && !std::holds_alternative<ListEntry>(member);
}

// The control's own range goes first, then the setting's, then 0 to 1, which suits a flag.
// RaftRotation thus gives 0 to 360 and DisplayBBox 0 to 1.
ValueRange SettingOption::ControlRange() const {
    if (controlRange) return *controlRange;
    if (range) return *range;
    return ValueRange{0, 1};
}

// The result points into the record and is good only while the record lives; for a list entry,
// only until that list grows again. std::visit needs an overload for each alternative of
// SettingMember, so a new alternative must be added to Binder too.
SettingField SettingOption::Field(ProcessController& record) const {
    struct Binder {
        P& record;
        SettingField operator()(float P::*member) const { return &(record.*member); }
        SettingField operator()(int P::*member) const { return &(record.*member); }
        SettingField operator()(bool P::*member) const { return &(record.*member); }
        SettingField operator()(std::string P::*member) const { return &(record.*member); }
        // The member access binds tighter than .*, so this picks the vector first and then its
        // component. The axis is not checked here; the table passes 0 to 2.
        SettingField operator()(VectorAxis axis) const { return &(record.*axis.vector)[axis.axis]; }
        SettingField operator()(ListEntry entry) const {
            std::vector<std::string>& list = record.*entry.list;
            // A list too short for the entry grows to reach it: with 3 entries and index 7 it gets
            // 8, the new ones empty. Without this the address below would lie outside the list.
            if (list.size() <= static_cast<size_t>(entry.index)) list.resize(entry.index + 1);
            return &list[entry.index];
        }
    };
    return std::visit(Binder{record}, member);
}

double SettingOption::Number(const ProcessController& record) const {
    // Must come before Field, which could otherwise add a list entry to a record passed as const,
    // and the record of defaults really is const.
    if (!IsNumber()) return 0;
    // Field changes a record only to add a list entry, and lists hold no numbers.
    SettingField field = Field(const_cast<P&>(record));
    // The shrink keys go before the general int case, which would return the raw quality for both.
    // Quality 0 gives 1 for ShrinkFast and 0 for ShrinkNice.
    if (kind == SettingKind::ShrinkFast) return *std::get<int*>(field) == 0 ? 1 : 0;
    if (kind == SettingKind::ShrinkNice) return *std::get<int*>(field) == 1 ? 1 : 0;
    // get_if returns a pointer to the alternative, which is itself a pointer to the field, hence
    // the two stars.
    if (auto* value = std::get_if<float*>(&field)) return **value;
    if (auto* value = std::get_if<int*>(&field)) return **value;
    if (auto* value = std::get_if<bool*>(&field)) return **value ? 1 : 0;
    return 0;
}

// Stores the value without checking its range; a load fills the record first and
// RepairLoadedSettings corrects it afterwards. A text field matches none of the three cases and
// keeps its text.
void SettingOption::SetNumber(ProcessController& record, double value) const {
    SettingField field = Field(record);
    if (auto* target = std::get_if<float*>(&field)) **target = static_cast<float>(value);
    if (auto* target = std::get_if<int*>(&field)) **target = CutTowardZero(value);
    if (auto* target = std::get_if<bool*>(&field)) **target = value != 0;
}

// Unlike Field, this leaves a short list as it is: an entry beyond its end reads as empty text. A
// numeric option gives empty text as well.
std::string SettingOption::Text(const ProcessController& record) const {
    if (auto* entry = std::get_if<ListEntry>(&member)) {
        const std::vector<std::string>& list = record.*entry->list;
        return static_cast<size_t>(entry->index) < list.size() ? list[entry->index] : "";
    }
    if (auto* text = std::get_if<std::string P::*>(&member)) return record.**text;
    return "";
}

// Passing through Number gives the default in the same terms as a stored value, so ShrinkNice
// yields 0 or 1, which SetNumber can put back.
double SettingOption::DefaultNumber() const { return Number(Defaults()); }

std::string SettingOption::DefaultText() const { return Text(Defaults()); }

// Built at the first call, so code that runs during static initialisation can use it too. The
// vector is const and does not grow afterwards, which keeps pointers and references to its options
// valid.
const std::vector<SettingOption>& SettingOptions() {
    static const std::vector<SettingOption> options = MakeOptions();
    return options;
}

const SettingOption* FindSettingOption(const std::string& key) {
    static const std::map<std::string, const SettingOption*> byKey = [] {
        std::map<std::string, const SettingOption*> map;
        // The loop variable must be a reference: the address of a copy would be dangling after
        // each turn. If two lines of the table had the same key, the later one would be found.
        for (const SettingOption& option : SettingOptions()) map[option.key] = &option;
        return map;
    }();
    auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

// The reference stays valid as long as the table does, so a caller may keep it.
const SettingOption& SettingOptionOf(const std::string& key) {
    const SettingOption* option = FindSettingOption(key);
    // A key the code names that the table lacks: a programming error.
    if (!option) throw std::logic_error("no setting " + key + " in the table of settings");
    return *option;
}
