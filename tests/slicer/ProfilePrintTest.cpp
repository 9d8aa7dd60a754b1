#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "LayerRaster.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/BlockSolid.h"
#include "support/MarlinReplay.h"
#include "support/MeshFactory.h"

// Whole conversions with the printer profiles, read back the way the firmware
// reads them and measured against the solids' exact cross-sections: the
// material of every layer, the cover of the top and bottom layers, the
// filament of every move, heating, the first layer's height, retraction and
// the fan.
namespace {

const double kPi = 3.14159265358979323846;

// The profiles' settings as the printer profiles hold them.
ProcessController MarlinPla175() {
    ProcessController s;
    s.LayerThickness = 0.2f;
    s.ExtrudedMaterialWidth = 0.45f;
    s.PerimeterCount = 2;
    s.SolidTopLayers = 3;
    s.SolidBottomLayers = 3;
    s.InfillDistance = 2.0354f;
    s.FilamentDiameter = 1.75f;
    s.FirstLayerAtLayerHeight = true;
    s.extrusionFactor = 1;
    s.UseIncrementalEcode = false;
    s.MinPrintSpeedXY = 1200;
    s.MaxPrintSpeedXY = 2700;
    s.RetractLength = 0.8f;
    s.RetractSpeed = 2100;
    s.RetractMinTravel = 1.5f;
    s.FanLayer = 2;
    s.FanSpeed = 255;
    s.GCodeStartText =
        "G21\nG90\nM83\nM140 S60\nM104 S200\nG28\nM190 S60\nM109 S200\nG92 E0";
    s.GCodeLayerText = "";
    s.GCodeEndText = "M104 S0\nM140 S0\nM107\nG91\nG1 Z5 F600\nG90\nG28 X0 Y0\nM84";
    return s;
}

ProcessController MarlinPla285() {
    ProcessController s = MarlinPla175();
    s.FilamentDiameter = 2.85f;
    return s;
}

ProcessController MarlinPetg175() {
    ProcessController s = MarlinPla175();
    s.GCodeStartText = "G21\nG90\nM83\nM140 S80\nM104 S235\nG28\nM190 S80\nM109 S235\nG92 E0";
    s.FanSpeed = 128;
    return s;
}

struct Profile {
    std::string name;
    std::function<ProcessController()> settings;
};

std::vector<Profile> Profiles() {
    return {{"MarlinPla175", MarlinPla175}, {"MarlinPla285", MarlinPla285}, {"MarlinPetg175", MarlinPetg175}};
}

struct Solid {
    std::string name;
    std::function<BlockSolid()> make;
};

std::vector<Solid> Solids() {
    return {
        {"Cube20",
         [] {
             BlockSolid b({0, 20}, {0, 20}, {0, 20});
             b.Set(0, 0, 0, 20, 20, 20);
             return b;
         }},
        // 30 x 30 x 15 outside, walls and floor 2 mm.
        {"Cup",
         [] {
             BlockSolid b({0, 2, 28, 30}, {0, 2, 28, 30}, {0, 2, 15});
             b.Set(0, 0, 0, 30, 30, 15);
             b.Set(2, 2, 2, 28, 28, 15, false);
             return b;
         }},
        // Two 12 x 12 x 6 blocks 10 mm apart.
        {"TwoIslands",
         [] {
             BlockSolid b({0, 12, 22, 34}, {0, 12}, {0, 6});
             b.Set(0, 0, 0, 12, 12, 6);
             b.Set(22, 0, 0, 34, 12, 6);
             return b;
         }},
        // A T: a 10 x 10 stem 10 high under a 30 x 10 bar 5 thick, 10 mm out on either side.
        {"OverhangT",
         [] {
             BlockSolid b({0, 10, 20, 30}, {0, 10}, {0, 10, 15});
             b.Set(10, 0, 0, 20, 10, 10);
             b.Set(0, 0, 10, 30, 10, 15);
             return b;
         }},
    };
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// A converted solid, the text read back, and the solid's layers cut exactly.
struct PrintedSolid {
    ProcessController settings;
    BlockSolid solid{{0, 1}, {0, 1}, {0, 1}};
    std::string text;
    std::vector<std::string> refusal;
    MarlinReplay replay;
    // Moves between the start text and the end text.
    int firstObjectLine = 0, lastObjectLine = 0;

    double h = 0, w = 0, spacing = 0, rate = 0, filamentArea = 0;
    int layers = 0;
    CellGrid grid;

    bool IsObjectMove(const ReplayedMove& m) const {
        return m.line >= firstObjectLine && m.line <= lastObjectLine;
    }
    double LayerZ(int layer) const { return settings.PrintMargin.z + (layer + 1) * h; }
    // The layer a height belongs to, or -1 when it is none of them.
    int LayerAt(double z) const {
        int layer = static_cast<int>(std::lround((z - settings.PrintMargin.z) / h)) - 1;
        if (layer < 0 || layer >= layers || std::fabs(z - LayerZ(layer)) > 1e-3) return -1;
        return layer;
    }
};

// The model's cross-sections, layer by layer: inside, within the perimeter
// band, and solid (within SolidTopLayers of a surface facing up or
// SolidBottomLayers of one facing down, the bed included).
class LayerRegions {
public:
    explicit LayerRegions(const PrintedSolid& p) : p_(p) {}

    const SectionCells& Section(int layer) {
        // Layers within one cell of the solid share their cross-section.
        const std::vector<float>& z = p_.solid.z;
        double height = (layer + 0.5) * p_.h + z.front();
        int cell = -1;
        if (layer >= 0 && layer < p_.layers && height < z.back())
            cell = static_cast<int>(std::upper_bound(z.begin(), z.end(), height) - z.begin()) - 1;
        auto found = sections_.find(cell);
        if (found != sections_.end()) return found->second;
        double band = p_.w / 2 + p_.settings.PerimeterCount * p_.spacing;
        double cutHeight = cell < 0 ? z.front() - 1 : (z[cell] + z[cell + 1]) / 2;
        return sections_
            .emplace(cell, CutCells(p_.solid, cutHeight, p_.settings.PrintMargin.x, p_.settings.PrintMargin.y,
                                    p_.grid, band))
            .first->second;
    }

    std::vector<char> Solid(int layer) {
        std::vector<char> solid = Section(layer).inside;
        std::vector<char> open(solid.size(), 0);
        for (int above = 1; above <= p_.settings.SolidTopLayers; ++above) Exposed(open, layer + above);
        for (int below = 1; below <= p_.settings.SolidBottomLayers; ++below) Exposed(open, layer - below);
        for (size_t c = 0; c < solid.size(); ++c) solid[c] = solid[c] && open[c];
        return solid;
    }

private:
    void Exposed(std::vector<char>& open, int layer) {
        const std::vector<char>& inside = Section(layer).inside;
        for (size_t c = 0; c < open.size(); ++c) open[c] = open[c] || !inside[c];
    }

    const PrintedSolid& p_;
    std::map<int, SectionCells> sections_;
};

std::shared_ptr<PrintedSolid> Print(const Profile& profile, const Solid& solid) {
    auto p = std::make_shared<PrintedSolid>();
    p->settings = profile.settings();
    p->solid = solid.make();
    ProcessController& s = p->settings;
    s.rfo.Objects.resize(1);
    s.rfo.Objects[0].files.resize(1);
    s.rfo.Objects[0].files[0].model = ModelOf(p->solid.Triangles());
    s.UpdateProjectBounds(nullptr);
    Converter converter;
    converter.ConvertToGCode(s, p->text, s.GCodeStartText, s.GCodeLayerText, s.GCodeEndText);
    p->refusal = converter.refusal;
    p->replay = ReplayMarlin(p->text);
    p->firstObjectLine = LineCount(s.GCodeStartText + "\n") + 1;
    p->lastObjectLine = p->replay.lines - LineCount(s.GCodeEndText + "\n");
    p->h = s.LayerThickness;
    p->w = s.ExtrudedMaterialWidth;
    p->spacing = p->w - p->h * (1 - kPi / 4);
    double beadArea = (p->w - p->h) * p->h + kPi * p->h * p->h / 4;
    p->filamentArea = kPi * s.FilamentDiameter * s.FilamentDiameter / 4;
    p->rate = beadArea / p->filamentArea * s.extrusionFactor;
    p->layers = static_cast<int>(std::lround((p->solid.z.back() - p->solid.z.front()) / p->h));
    p->grid = GridAround(p->solid, s.PrintMargin.x, s.PrintMargin.y, 1.0, 0.05);
    return p;
}

struct Case {
    Profile profile;
    Solid solid;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.profile.name << " " << c.solid.name; }

std::vector<Case> EveryCase() {
    std::vector<Case> all;
    for (const Profile& profile : Profiles())
        for (const Solid& solid : Solids()) all.push_back({profile, solid});
    return all;
}

// One conversion per case, shared by the checks.
const PrintedSolid& Printed(const Case& c) {
    static std::map<std::string, std::shared_ptr<PrintedSolid>> done;
    std::string key = c.profile.name + "/" + c.solid.name;
    auto found = done.find(key);
    if (found == done.end()) found = done.emplace(key, Print(c.profile, c.solid)).first;
    return *found->second;
}

class ProfilePrint : public testing::TestWithParam<Case> {
protected:
    const PrintedSolid& Converted() {
        const PrintedSolid& p = Printed(GetParam());
        EXPECT_TRUE(p.refusal.empty()) << (p.refusal.empty() ? "" : p.refusal.front());
        return p;
    }
};

// The moves that lay material in each layer; moves at heights that are no
// layer's are counted apart.
struct LayerMoves {
    std::vector<std::vector<const ReplayedMove*>> layers;
    int offLayer = 0;
    double offLayerZ = 0;
};

LayerMoves ExtrusionsByLayer(const PrintedSolid& p) {
    LayerMoves byLayer;
    byLayer.layers.resize(p.layers);
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m) || !m.extrudes) continue;
        int layer = m.start.z == m.end.z ? p.LayerAt(m.end.z) : -1;
        if (layer < 0) {
            ++byLayer.offLayer;
            byLayer.offLayerZ = m.end.z;
            continue;
        }
        byLayer.layers[layer].push_back(&m);
    }
    return byLayer;
}

