#include "settings/SettingRanges.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "xml/XmlAttribute.h"
#include "xml/XmlNode.h"

namespace {

using P = ProcessController;

SettingRange Float(const char* key, double lowest, double highest, float P::*member) {
    SettingRange range{key, lowest, highest};
    range.floatMember = member;
    return range;
}

SettingRange Int(const char* key, double lowest, double highest, int P::*member) {
    SettingRange range{key, lowest, highest};
    range.intMember = member;
    return range;
}

SettingRange Axis(const char* key, double lowest, double highest, Vector3f P::*member, int axis) {
    SettingRange range{key, lowest, highest};
    range.vectorMember = member;
    range.axis = axis;
    return range;
}

// The largest build volume the printer definition accepts, in mm.
constexpr double kLargestVolume = 5000;

std::vector<SettingRange> MakeRanges() {
    return {
        Float("RaftSize", 1, 50, &P::RaftSize),
        Int("RaftBaseLayerCount", 0, 5, &P::RaftBaseLayerCount),
        Float("RaftMaterialPrDistanceRatio", 0.1, 3, &P::RaftMaterialPrDistanceRatio),
        Float("RaftRotation", 0, 360, &P::RaftRotation),
        Float("RaftBaseDistance", 0.1, 10, &P::RaftBaseDistance),
        Float("RaftBaseThickness", 0.1, 3, &P::RaftBaseThickness),
        // Its slider reads as a ratio, but the value is a temperature in °C.
        Float("RaftBaseTemperature", 0, 400, &P::RaftBaseTemperature),
        Int("RaftInterfaceLayerCount", 0, 5, &P::RaftInterfaceLayerCount),
        Float("RaftInterfaceMaterialPrDistanceRatio", 0.1, 3, &P::RaftInterfaceMaterialPrDistanceRatio),
        Float("RaftRotationPrLayer", 0, 360, &P::RaftRotationPrLayer),
        Float("RaftInterfaceDistance", 0.1, 10, &P::RaftInterfaceDistance),
        Float("RaftInterfaceThickness", 0.1, 3, &P::RaftInterfaceThickness),
        Float("RaftInterfaceTemperature", 0, 400, &P::RaftInterfaceTemperature),
        Int("m_iSerialSpeed", 0, 10000000, &P::m_iSerialSpeed),
        // "N0 G1 *8" and the zero byte after it: the least a numbered command takes.
        Int("m_iMaxLineLength", 9, 1000000, &P::m_iMaxLineLength),
        Float("GCodeDrawStart", 0, 1, &P::GCodeDrawStart),
        Float("GCodeDrawEnd", 0, 1, &P::GCodeDrawEnd),
        Int("ShellCount", 1, 10, &P::ShellCount),
        Float("MinPrintSpeedXY", 0, 8000, &P::MinPrintSpeedXY),
        Float("MaxPrintSpeedXY", 0, 8000, &P::MaxPrintSpeedXY),
        Float("MinPrintSpeedZ", 1, 2500, &P::MinPrintSpeedZ),
        Float("MaxPrintSpeedZ", 0, 2500, &P::MaxPrintSpeedZ),
        Float("DistanceToReachFullSpeed", 0, 10, &P::DistanceToReachFullSpeed),
        Float("extrusionFactor", 0, 2, &P::extrusionFactor),
        Axis("m_fVolume.x", 0, kLargestVolume, &P::m_fVolume, 0),
        Axis("m_fVolume.y", 0, kLargestVolume, &P::m_fVolume, 1),
        Axis("m_fVolume.z", 0, kLargestVolume, &P::m_fVolume, 2),
        Axis("PrintMargin.x", 0, 100, &P::PrintMargin, 0),
        Axis("PrintMargin.y", 0, 100, &P::PrintMargin, 1),
        Axis("PrintMargin.z", -50, 100, &P::PrintMargin, 2),
        Float("ExtrudedMaterialWidth", 0, 10, &P::ExtrudedMaterialWidth),
        Float("LayerThickness", 0.1, 3, &P::LayerThickness),
        Float("InfillDistance", 0.1, 10, &P::InfillDistance),
        Float("InfillRotation", 0, 360, &P::InfillRotation),
        Float("InfillRotationPrLayer", 0, 360, &P::InfillRotationPrLayer),
        Float("CuttingPlaneValue", 0, 1, &P::CuttingPlaneValue),
        Float("PolygonVal", 0, 1, &P::PolygonVal),
        Float("PolygonSat", 0, 1, &P::PolygonSat),
        Float("PolygonHue", 0, 1, &P::PolygonHue),
        Float("WireframeVal", 0, 1, &P::WireframeVal),
        Float("WireframeSat", 0, 1, &P::WireframeSat),
        Float("WireframeHue", 0, 1, &P::WireframeHue),
        Float("NormalsSat", 0, 1, &P::NormalsSat),
        Float("NormalsVal", 0, 1, &P::NormalsVal),
        Float("NormalsHue", 0, 1, &P::NormalsHue),
        Float("EndpointsSat", 0, 1, &P::EndpointsSat),
        Float("EndpointsVal", 0, 1, &P::EndpointsVal),
        Float("EndpointsHue", 0, 1, &P::EndpointsHue),
        Float("GCodeExtrudeHue", 0, 1, &P::GCodeExtrudeHue),
        Float("GCodeExtrudeSat", 0, 1, &P::GCodeExtrudeSat),
        Float("GCodeExtrudeVal", 0, 1, &P::GCodeExtrudeVal),
        Float("GCodeMoveHue", 0, 1, &P::GCodeMoveHue),
        Float("GCodeMoveSat", 0, 1, &P::GCodeMoveSat),
        Float("GCodeMoveVal", 0, 1, &P::GCodeMoveVal),
        Float("Highlight", 0, 1, &P::Highlight),
        Float("NormalsLength", 1, 30, &P::NormalsLength),
        Float("EndPointSize", 1, 20, &P::EndPointSize),
        Float("TempUpdateSpeed", 0.1, 10, &P::TempUpdateSpeed),
        // The apron has no controls of its own: sizes within the largest
        // volume, distances like the raft's.
        Float("ApronSize", 0, 50, &P::ApronSize),
        Float("ApronHeight", 0, kLargestVolume, &P::ApronHeight),
        Float("ApronCoverageX", 0, kLargestVolume, &P::ApronCoverageX),
        Float("ApronCoverageY", 0, kLargestVolume, &P::ApronCoverageY),
        Float("ApronDistanceToObject", 0, 100, &P::ApronDistanceToObject),
        Float("ApronInfillDistance", 0.1, 10, &P::ApronInfillDistance),
        Float("FilamentDiameter", 0, 5, &P::FilamentDiameter),
        Int("PerimeterCount", 0, 20, &P::PerimeterCount),
        Int("SolidTopLayers", 0, 50, &P::SolidTopLayers),
        Int("SolidBottomLayers", 0, 50, &P::SolidBottomLayers),
        Float("RetractLength", 0, 20, &P::RetractLength),
        Float("RetractSpeed", 1, 10000, &P::RetractSpeed),
        Float("RetractMinTravel", 0, 100, &P::RetractMinTravel),
        Int("FanLayer", 0, 100000, &P::FanLayer),
        Int("FanSpeed", 0, 255, &P::FanSpeed),
    };
}

std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string RangeText(const SettingRange& range) {
    return Shown(range.lowest) + " to " + Shown(range.highest);
}

bool InRange(const SettingRange& range, double value) { return value >= range.lowest && value <= range.highest; }

}  // namespace

