// The settings reader on arbitrary files: loading never changes the file
// and leaves a record the program can use, saving it twice writes the same
// bytes twice, and what was saved reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "FuzzCheck.h"
#include "TempFolder.h"
#include "settings/ProcessController.h"
#include "xml/XmlDocument.h"

namespace {

// Both loads below are given this same number, so a difference between the two records cannot come
// from the ports offered.
const int kHighestSerialPort = 3;
// Each of the two button lists must have exactly this size after a load, whatever the file said.
const size_t kCustomButtons = 20;

// A std::string can carry a zero byte, but anything that reads it through c_str() stops there and
// silently loses the rest.
void CheckText(const std::string& text, const char* what) {
    FUZZ_CHECK(text.find('\0') == std::string::npos, "%s holds a zero byte", what);
}

void CheckRecord(const ProcessController& settings) {
    const std::string& port = settings.m_sPortName;
    // The size test comes first so that port[3] exists. "COM7" passes, "COM 7" fails, and a name
    // of three characters is never indexed.
    FUZZ_CHECK(port.size() < 4 || port[3] != ' ', "port name \"%s\" kept its blank", port.c_str());
    CheckText(port, "m_sPortName");
    CheckText(settings.GCodeStartText, "GCodeStartText");
    CheckText(settings.GCodeLayerText, "GCodeLayerText");
    CheckText(settings.GCodeEndText, "GCodeEndText");
    CheckText(settings.Notes, "Notes");
    FUZZ_CHECK(settings.CustomButtonTexts.size() == kCustomButtons, "%zu button texts",
               settings.CustomButtonTexts.size());
    FUZZ_CHECK(settings.CustomButtonLabels.size() == kCustomButtons, "%zu button labels",
               settings.CustomButtonLabels.size());
    for (const std::string& text : settings.CustomButtonTexts) CheckText(text, "a button text");
    for (const std::string& label : settings.CustomButtonLabels) CheckText(label, "a button label");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Being static, the folder is made on the first call and shared by the later ones, so each
    // input overwrites the file of the one before.
    static TempFolder folder("settings");
    const std::string original(reinterpret_cast<const char*>(data), size);
    folder.Write("vexilo.xml", original);

    ProcessController settings;
    settings.settingsName = folder.File("vexilo");
    settings.LoadSettings(kHighestSerialPort);
    // This has to come before the first save, which writes to the same file.
    FUZZ_CHECK(folder.Read("vexilo.xml") == original, "loading changed the file");
    CheckRecord(settings);

    // A record that cannot be saved is an accepted outcome and ends the run. Once one save has
    // succeeded, though, the second one below must succeed too.
    if (!settings.SaveSettings()) return 0;
    const std::string saved = folder.Read("vexilo.xml");
    XmlDocument document = XmlDocument::Parse(saved);
    FUZZ_CHECK(document.Status() == XmlReadStatus::Ok, "the saved file does not read back whole");
    FUZZ_CHECK(document.Root()->FindChild("ProcessController") != nullptr, "the saved file has no settings element");
    FUZZ_CHECK(settings.SaveSettings(), "a second save failed");
    // For this to hold, saving must neither alter the record nor write anything that differs from
    // one save to the next.
    FUZZ_CHECK(folder.Read("vexilo.xml") == saved, "saving the same record again wrote other bytes");

    // Whole numbers are written exactly, so they come back as they were.
    ProcessController reloaded;
    reloaded.settingsName = settings.settingsName;
    reloaded.LoadSettings(kHighestSerialPort);
    // Pointers to members let one loop compare the same field in both records and name it in the
    // message.
    const std::pair<const char*, int ProcessController::*> wholeNumbers[] = {
        {"m_iSerialSpeed", &ProcessController::m_iSerialSpeed},
        {"m_iMaxLineLength", &ProcessController::m_iMaxLineLength},
        {"LogLinesKept", &ProcessController::LogLinesKept},
        {"RaftBaseLayerCount", &ProcessController::RaftBaseLayerCount},
        {"ShellCount", &ProcessController::ShellCount},
    };  // not ShrinkQuality: it is written as two flags, for the values 0 and 1
    for (const auto& [key, field] : wholeNumbers)
        FUZZ_CHECK(reloaded.*field == settings.*field, "%s saved as %d, read back as %d", key, settings.*field,
                   reloaded.*field);
    return 0;
}