struct Spread {
    int layers = 0;
    double low = 1e300, high = -1e300;
    int lowLayer = -1, highLayer = -1;
    void Add(double value, int layer) {
        ++layers;
        if (value < low) low = value, lowLayer = layer;
        if (value > high) high = value, highLayer = layer;
    }
    std::string Text() const {
        if (layers == 0) return "none";
        char text[160];
        std::snprintf(text, sizeof text, "%d layers, %.4f (layer %d) to %.4f (layer %d)", layers, low, lowLayer + 1,
                      high, highLayer + 1);
        return text;
    }
};

// The filament laid in each layer against the layer's volume: solid where the
// layer is solid or within the perimeter band (w/2 + PerimeterCount * s
// inside the outline), the rest at the infill's density s / InfillDistance.
TEST_P(ProfilePrint, EveryLayerHoldsItsVolume) {
    const PrintedSolid& p = Converted();
    LayerMoves byLayer = ExtrusionsByLayer(p);
    EXPECT_EQ(byLayer.offLayer, 0) << "extrusion at z " << byLayer.offLayerZ << ", which is no layer's height";
    LayerRegions regions(p);
    double density = p.spacing / p.settings.InfillDistance;
    Spread solidLayers, sparseLayers, mixedLayers;
    for (int layer = 0; layer < p.layers; ++layer) {
        const SectionCells& section = regions.Section(layer);
        std::vector<char> solid = regions.Solid(layer);
        double weight = 0, insideCells = 0, solidCells = 0;
        for (size_t c = 0; c < section.inside.size(); ++c) {
            if (!section.inside[c]) continue;
            ++insideCells;
            solidCells += solid[c];
            weight += section.band[c] || solid[c] ? 1 : density;
        }
        double expected = weight * p.grid.CellArea() * p.h;
        double laid = 0;
        for (const ReplayedMove* m : byLayer.layers[layer]) laid += m->e * p.filamentArea;
        double ratio = laid / expected;
        if (solidCells == insideCells)
            solidLayers.Add(ratio, layer);
        else if (solidCells == 0)
            sparseLayers.Add(ratio, layer);
        else
            mixedLayers.Add(ratio, layer);
        EXPECT_NEAR(ratio, 1, 0.1) << "layer " << layer + 1 << " at z " << p.LayerZ(layer) << ": laid " << laid
                                   << " mm3, expected " << expected << " mm3 (" << solidCells * p.grid.CellArea()
                                   << " of " << insideCells * p.grid.CellArea() << " mm2 solid)";
    }
    std::printf("[ volume   ] %s: laid / expected: solid %s; sparse %s; mixed %s\n",
                testing::UnitTest::GetInstance()->current_test_info()->name(), solidLayers.Text().c_str(),
                sparseLayers.Text().c_str(), mixedLayers.Text().c_str());
}

