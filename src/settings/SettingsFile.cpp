// The settings file: every stored field of the record is an attribute of the
// element "ProcessController" below the document's root.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "files/ReadableFile.h"
#include "settings/ProcessController.h"
#include "settings/Profiles.h"
#include "settings/SettingRanges.h"
#include "settings/SettingsFileKeys.h"
#include "xml/XmlDocument.h"

namespace {

// How a field is written and read back.
enum class SettingKind {
    Float,        // SetFloat / Float
    Int,          // SetInt / Int
    BoolAsInt,    // SetInt 0 or 1 / Int != 0
    BoolAsFloat,  // SetFloat 0 or 1 / Int (digits before the point) != 0
    Text,         // SetText / Text
    PortName,     // as Text, then the port rule
    ShellOnly,    // SetInt 0 or 1 / Float != 0
    ShellCount,   // SetInt / Float cut toward zero
    FloatUnread,  // SetFloat / not read
    ShrinkFast,   // SetInt 1 when ShrinkQuality is 0 / not read
    ShrinkNice,   // SetInt 1 when ShrinkQuality is 1 / Int into ShrinkQuality
};

using FieldRef = std::variant<float*, int*, bool*, std::string*>;

struct SettingField {
    std::string key;
    SettingKind kind;
    FieldRef field;
};

// Every stored field of the record, in the order the file is written.
std::vector<SettingField> SettingFields(ProcessController& p) {
    using K = SettingKind;
    std::vector<SettingField> f = {
        {"RaftSize", K::Float, &p.RaftSize},
        {"RaftBaseLayerCount", K::Int, &p.RaftBaseLayerCount},
        {"RaftMaterialPrDistanceRatio", K::Float, &p.RaftMaterialPrDistanceRatio},
        {"RaftRotation", K::Float, &p.RaftRotation},
        {"RaftBaseDistance", K::Float, &p.RaftBaseDistance},
        {"RaftBaseThickness", K::Float, &p.RaftBaseThickness},
        {"RaftBaseTemperature", K::Float, &p.RaftBaseTemperature},
        {"RaftInterfaceLayerCount", K::Int, &p.RaftInterfaceLayerCount},
        {"RaftInterfaceMaterialPrDistanceRatio", K::Float, &p.RaftInterfaceMaterialPrDistanceRatio},
        {"RaftRotationPrLayer", K::Float, &p.RaftRotationPrLayer},
        {"RaftInterfaceDistance", K::Float, &p.RaftInterfaceDistance},
        {"RaftInterfaceThickness", K::Float, &p.RaftInterfaceThickness},
        {"RaftInterfaceTemperature", K::Float, &p.RaftInterfaceTemperature},
        {"GCodeStartText", K::Text, &p.GCodeStartText},
        {"GCodeLayerText", K::Text, &p.GCodeLayerText},
        {"GCodeEndText", K::Text, &p.GCodeEndText},
        {"Notes", K::Text, &p.Notes},
        {"m_sPortName", K::PortName, &p.m_sPortName},
    };
    p.CustomButtonTexts.resize(20);
    p.CustomButtonLabels.resize(20);
    for (int i = 0; i < 20; ++i)
        f.push_back({"CustomButton" + std::to_string(i + 1) + "Text", K::Text, &p.CustomButtonTexts[i]});
    for (int i = 0; i < 20; ++i)
        f.push_back({"CustomButton" + std::to_string(i + 1) + "Label", K::Text, &p.CustomButtonLabels[i]});
    const std::vector<SettingField> rest = {
        {"m_iSerialSpeed", K::Int, &p.m_iSerialSpeed},
        {"GCodeDrawStart", K::Float, &p.GCodeDrawStart},
        {"GCodeDrawEnd", K::Float, &p.GCodeDrawEnd},
        {"ShellOnly", K::ShellOnly, &p.ShellOnly},
        {"ShellCount", K::ShellCount, &p.ShellCount},
        {"MinPrintSpeedXY", K::Float, &p.MinPrintSpeedXY},
        {"MaxPrintSpeedXY", K::Float, &p.MaxPrintSpeedXY},
        {"MinPrintSpeedZ", K::Float, &p.MinPrintSpeedZ},
        {"MaxPrintSpeedZ", K::Float, &p.MaxPrintSpeedZ},
        {"DistanceToReachFullSpeed", K::Float, &p.DistanceToReachFullSpeed},
        {"extrusionFactor", K::Float, &p.extrusionFactor},
        {"EnableAcceleration", K::BoolAsInt, &p.EnableAcceleration},
        {"UseIncrementalEcode", K::BoolAsInt, &p.UseIncrementalEcode},
        {"Use3DGcode", K::BoolAsInt, &p.Use3DGcode},
        {"FileLogginEnabled", K::BoolAsInt, &p.FileLogginEnabled},
        {"TempReadingEnabled", K::BoolAsInt, &p.TempReadingEnabled},
        {"ClearLogfilesWhenPrintStarts", K::BoolAsInt, &p.ClearLogfilesWhenPrintStarts},
        {"m_fVolume.x", K::Float, &p.m_fVolume.x},
        {"m_fVolume.y", K::Float, &p.m_fVolume.y},
        {"m_fVolume.z", K::Float, &p.m_fVolume.z},
        {"PrintMargin.x", K::Float, &p.PrintMargin.x},
        {"PrintMargin.y", K::Float, &p.PrintMargin.y},
        {"PrintMargin.z", K::Float, &p.PrintMargin.z},
        {"ExtrudedMaterialWidth", K::Float, &p.ExtrudedMaterialWidth},
        {"LayerThickness", K::Float, &p.LayerThickness},
        {"InfillDistance", K::Float, &p.InfillDistance},
        {"InfillRotation", K::Float, &p.InfillRotation},
        {"InfillRotationPrLayer", K::Float, &p.InfillRotationPrLayer},
        {"PolygonOpasity", K::FloatUnread, &p.PolygonOpasity},
        {"CuttingPlaneValue", K::Float, &p.CuttingPlaneValue},
        {"Examine", K::FloatUnread, &p.Examine},
        {"DisplayEndpoints", K::BoolAsInt, &p.DisplayEndpoints},
        {"DisplayNormals", K::BoolAsInt, &p.DisplayNormals},
        {"DisplayWireframe", K::BoolAsInt, &p.DisplayWireframe},
        {"DisplayWireframeShaded", K::BoolAsInt, &p.DisplayWireframeShaded},
        {"DisplayPolygons", K::BoolAsInt, &p.DisplayPolygons},
        {"DisplayAllLayers", K::BoolAsInt, &p.DisplayAllLayers},
        {"DisplayinFill", K::BoolAsInt, &p.DisplayinFill},
        {"DisplayDebuginFill", K::BoolAsInt, &p.DisplayDebuginFill},
        {"DisplayDebug", K::BoolAsInt, &p.DisplayDebug},
        {"DisplayCuttingPlane", K::BoolAsInt, &p.DisplayCuttingPlane},
        {"DrawVertexNumbers", K::BoolAsInt, &p.DrawVertexNumbers},
        {"DrawLineNumbers", K::BoolAsInt, &p.DrawLineNumbers},
        {"PolygonVal", K::Float, &p.PolygonVal},
        {"PolygonSat", K::Float, &p.PolygonSat},
        {"PolygonHue", K::Float, &p.PolygonHue},
        {"WireframeVal", K::Float, &p.WireframeVal},
        {"WireframeSat", K::Float, &p.WireframeSat},
        {"WireframeHue", K::Float, &p.WireframeHue},
        {"NormalsSat", K::Float, &p.NormalsSat},
        {"NormalsVal", K::Float, &p.NormalsVal},
        {"NormalsHue", K::Float, &p.NormalsHue},
        {"EndpointsSat", K::Float, &p.EndpointsSat},
        {"EndpointsVal", K::Float, &p.EndpointsVal},
        {"EndpointsHue", K::Float, &p.EndpointsHue},
        {"GCodeExtrudeHue", K::Float, &p.GCodeExtrudeHue},
        {"GCodeExtrudeSat", K::Float, &p.GCodeExtrudeSat},
        {"GCodeExtrudeVal", K::Float, &p.GCodeExtrudeVal},
        {"GCodeMoveHue", K::Float, &p.GCodeMoveHue},
        {"GCodeMoveSat", K::Float, &p.GCodeMoveSat},
        {"GCodeMoveVal", K::Float, &p.GCodeMoveVal},
        {"Highlight", K::Float, &p.Highlight},
        {"NormalsLength", K::Float, &p.NormalsLength},
        {"EndPointSize", K::Float, &p.EndPointSize},
        {"TempUpdateSpeed", K::Float, &p.TempUpdateSpeed},
        {"DisplayGCode", K::BoolAsFloat, &p.DisplayGCode},
        {"LuminanceShowsSpeed", K::BoolAsFloat, &p.LuminanceShowsSpeed},
        {"RaftEnable", K::BoolAsFloat, &p.RaftEnable},
        {"ApronEnable", K::BoolAsFloat, &p.ApronEnable},
        {"ApronPreview", K::BoolAsFloat, &p.ApronPreview},
        {"ApronSize", K::Float, &p.ApronSize},
        {"ApronHeight", K::Float, &p.ApronHeight},
        {"ApronCoverageX", K::Float, &p.ApronCoverageX},
        {"ApronCoverageY", K::Float, &p.ApronCoverageY},
        {"ApronDistanceToObject", K::Float, &p.ApronDistanceToObject},
        {"ApronInfillDistance", K::Float, &p.ApronInfillDistance},
        {"FilamentDiameter", K::Float, &p.FilamentDiameter},
        {"FirstLayerAtLayerHeight", K::BoolAsInt, &p.FirstLayerAtLayerHeight},
        {"PerimeterCount", K::Int, &p.PerimeterCount},
        {"SolidTopLayers", K::Int, &p.SolidTopLayers},
        {"SolidBottomLayers", K::Int, &p.SolidBottomLayers},
        {"RetractLength", K::Float, &p.RetractLength},
        {"RetractSpeed", K::Float, &p.RetractSpeed},
        {"RetractMinTravel", K::Float, &p.RetractMinTravel},
        {"FanLayer", K::Int, &p.FanLayer},
        {"FanSpeed", K::Int, &p.FanSpeed},
        {"m_iMaxLineLength", K::Int, &p.m_iMaxLineLength},
        {"ShrinkFast", K::ShrinkFast, &p.ShrinkQuality},
        {"ShrinkNice", K::ShrinkNice, &p.ShrinkQuality},
    };
    f.insert(f.end(), rest.begin(), rest.end());
    return f;
}

bool IsRead(SettingKind kind) { return kind != SettingKind::FloatUnread && kind != SettingKind::ShrinkFast; }

std::string ShortestText(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The default of a field as text, taken from a record fresh from its
// constructor; reading that text gives the default value back.
std::string DefaultText(const SettingField& field) {
    if (field.kind == SettingKind::PortName) return "COM ";
    struct Formatter {
        std::string operator()(float* value) const { return ShortestText(*value); }
        std::string operator()(int* value) const { return std::to_string(*value); }
        std::string operator()(bool* value) const { return *value ? "1" : "0"; }
        std::string operator()(std::string* value) const { return *value; }
    };
    return std::visit(Formatter{}, field.field);
}

// String values are taken up to their first zero byte, as through a cleared
// character buffer; they are not cut at any length.
std::string ReadString(const XmlAttribute& attribute) {
    std::string text = attribute.Text();
    size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// A port name whose fourth character is a space takes the number of the
// highest present port, or 5 when none is present.
std::string ApplyPortRule(std::string name, int highestSerialPort) {
    if (name.size() >= 4 && name[3] == ' ')
        name[3] = highestSerialPort >= 1 && highestSerialPort <= 9 ? static_cast<char>('0' + highestSerialPort) : '5';
    return name;
}

int CutTowardZero(float value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

void ReadField(const SettingField& field, const XmlAttribute& attribute, int highestSerialPort) {
    switch (field.kind) {
    case SettingKind::Float: *std::get<float*>(field.field) = attribute.Float(); break;
    case SettingKind::Int:
    case SettingKind::ShrinkNice: *std::get<int*>(field.field) = attribute.Int(); break;
    case SettingKind::BoolAsInt:
    case SettingKind::BoolAsFloat: *std::get<bool*>(field.field) = attribute.Int() != 0; break;
    case SettingKind::Text: *std::get<std::string*>(field.field) = ReadString(attribute); break;
    case SettingKind::PortName:
        *std::get<std::string*>(field.field) = ApplyPortRule(ReadString(attribute), highestSerialPort);
        break;
    case SettingKind::ShellOnly: *std::get<bool*>(field.field) = attribute.Float() != 0; break;
    case SettingKind::ShellCount: *std::get<int*>(field.field) = CutTowardZero(attribute.Float()); break;
    case SettingKind::FloatUnread:
    case SettingKind::ShrinkFast: break;
    }
}

void WriteField(const SettingField& field, XmlAttribute& attribute) {
    switch (field.kind) {
    case SettingKind::Float:
    case SettingKind::FloatUnread: attribute.SetFloat(*std::get<float*>(field.field)); break;
    case SettingKind::Int:
    case SettingKind::ShellCount: attribute.SetInt(*std::get<int*>(field.field)); break;
    case SettingKind::BoolAsInt:
    case SettingKind::ShellOnly: attribute.SetInt(*std::get<bool*>(field.field) ? 1 : 0); break;
    case SettingKind::BoolAsFloat: attribute.SetFloat(*std::get<bool*>(field.field) ? 1.0f : 0.0f); break;
    case SettingKind::Text:
    case SettingKind::PortName: attribute.SetText(*std::get<std::string*>(field.field)); break;
    case SettingKind::ShrinkFast: attribute.SetInt(*std::get<int*>(field.field) == 0 ? 1 : 0); break;
    case SettingKind::ShrinkNice: attribute.SetInt(*std::get<int*>(field.field) == 1 ? 1 : 0); break;
    }
}

const char* const kElementName = "ProcessController";

std::string NotSaved(const std::string& why) { return "Settings not saved: " + why; }

// Why the file already at path must not be replaced by a save: something
// other than a regular file, or a file that cannot be read (so that what it
// holds would be lost).  Empty when there is no file or it may be replaced.
std::string WhyExistingFileMustStay(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? "" : NotSaved(path + ": " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return NotSaved(path + ": is a folder");
    if (!S_ISREG(info.st_mode)) return NotSaved(path + ": is not a regular file");
    std::string unreadable = WhyCannotRead(path);
    if (!unreadable.empty()) return NotSaved(path + ": cannot be read (" + unreadable + "), so it is left as it is");
    return "";
}

// Why a save of the document read from path would lose part of the file.
std::string WhyDocumentMustNotBeSaved(const XmlDocument& document, const std::string& path) {
    const char* kept = ", so it is left as it is";
    switch (document.Status()) {
        case XmlReadStatus::Damaged: return NotSaved(document.ReadError().Message() + kept);
        case XmlReadStatus::NoMarkup: return NotSaved(path + ": holds no XML declaration or element" + kept);
        case XmlReadStatus::Unbalanced: return NotSaved(path + ": an element lacks its end tag" + kept);
        case XmlReadStatus::Ok: break;
    }
    if (!document.HasFileName()) return NotSaved(path + ": could not be read whole" + kept);
    if (!document.IsIntact()) return NotSaved(path + ": has no XML declaration" + kept);
    return "";
}

// Why the settings element of the document read from path cannot be
// applied; empty when it can.
std::string WhyCannotApply(const XmlDocument& document, const std::string& path) {
    switch (document.Status()) {
        case XmlReadStatus::Damaged: return document.ReadError().Message();
        case XmlReadStatus::NoMarkup: return path + ": holds no XML declaration or element";
        case XmlReadStatus::Unbalanced: return path + ": an element lacks its end tag";
        case XmlReadStatus::Ok: break;
    }
    if (!document.Root()->FindChild(kElementName))
        return path + ": holds no " + std::string(kElementName) + " element";
    return "";
}

// A setting given more than once is read from its first appearance, as
// it always was; a save writes there too, so the file keeps meaning what
// it meant.  Each such setting is told.
std::vector<std::string> DuplicatedSettings(const XmlNode& element, const std::string& path) {
    std::vector<std::string> messages;
    std::map<std::string, int> seen;
    for (int i = 0; i < element.AttributeCount(); ++i) ++seen[element.Attribute(i)->Name()];
    for (int i = 0; i < element.AttributeCount(); ++i) {
        std::string key = element.Attribute(i)->Name();
        int& count = seen[key];
        if (count < 2) continue;
        messages.push_back(path + ": " + key + " is given " + std::to_string(count) + " times; using the first, \"" +
                           element.FindAttribute(key)->Text() + "\"");
        count = 0;  // told once
    }
    return messages;
}

}  // namespace

std::vector<std::string> SettingsFileReadKeys() {
    ProcessController record;
    std::vector<std::string> keys;
    for (const SettingField& field : SettingFields(record))
        if (IsRead(field.kind)) keys.push_back(field.key);
    return keys;
}

bool ProcessController::LoadProfile(const std::string& name, int highestSerialPort) {
    std::string path = ProfilePath(name);
    if (path.empty()) {
        profileProblem = IsProfileName(name) ? "no printer profile " + name
                                             : "\"" + name + "\" is not a printer profile name";
        return false;
    }
    return ApplySettingsFile(path, highestSerialPort);
}

bool ProcessController::ApplySettingsFile(const std::string& path, int highestSerialPort) {
    profileProblem = WhyCannotRead(path);
    if (!profileProblem.empty()) {
        profileProblem = path + ": " + profileProblem;
        return false;
    }
    XmlDocument document = XmlDocument::Open(path);
    profileProblem = WhyCannotApply(document, path);
    if (!profileProblem.empty()) return false;
    const XmlNode& element = *document.Root()->FindChild(kElementName);
    for (const SettingField& field : SettingFields(*this)) {
        const XmlAttribute* attribute = element.FindAttribute(field.key);
        if (attribute && IsRead(field.kind)) ReadField(field, *attribute, highestSerialPort);
    }
    loadProblems = DuplicatedSettings(element, path);
    for (const std::string& problem : RepairLoadedSettings(*this, element, path)) loadProblems.push_back(problem);
    return true;
}

void ProcessController::LoadSettings(int highestSerialPort) {
    XmlDocument document = XmlDocument::Open(settingsName + ".xml");
    XmlNode* element = document.Root()->FindOrAddChild(kElementName);
    ProcessController defaults;
    std::vector<SettingField> defaultFields = SettingFields(defaults);
    std::vector<SettingField> fields = SettingFields(*this);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!IsRead(fields[i].kind)) continue;
        XmlAttribute* attribute = element->FindOrAddAttribute(fields[i].key, DefaultText(defaultFields[i]));
        ReadField(fields[i], *attribute, highestSerialPort);
    }
    loadProblems = DuplicatedSettings(*element, settingsName + ".xml");
    for (const std::string& problem : RepairLoadedSettings(*this, *element, settingsName + ".xml"))
        loadProblems.push_back(problem);
    // A damaged file is not read at all: every setting has its default.
    if (document.Status() == XmlReadStatus::Damaged)
        loadProblems.insert(loadProblems.begin(),
                            "Settings file damaged, defaults used: " + document.ReadError().Message());
}

bool ProcessController::SaveSettings(const WriteToDescriptor& write) {
    const std::string fileName = settingsName + ".xml";
    saveProblem = WhyExistingFileMustStay(fileName);
    if (!saveProblem.empty()) return false;
    XmlDocument document = XmlDocument::Open(fileName);
    saveProblem = WhyDocumentMustNotBeSaved(document, fileName);
    if (!saveProblem.empty()) return false;
    XmlNode* element = document.Root()->FindOrAddChild(kElementName);
    for (const SettingField& field : SettingFields(*this)) WriteField(field, *element->FindOrAddAttribute(field.key));
    // As XmlDocument::Save writes it, with the reason of a failure kept.
    document.Declaration().text = XmlDeclaration::Standard();
    std::string why;
    if (ReplaceFileContent(fileName, document.Render(), write, &why) == ReplaceResult::Replaced) return true;
    saveProblem = NotSaved(fileName + ": " + why);
    return false;
}
