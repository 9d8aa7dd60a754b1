// The settings file: every stored field of the record is an attribute of the
// element "ProcessController" below the document's root.
#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "files/ReadableFile.h"
#include "settings/ProcessController.h"
#include "settings/Profiles.h"
#include "settings/SettingOptions.h"
#include "settings/SettingRanges.h"
#include "settings/SettingsFileKeys.h"
#include "xml/XmlDocument.h"

namespace {

std::string ShortestText(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The default of a setting as text, taken from a record fresh from its
// constructor; reading that text gives the default value back.
std::string DefaultText(const SettingOption& option, ProcessController& defaults) {
    if (option.kind == SettingKind::PortName) return "COM ";
    struct Formatter {
        std::string operator()(float* value) const { return ShortestText(*value); }
        std::string operator()(int* value) const { return std::to_string(*value); }
        std::string operator()(bool* value) const { return *value ? "1" : "0"; }
        std::string operator()(std::string* value) const { return *value; }
    };
    return std::visit(Formatter{}, option.Field(defaults));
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

bool ReadAsFloat(SettingKind kind) {
    return kind == SettingKind::Float || kind == SettingKind::ShellOnly || kind == SettingKind::ShellCount;
}

bool WrittenAsFloat(SettingKind kind) {
    return kind == SettingKind::Float || kind == SettingKind::FloatUnread || kind == SettingKind::BoolAsFloat;
}

void ReadSetting(const SettingOption& option, ProcessController& record, const XmlAttribute& attribute,
                 int highestSerialPort) {
    if (option.kind == SettingKind::PortName)
        *std::get<std::string*>(option.Field(record)) = ApplyPortRule(ReadString(attribute), highestSerialPort);
    else if (!option.IsNumber())
        *std::get<std::string*>(option.Field(record)) = ReadString(attribute);
    else
        option.SetNumber(record, ReadAsFloat(option.kind) ? attribute.Float() : attribute.Int());
}

void WriteSetting(const SettingOption& option, const ProcessController& record, XmlAttribute& attribute) {
    if (!option.IsNumber())
        attribute.SetText(option.Text(record));
    else if (WrittenAsFloat(option.kind))
        attribute.SetFloat(static_cast<float>(option.Number(record)));
    else
        attribute.SetInt(static_cast<int>(option.Number(record)));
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
    std::vector<std::string> keys;
    for (const SettingOption& option : SettingOptions())
        if (option.IsRead()) keys.push_back(option.key);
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
    for (const SettingOption& option : SettingOptions()) {
        const XmlAttribute* attribute = element.FindAttribute(option.key);
        if (attribute && option.IsRead()) ReadSetting(option, *this, *attribute, highestSerialPort);
    }
    loadProblems = DuplicatedSettings(element, path);
    for (const std::string& problem : RepairLoadedSettings(*this, element, path)) loadProblems.push_back(problem);
    return true;
}

void ProcessController::LoadSettings(int highestSerialPort) {
    XmlDocument document = XmlDocument::Open(settingsName + ".xml");
    XmlNode* element = document.Root()->FindOrAddChild(kElementName);
    ProcessController defaults;
    for (const SettingOption& option : SettingOptions()) {
        if (!option.IsRead()) continue;
        XmlAttribute* attribute = element->FindOrAddAttribute(option.key, DefaultText(option, defaults));
        ReadSetting(option, *this, *attribute, highestSerialPort);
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
    for (const SettingOption& option : SettingOptions())
        if (option.IsWritten()) WriteSetting(option, *this, *element->FindOrAddAttribute(option.key));
    // As XmlDocument::Save writes it, with the reason of a failure kept.
    document.Declaration().text = XmlDeclaration::Standard();
    std::string why;
    if (ReplaceFileContent(fileName, document.Render(), write, &why) == ReplaceResult::Replaced) return true;
    saveProblem = NotSaved(fileName + ": " + why);
    return false;
}
