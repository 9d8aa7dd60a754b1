#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/ProcessController.h"

// The table of the settings: one option a setting, holding everything known
// about it besides its default, which is the field's initial value in
// ProcessController (a record fresh from its constructor gives it).  The
// table's order is the order a save writes the settings file in.
//
// Adding a setting: its field in ProcessController.h, one line of the table
// in SettingOptions.cpp, and, when it has a control, one call on its page
// (src/ui/pages).  Loading, saving, the range checks, the profiles, the
// control's label, range, step, tooltip and value, its writer and the
// copying into the window all follow from the table.

// How the settings file stores a setting.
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
    NotStored,    // neither written nor read: a control's value for this run
};

// One axis of a vector field, one entry of a list field.
struct VectorAxis {
    Vector3f ProcessController::*vector;
    int axis;
};
struct ListEntry {
    std::vector<std::string> ProcessController::*list;
    int index;
};
using SettingMember = std::variant<float ProcessController::*, int ProcessController::*, bool ProcessController::*,
                                   std::string ProcessController::*, VectorAxis, ListEntry>;
// The field of a setting in one record.
using SettingField = std::variant<float*, int*, bool*, std::string*>;

struct ValueRange {
    double lowest;
    double highest;
    bool Holds(double value) const { return value >= lowest && value <= highest; }
};

// What a change of the setting's control does.
enum class OnChange {
    Show,            // nothing to the setting: the control only shows it
    Write,           // writes the setting
    WriteAndRedraw,  // writes the setting, then redraws the view
};

struct SettingOption {
    std::string key;  // its attribute in the settings file
    SettingKind kind;
    SettingMember member;
    // Whether a printer profile holds it: the printer's definition, not the
    // window's look, the connection, the log or the user's own texts.
    bool inProfiles = false;
    // The values a numeric setting may take, checked where it is read.
    std::optional<ValueRange> range;
    // Its control, where it has one (label set): the control's range is
    // the setting's unless controlRange says otherwise; step 0 leaves the
    // value unquantised.
    const char* label = nullptr;
    double step = 0;
    const char* tooltip = nullptr;
    OnChange change = OnChange::Show;
    std::optional<ValueRange> controlRange;
    // Whether copying the settings into the window sets its control; a
    // control that is not filled is only written by its own callback.
    bool filled = true;

    bool IsRead() const;
    bool IsWritten() const { return kind != SettingKind::NotStored; }
    bool IsNumber() const;
    ValueRange ControlRange() const;

    SettingField Field(ProcessController& record) const;
    // A numeric setting as the settings file holds it: flags 0 or 1, the
    // shrink keys 1 when the quality is theirs.
    double Number(const ProcessController& record) const;
    // The value into the field: as float, as integer (cut toward zero) or
    // as flag (non-zero).
    void SetNumber(ProcessController& record, double value) const;
    std::string Text(const ProcessController& record) const;
    double DefaultNumber() const;
    std::string DefaultText() const;
};

const std::vector<SettingOption>& SettingOptions();
// The option of key; nullptr when there is none.
const SettingOption* FindSettingOption(const std::string& key);
// The option of key, which must be one of the table's (std::logic_error otherwise).
const SettingOption& SettingOptionOf(const std::string& key);