// The top and bottom layers' beads (width s) cover their solid region.
TEST_P(ProfilePrint, TopAndBottomLayersCoverTheirRegion) {
    const PrintedSolid& p = Converted();
    LayerMoves byLayer = ExtrusionsByLayer(p);
    LayerRegions regions(p);
    Spread cover;
    for (int layer = 0; layer < p.layers; ++layer) {
        std::vector<char> solid = regions.Solid(layer);
        double solidCells = std::count(solid.begin(), solid.end(), 1);
        if (solidCells == 0) continue;
        std::vector<char> beads(p.grid.Cells(), 0);
        for (const ReplayedMove* m : byLayer.layers[layer])
            MarkBead(p.grid, beads, m->start.x, m->start.y, m->end.x, m->end.y, p.spacing / 2);
        double covered = 0;
        for (size_t c = 0; c < solid.size(); ++c) covered += solid[c] && beads[c];
        double fraction = covered / solidCells;
        cover.Add(fraction, layer);
        EXPECT_GE(fraction, 0.95) << "layer " << layer + 1 << " at z " << p.LayerZ(layer) << ": "
                                  << (solidCells - covered) * p.grid.CellArea() << " of "
                                  << solidCells * p.grid.CellArea() << " mm2 of its solid region uncovered";
    }
    EXPECT_GE(cover.layers, p.settings.SolidTopLayers + p.settings.SolidBottomLayers);
    std::printf("[ cover    ] %s: %s\n", testing::UnitTest::GetInstance()->current_test_info()->name(),
                cover.Text().c_str());
}

