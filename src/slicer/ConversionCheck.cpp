#include "slicer/ConversionCheck.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>

#include "gcode/GCode.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "settings/SettingRanges.h"

namespace {

constexpr float kLargestVolume = 5000;
// A layer's middle must land above the project's bottom and below its top.
// Thinner than this, single-precision heights anywhere in the largest
// volume (a step of 0.0005 mm at 5000 mm) cannot tell the two apart.
constexpr double kThinnestPrintable = 0.001;

struct PlacedBox {
    Vector3f min{INFINITY, INFINITY, INFINITY};
    Vector3f max{-INFINITY, -INFINITY, -INFINITY};
    size_t facets = 0;

    void Widen(const Vector3f& p) {
        for (int axis = 0; axis < 3; ++axis) {
            min[axis] = std::min(min[axis], p[axis]);
            max[axis] = std::max(max[axis], p[axis]);
        }
    }
};

bool Finite(const Vector3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The commands whose position is written out (a speed change takes the
// position of the move before it).
bool Moves(GCodeKind kind) {
    return kind == RapidMove || kind == LinearMove || kind == LinearMove3D || kind == LayerChange;
}

// Every finite corner of every file, where the conversion puts it.
PlacedBox PlacedProject(const ProcessController& s, const RFO& rfo) {
    PlacedBox box;
    float raft = s.RaftEnable ? s.RaftSize : 0;
    for (size_t i = 0; i < rfo.Objects.size(); ++i)
        for (size_t j = 0; j < rfo.Objects[i].files.size(); ++j) {
            Matrix4f m = rfo.WorldTransform(static_cast<int>(i), static_cast<int>(j));
            m.m[12] += s.PrintMargin.x + raft;
            m.m[13] += s.PrintMargin.y + raft;
            for (const Triangle& t : rfo.Objects[i].files[j].model.triangles) {
                ++box.facets;
                for (const Vector3f* corner : {&t.A, &t.B, &t.C}) {
                    Vector3f p = m.transformPoint(*corner);
                    if (Finite(p)) box.Widen(p);
                }
            }
        }
    return box;
}

// How high the raft's layers reach above the print margin.
float RaftHeight(const ProcessController& s) {
    if (!s.RaftEnable) return 0;
    return s.LayerThickness * (std::max(0, s.RaftBaseLayerCount) * s.RaftBaseThickness +
                               std::max(0, s.RaftInterfaceLayerCount) * s.RaftInterfaceThickness);
}

std::string LengthText(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown + " mm";
}

// The message for one axis whose printed extent [low, high] leaves
// [0, limit], or nothing.
void CheckAxis(const char* axis, double low, double high, double limit, bool volumeGiven,
               std::vector<std::string>& reasons) {
    std::string volume =
        std::string(volumeGiven ? "the build volume's " : "the largest build volume's ") + axis + " 0 to " + LengthText(limit);
    if (low < 0)
        reasons.push_back(std::string("the project reaches ") + axis + " " + LengthText(low) + ", " +
                          LengthText(-low) + " outside " + volume);
    if (high > limit)
        reasons.push_back(std::string("the project reaches ") + axis + " " + LengthText(high) + ", " +
                          LengthText(high - limit) + " outside " + volume);
}

}  // namespace

std::vector<std::string> ReasonsNotToConvert(const ProcessController& s, const Project& project) {
    std::vector<std::string> reasons = SettingsOutOfRange(s);
    PlacedBox box = PlacedProject(s, project.rfo);
    if (box.facets == 0 || !(box.min.x <= box.max.x)) {
        reasons.push_back("the project has no facets to print");
        return reasons;
    }
    double height = double(box.max.z) - box.min.z;
    if (!(height > 0)) {
        reasons.push_back("the project has no height: its facets lie flat in one plane");
        return reasons;
    }
    if (height < kThinnestPrintable) {
        char shown[128];
        std::snprintf(shown, sizeof shown, "the project is only %g mm high: too thin for any layer (%g mm at least)",
                      height, kThinnestPrintable);
        reasons.push_back(shown);
        return reasons;
    }
    float raft = s.RaftEnable ? s.RaftSize : 0;
    // The raft reaches from the margin to the objects' far side plus its size.
    double lowX = s.RaftEnable ? box.min.x - raft : box.min.x, highX = box.max.x + raft;
    double lowY = s.RaftEnable ? box.min.y - raft : box.min.y, highY = box.max.y + raft;
    double top = double(s.PrintMargin.z) + RaftHeight(s) + height;
    const char* names[3] = {"X", "Y", "Z"};
    double lows[3] = {lowX, lowY, s.PrintMargin.z};
    double highs[3] = {highX, highY, top};
    for (int axis = 0; axis < 3; ++axis) {
        bool given = s.m_fVolume[axis] > 0;
        double limit = given ? s.m_fVolume[axis] : kLargestVolume;
        // A negative margin Z is the settings' own choice of the lowest height.
        double low = axis == 2 ? std::max(0.0, lows[axis]) : lows[axis];
        CheckAxis(names[axis], low, highs[axis], limit, given, reasons);
    }
    return reasons;
}

std::string FaultInCommands(const ProcessController& s, const GCode& gcode) {
    CommandCheck check(s);
    for (const GCodeCommand& c : gcode.Commands) {
        std::string fault = check.FaultIn(c);
        if (!fault.empty()) return fault;
    }
    return "";
}

CommandCheck::CommandCheck(const ProcessController& s)
    : lowest_(s.PrintMargin.z), previousZ_(-std::numeric_limits<float>::infinity()) {}

std::string CommandCheck::FaultIn(const GCodeCommand& c) {
    auto where = [this] { return "command " + std::to_string(checked_); };
    ++checked_;
    if (!std::isfinite(c.FeedRate) || !std::isfinite(c.Extrusion)) return where() + " holds a number that is not finite";
    if (!Moves(c.Kind)) return "";
    if (!Finite(c.Position)) return where() + " holds a number that is not finite";
    if (c.Position.z < lowest_) return where() + " goes below Z " + LengthText(lowest_);
    if (c.Position.z < previousZ_) return where() + " goes down from Z " + LengthText(previousZ_);
    previousZ_ = c.Position.z;
    return "";
}
