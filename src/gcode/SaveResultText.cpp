/*
 * Writes the G-code text to the named file and turns the outcome into a return value and, on
 * failure, an alert. Alerts may be null: a failure then shows only in the false that is returned.
 */
#include "gcode/GCode.h"
#include "ports/Alerts.h"
#include "ports/GCodeText.h"

bool SaveResultText(const std::string& fileName, const GCodeText& text, Alerts* alerts,
                    const WriteToDescriptor& write) {
    ReplaceResult result = ReplaceFileContent(fileName, text.Text(), write);
    const char* message = nullptr;
    if (result == ReplaceResult::CannotCreate) message = "Error saving GCode file, error creating file.";
    if (result == ReplaceResult::WriteFailed) message = "Error saving GCode file, while writing file, is the disk full?.";
    if (message && alerts) alerts->Alert(message);
    return result == ReplaceResult::Replaced;
}
