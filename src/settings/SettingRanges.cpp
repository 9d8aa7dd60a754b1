/*
 * Holds numeric settings to the ranges of the table at two moments. RepairLoadedSettings runs once
 * the record has been filled from the file, looks at both the text and the stored value, and
 * corrects the record; SettingsOutOfRange only reports and changes nothing. Both pass over options
 * that have no range or are not read.
 */
#include "settings/SettingRanges.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "xml/XmlAttribute.h"
#include "xml/XmlNode.h"

namespace {

// A numeric setting's range is checked where the setting is read.
bool IsChecked(const SettingOption& option) { return option.range && option.IsRead(); }

std::string Shown(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string RangeText(const ValueRange& range) { return Shown(range.lowest) + " to " + Shown(range.highest); }

}  // namespace

bool ReadsAsNumber(const std::string& text, double& value) {
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    value = std::strtod(start, &end);
    if (end == start) return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n') ++end;
    // strtod also accepts "inf" and "nan" and turns "1e999" into infinity, so the result must be
    // finite as well. "12mm" fails at the m.
    return *end == '\0' && std::isfinite(value);
}

std::vector<std::string> RepairLoadedSettings(ProcessController& settings, const XmlNode& element,
                                              const std::string& fileName) {
    std::vector<std::string> messages;
    for (const SettingOption& option : SettingOptions()) {
        if (!IsChecked(option)) continue;
        const XmlAttribute* attribute = element.FindAttribute(option.key);
        if (!attribute) continue;
        double value = 0;
        std::string prefix = fileName + ": " + option.key + " \"" + attribute->Text() + "\"";
        if (!ReadsAsNumber(attribute->Text(), value)) {
            option.SetNumber(settings, option.DefaultNumber());
            messages.push_back(prefix + " is not a number; using " + Shown(option.DefaultNumber()) + " instead");
            continue;
        }
        const ValueRange& range = *option.range;
        // The stored value is tested, not the parsed one, since the field may hold it differently:
        // 0.1 as a float is slightly above 0.1 and so still meets a lowest value of 0.1.
        double stored = option.Number(settings);
        if (range.Holds(stored)) continue;
        // With a range of 0 to 360, -5 becomes 0 and 400 becomes 360.
        double replacement = stored < range.lowest ? range.lowest : range.highest;
        option.SetNumber(settings, replacement);
        messages.push_back(prefix + " is outside " + RangeText(range) + "; using " + Shown(replacement) + " instead");
    }
    return messages;
}

std::vector<std::string> SettingsOutOfRange(const ProcessController& settings) {
    std::vector<std::string> messages;
    for (const SettingOption& option : SettingOptions()) {
        if (!IsChecked(option)) continue;
        double value = option.Number(settings);
        if (!option.range->Holds(value))
            messages.push_back("the setting " + option.key + " is " + Shown(value) + ", outside " +
                               RangeText(*option.range));
    }
    return messages;
}