double SettingRange::Value(const ProcessController& settings) const {
    if (floatMember) return settings.*floatMember;
    if (intMember) return settings.*intMember;
    return (settings.*vectorMember)[axis];
}

void SettingRange::Set(ProcessController& settings, double value) const {
    if (floatMember)
        settings.*floatMember = static_cast<float>(value);
    else if (intMember)
        settings.*intMember = static_cast<int>(value);
    else
        (settings.*vectorMember)[axis] = static_cast<float>(value);
}

const std::vector<SettingRange>& SettingRanges() {
    static const std::vector<SettingRange> ranges = MakeRanges();
    return ranges;
}

bool ReadsAsNumber(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(start, &end);
    if (end == start) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    return *end == '\0' && std::isfinite(value);
}

std::vector<std::string> RepairLoadedSettings(ProcessController& settings, const XmlNode& element,
                                              const std::string& fileName) {
    std::vector<std::string> messages;
    ProcessController defaults;
    for (const SettingRange& range : SettingRanges()) {
        const XmlAttribute* attribute = element.FindAttribute(range.key);
        if (!attribute) continue;
        double value = 0;
        std::string prefix = fileName + ": " + range.key + " \"" + attribute->Text() + "\"";
        if (!ReadsAsNumber(attribute->Text(), value)) {
            range.Set(settings, range.Value(defaults));
            messages.push_back(prefix + " is not a number; using " + Shown(range.Value(defaults)) + " instead");
            continue;
        }
        double stored = range.Value(settings);
        if (InRange(range, stored)) continue;
        double replacement = stored < range.lowest ? range.lowest : range.highest;
        range.Set(settings, replacement);
        messages.push_back(prefix + " is outside " + RangeText(range) + "; using " + Shown(replacement) + " instead");
    }
    return messages;
}

std::vector<std::string> SettingsOutOfRange(const ProcessController& settings) {
    std::vector<std::string> messages;
    for (const SettingRange& range : SettingRanges()) {
        double value = range.Value(settings);
        if (!InRange(range, value))
            messages.push_back("the setting " + range.key + " is " + Shown(value) + ", outside " + RangeText(range));
    }
    return messages;
}