// Half a unit in the sixth significant digit: how far a coordinate written
// with six significant digits lies at most from the value it stands for.
double WrittenRounding(double value) {
    if (value == 0) return 0;
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 5);
}

double EndRounding(const ReplayPoint& p) {
    return std::sqrt(WrittenRounding(p.x) * WrittenRounding(p.x) + WrittenRounding(p.y) * WrittenRounding(p.y) +
                     WrittenRounding(p.z) * WrittenRounding(p.z));
}

// Every move that lays material feeds its own path's length times the rate
// of a bead (bead area / filament area).
TEST_P(ProfilePrint, EveryMoveFeedsItsPathTimesTheRate) {
    const PrintedSolid& p = Converted();
    int checked = 0, wrong = 0;
    double worst = 0;
    const ReplayedMove* worstMove = nullptr;
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m) || !m.MovesInXY() || m.e == 0) continue;
        ++checked;
        double expected = m.PathLength() * p.rate;
        // The text's coordinates are rounded to six significant digits, so
        // the path read back differs from the one the program measured by up
        // to the two ends' rounding; the rate times that is allowed on top.
        double tolerance = 1e-4 + p.rate * (EndRounding(m.start) + EndRounding(m.end));
        double error = std::fabs(m.e - expected);
        if (error > worst) worst = error, worstMove = &m;
        if (error > tolerance && ++wrong <= 5)
            ADD_FAILURE() << "line " << m.line << ": E " << m.e << " for " << m.PathLength() << " mm, expected "
                          << expected << " (rate " << p.rate << ")";
    }
    EXPECT_EQ(wrong, 0) << "of " << checked;
    EXPECT_GT(checked, 0);
    std::printf("[ E error  ] %s: %d moves, largest |E - path x rate| %.3g mm%s\n",
                testing::UnitTest::GetInstance()->current_test_info()->name(), checked, worst,
                worstMove ? (" at line " + std::to_string(worstMove->line)).c_str() : "");
}

// The nozzle is hot and waited for before any material is laid, and the
// first layer lies one layer height above the bed.
TEST_P(ProfilePrint, HeatedBeforeExtrudingAndFirstLayerAtItsHeight) {
    const PrintedSolid& p = Converted();
    auto first = std::find_if(p.replay.moves.begin(), p.replay.moves.end(),
                              [](const ReplayedMove& m) { return m.extrudes; });
    ASSERT_NE(first, p.replay.moves.end()) << "nothing is extruded";
    EXPECT_GE(first->nozzleTarget, 170) << "line " << first->line;
    EXPECT_TRUE(first->nozzleWaited) << "line " << first->line << ": the nozzle was not waited for (M109)";
    double lowest = 1e300;
    for (const ReplayedMove& m : p.replay.moves)
        if (p.IsObjectMove(m) && m.extrudes) lowest = std::min(lowest, std::min(m.start.z, m.end.z));
    EXPECT_NEAR(lowest, p.settings.PrintMargin.z + p.h, 1e-6);
    EXPECT_GT(lowest, 0);
}

// Every retraction is undone by the same amount before the next extrusion,
// travels longer than RetractMinTravel go retracted, and nothing is left
// retracted when the end text begins.
TEST_P(ProfilePrint, RetractionsAreBalanced) {
    const PrintedSolid& p = Converted();
    double retracted = 0;
    int retractions = 0, longTravels = 0;
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m)) continue;
        if (m.retracts) {
            EXPECT_EQ(retracted, 0) << "line " << m.line << ": retracted again, by " << -m.e;
            retracted += -m.e;
            ++retractions;
            EXPECT_NEAR(-m.e, p.settings.RetractLength, 1e-5) << "line " << m.line;
        } else if (m.unretracts) {
            EXPECT_NEAR(m.e, retracted, 1e-5) << "line " << m.line << ": pushed back " << m.e << " of "
                                              << retracted << " retracted";
            retracted -= m.e;
        } else if (m.extrudes) {
            EXPECT_NEAR(retracted, 0, 1e-9) << "line " << m.line << ": extrudes " << retracted << " mm retracted";
        } else if (m.MovesInXY() && std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) > p.settings.RetractMinTravel) {
            ++longTravels;
            EXPECT_NEAR(retracted, p.settings.RetractLength, 1e-5)
                << "line " << m.line << ": a " << m.PathLength() << " mm travel";
        }
    }
    EXPECT_NEAR(retracted, 0, 1e-9) << "left retracted before the end text";
    if (p.settings.RetractLength > 0 && longTravels > 0) EXPECT_GT(retractions, 0);
    std::printf("[ retract  ] %s: %d retractions, %d travels over %g mm\n",
                testing::UnitTest::GetInstance()->current_test_info()->name(), retractions, longTravels,
                p.settings.RetractMinTravel);
}

// The fan is off on the layers below FanLayer and at FanSpeed from it on.
TEST_P(ProfilePrint, FanFromItsLayerOn) {
    const PrintedSolid& p = Converted();
    LayerMoves byLayer = ExtrusionsByLayer(p);
    for (int layer = 0; layer < p.layers; ++layer) {
        int expected = p.settings.FanLayer > 0 && layer + 1 >= p.settings.FanLayer ? p.settings.FanSpeed : 0;
        for (const ReplayedMove* m : byLayer.layers[layer])
            if (m->fanSpeed != expected) {
                ADD_FAILURE() << "layer " << layer + 1 << ", line " << m->line << ": fan " << m->fanSpeed
                              << ", expected " << expected;
                break;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ProfilePrint, testing::ValuesIn(EveryCase()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.param.profile.name + "_" + info.param.solid.name;
                         });

}  // namespace
