/*
 * Converts a block solid to G-code, replays the text and measures the moves against the solid's
 * exact shape. PrintSolid fills a PrintedSolid, which the other functions read without changing
 * it. The volume, cover and fan checks first sort the extruding object moves by layer; volume and
 * cover also compare them, cell by cell, with cross-sections cut from the solid. The rate, first
 * extrusion and retraction checks walk the moves in text order, since the retraction state depends
 * on what came before.
 */
#include "PrintChecks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "geometry/Project.h"
#include "slicer/Converter.h"
#include "support/MeshFactory.h"

namespace {

const double kPi = 3.14159265358979323846;

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The model's cross-sections, layer by layer: inside, how deep, and solid
// (within SolidTopLayers of a surface facing up or SolidBottomLayers of one
// facing down, the bed included).
class LayerRegions {
public:
    explicit LayerRegions(const PrintedSolid& p) : p_(p) {}

    // Returns a reference into the map. Map entries stay put when others are added, so a caller
    // may hold one section while Solid cuts more.
    const SectionCells& Section(int layer) {
        // Layers within one cell of the solid share their cross-section.
        const std::vector<float>& z = p_.solid.z;
        // The middle of the layer decides, so layer 5 at h = 0.2 is looked up 1.1 above the base.
        // With z = {0, 1, 3} that falls in cell 1.
        double height = (layer + 0.5) * p_.h + z.front();
        // -1 stands for any layer below the bed or above the top; they share one empty section.
        int cell = -1;
        if (layer >= 0 && layer < p_.layers && height < z.back())
            cell = static_cast<int>(std::upper_bound(z.begin(), z.end(), height) - z.begin()) - 1;
        auto found = sections_.find(cell);
        if (found != sections_.end()) return found->second;
        // Depths are cut off here, one spacing beyond the deeper of the two bands in
        // MeasureVolumes, so a capped depth still counts as outside both.
        double deepest = p_.w / 2 + (p_.settings.PerimeterCount + 1) * p_.spacing;
        // Cutting halfway between two z values keeps clear of the solid's horizontal faces, where
        // inside and outside are ambiguous. For cell -1 the cut goes 1 below the base and meets
        // nothing.
        double cutHeight = cell < 0 ? z.front() - 1 : (z[cell] + z[cell + 1]) / 2;
        return sections_
            .emplace(cell, CutCells(p_.solid, cutHeight, p_.settings.PrintMargin.x, p_.settings.PrintMargin.y,
                                    p_.grid, deepest))
            .first->second;
    }

    std::vector<char> Solid(int layer) {
        std::vector<char> solid = Section(layer).inside;
        std::vector<char> open(solid.size(), 0);
        // A cell is open if it is empty in at least one of the next layers. With two top layers
        // and the top at layer 9, layers 8 and 9 both reach the empty layer 10. A count of 0 opens
        // nothing on that side.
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

// The object moves that lay material, per layer.
struct LayerMoves {
    // The pointers lead into the replay's moves, so another Replay on the same print makes them
    // invalid.
    std::vector<std::vector<const ReplayedMove*>> layers;
    int offLayer = 0;
    double offLayerZ = 0;
};

LayerMoves ExtrusionsByLayer(const PrintedSolid& p) {
    LayerMoves byLayer;
    byLayer.layers.resize(p.layers);
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m) || !m.extrudes) continue;
        // An extruding move that changes height belongs to no layer, even if both its ends lie at
        // layer heights.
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

// Half a unit in the sixth significant digit: how far a coordinate written
// with six significant digits lies at most from the value it stands for.
double WrittenRounding(double value) {
    // Zero is written exactly, and log10 of it would be minus infinity.
    if (value == 0) return 0;
    // 123.456 has a floor(log10) of 2, so its last digit is 0.001 and the rounding at most 0.0005.
    return 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(value))) - 5);
}

// The three axes' errors combined as one distance, the farthest the written point can lie from the
// true one.
double EndRounding(const ReplayPoint& p) {
    return std::sqrt(WrittenRounding(p.x) * WrittenRounding(p.x) + WrittenRounding(p.y) * WrittenRounding(p.y) +
                     WrittenRounding(p.z) * WrittenRounding(p.z));
}

std::string LineText(int line, const std::string& what) {
    std::ostringstream text;
    text << "line " << line << ": " << what;
    return text.str();
}

}  // namespace

void PrintedSolid::Replay(const std::string& newText) {
    text = newText;
    replay = ReplayMarlin(text);
    firstObjectLine = LineCount(settings.GCodeStartText + "\n") + 1;
    lastObjectLine = replay.lines - LineCount(settings.GCodeEndText + "\n");
}

int PrintedSolid::LayerAt(double z) const {
    // Rounds to the nearest layer, then checks the distance. With no margin and h = 0.2, z = 0.4
    // gives layer 1; 0.45 rounds to the same layer but is 0.05 off and gives -1.
    int layer = static_cast<int>(std::lround((z - settings.PrintMargin.z) / h)) - 1;
    if (layer < 0 || layer >= layers || std::fabs(z - LayerZ(layer)) > 1e-3) return -1;
    return layer;
}

PrintedSolid PrintSolid(const ProcessController& settings, const BlockSolid& solid) {
    PrintedSolid p;
    p.settings = settings;
    p.solid = solid;
    // Refers to the copy inside the result, so the conversion and all later checks use the same
    // settings.
    const ProcessController& s = p.settings;
    Project project;
    project.rfo.Objects.resize(1);
    project.rfo.Objects[0].files.resize(1);
    project.rfo.Objects[0].files[0].model = ModelOf(p.solid.Triangles());
    project.UpdateProjectBounds();
    Converter converter;
    ConversionResult result = converter.ConvertToGCode(s, project, s.GCodeStartText, s.GCodeLayerText, s.GCodeEndText);
    // A refusal does not stop the function: whatever text came back is still replayed and the
    // sizes are filled in, so callers have to look at refusal themselves.
    p.refusal = result.refusal;
    p.Replay(result.text);
    p.h = s.LayerThickness;
    p.w = s.ExtrudedMaterialWidth;
    p.spacing = p.w - p.h * (1 - kPi / 4);
    double beadArea = (p.w - p.h) * p.h + kPi * p.h * p.h / 4;
    p.filamentArea = kPi * s.FilamentDiameter * s.FilamentDiameter / 4;
    // For w = 0.45, h = 0.2 and filament of 1.75 the bead area is 0.0814 and the filament area
    // 2.405, so each mm of path takes 0.0338 mm of filament before the factor.
    p.rate = beadArea / p.filamentArea * s.extrusionFactor;
    // Rounded, not truncated: 0.6 / 0.2 in doubles is just under 3 and would lose a layer.
    p.layers = static_cast<int>(std::lround((p.solid.z.back() - p.solid.z.front()) / p.h));
    p.grid = GridAround(p.solid, s.PrintMargin.x, s.PrintMargin.y, 1.0, 0.05);
    return p;
}

VolumeMeasure MeasureVolumes(const PrintedSolid& p) {
    VolumeMeasure measure;
    LayerMoves byLayer = ExtrusionsByLayer(p);
    measure.movesOffLayer = byLayer.offLayer;
    measure.offLayerZ = byLayer.offLayerZ;
    LayerRegions regions(p);
    double density = p.spacing / p.settings.InfillDistance;
    double deepBand = p.w / 2 + p.settings.PerimeterCount * p.spacing;
    // With two perimeters, w = 0.45 and s = 0.407 the deep band ends at 1.039 and this one at
    // 0.836, where the infill region begins.
    double band = deepBand - p.spacing / 2;
    double cellVolume = p.grid.CellArea() * p.h;
    for (int layer = 0; layer < p.layers; ++layer) {
        const SectionCells& section = regions.Section(layer);
        std::vector<char> solid = regions.Solid(layer);
        LayerVolume v;
        v.layer = layer;
        for (size_t c = 0; c < section.inside.size(); ++c) {
            if (!section.inside[c]) continue;
            v.area += p.grid.CellArea();
            v.solidArea += solid[c] * p.grid.CellArea();
            double inner = solid[c] ? 1 : density;
            // A cell in the band counts as full whatever lies above or below it; deeper cells are
            // full only in solid parts.
            v.expected += (section.depth[c] < band ? 1 : inner) * cellVolume;
            v.expectedDeepBand += (section.depth[c] < deepBand ? 1 : inner) * cellVolume;
        }
        // Filament length times filament area gives the volume, so the filament actually fed is
        // measured, not the path.
        for (const ReplayedMove* m : byLayer.layers[layer]) v.laid += m->e * p.filamentArea;
        measure.layers.push_back(v);
    }
    return measure;
}

std::vector<LayerCover> MeasureCover(const PrintedSolid& p) {
    std::vector<LayerCover> cover;
    LayerMoves byLayer = ExtrusionsByLayer(p);
    LayerRegions regions(p);
    for (int layer = 0; layer < p.layers; ++layer) {
        std::vector<char> solid = regions.Solid(layer);
        double solidCells = static_cast<double>(std::count(solid.begin(), solid.end(), 1));
        // Leaves such layers out of the result and keeps the fraction below from dividing by zero.
        if (solidCells == 0) continue;
        // A mask, not a sum: a cell under several beads counts once, so overlaps cannot make up
        // for gaps.
        std::vector<char> beads(p.grid.Cells(), 0);
        for (const ReplayedMove* m : byLayer.layers[layer])
            MarkBead(p.grid, beads, m->start.x, m->start.y, m->end.x, m->end.y, p.spacing / 2);
        double covered = 0;
        for (size_t c = 0; c < solid.size(); ++c) covered += solid[c] && beads[c];
        cover.push_back({layer, covered / solidCells, solidCells * p.grid.CellArea(),
                         (solidCells - covered) * p.grid.CellArea()});
    }
    return cover;
}

RateCheck CheckRates(const PrintedSolid& p) {
    RateCheck check;
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m) || !m.MovesInXY() || m.e == 0) continue;
        ++check.checked;
        double expected = m.PathLength() * p.rate;
        // The text's coordinates are rounded to six significant digits, so
        // the path read back differs from the one the program measured by up
        // to the two ends' rounding; the rate times that is allowed on top.
        double tolerance = 1e-4 + p.rate * (EndRounding(m.start) + EndRounding(m.end));
        double error = std::fabs(m.e - expected);
        // The worst error is kept before the tolerance is applied, so it is reported even when all
        // moves pass.
        if (error > check.worst) {
            check.worst = error;
            check.worstLine = m.line;
        }
        if (error <= tolerance) continue;
        ++check.wrong;
        if (check.faults.size() < 5) {
            std::ostringstream fault;
            fault << "E " << m.e << " for " << m.PathLength() << " mm, expected " << expected << " (rate " << p.rate
                  << ")";
            check.faults.push_back(LineText(m.line, fault.str()));
        }
    }
    return check;
}

FirstExtrusion CheckFirstExtrusion(const PrintedSolid& p) {
    FirstExtrusion first;
    // Searches the whole text, so a priming line in the start text counts as the first extrusion,
    // while the lowest height below looks at object moves alone.
    auto m = std::find_if(p.replay.moves.begin(), p.replay.moves.end(),
                          [](const ReplayedMove& move) { return move.extrudes; });
    if (m == p.replay.moves.end()) return first;
    first.found = true;
    first.line = m->line;
    first.nozzleTarget = m->nozzleTarget;
    first.nozzleWaited = m->nozzleWaited;
    // Stays at this huge value if no object move extrudes.
    first.lowestObjectZ = 1e300;
    for (const ReplayedMove& move : p.replay.moves)
        if (p.IsObjectMove(move) && move.extrudes)
            first.lowestObjectZ = std::min(first.lowestObjectZ, std::min(move.start.z, move.end.z));
    return first;
}

RetractionCheck CheckRetractions(const PrintedSolid& p) {
    RetractionCheck check;
    // Filament currently pulled back, carried from move to move; each branch below compares with
    // it before changing it.
    double retracted = 0;
    auto fault = [&](const ReplayedMove& m, const std::string& what) {
        // The list stops at five entries: a sixth fault replaces the fifth with "and more".
        if (check.faults.size() < 5) check.faults.push_back(LineText(m.line, what));
        else check.faults.back() = "and more";
    };
    for (const ReplayedMove& m : p.replay.moves) {
        if (!p.IsObjectMove(m)) continue;
        if (m.retracts) {
            ++check.retractions;
            if (retracted > 0) fault(m, "retracts again, with " + std::to_string(retracted) + " mm retracted");
            if (std::fabs(-m.e - p.settings.RetractLength) > 1e-5)
                fault(m, "retracts " + std::to_string(-m.e) + " mm");
            retracted += -m.e;
        } else if (m.unretracts) {
            if (std::fabs(m.e - retracted) > 1e-5)
                fault(m, "pushes " + std::to_string(m.e) + " mm back of " + std::to_string(retracted) + " retracted");
            // Takes off what was really pushed, so 0.8 back of 1 is a fault here and leaves 0.2
            // that the next extrusion reports too.
            retracted -= m.e;
        } else if (m.extrudes) {
            if (std::fabs(retracted) > 1e-9) fault(m, "extrudes with " + std::to_string(retracted) + " mm retracted");
        } else if (m.MovesInXY() &&
                   std::hypot(m.end.x - m.start.x, m.end.y - m.start.y) > p.settings.RetractMinTravel) {
            // The length is taken in X and Y alone, so a pure lift is no travel, and one of
            // exactly RetractMinTravel may go without retraction.
            ++check.longTravels;
            if (std::fabs(retracted - p.settings.RetractLength) > 1e-5)
                fault(m, "travels " + std::to_string(m.PathLength()) + " mm with " + std::to_string(retracted) +
                             " mm retracted");
        }
    }
    check.leftRetracted = retracted;
    return check;
}

std::vector<std::string> CheckFan(const PrintedSolid& p) {
    std::vector<std::string> faults;
    LayerMoves byLayer = ExtrusionsByLayer(p);
    for (int layer = 0; layer < p.layers; ++layer) {
        // FanLayer counts from 1 while layer counts from 0: a value of 2 leaves layer 0 off and
        // starts the fan at layer 1. Zero or less keeps it off throughout.
        int expected = p.settings.FanLayer > 0 && layer + 1 >= p.settings.FanLayer ? p.settings.FanSpeed : 0;
        for (const ReplayedMove* m : byLayer.layers[layer])
            if (m->fanSpeed != expected) {
                faults.push_back(LineText(m->line, "layer " + std::to_string(layer + 1) + ", fan " +
                                                       std::to_string(m->fanSpeed) + " instead of " +
                                                       std::to_string(expected)));
                // One fault per layer is enough; a wrong fan speed would otherwise be listed for
                // each of its moves.
                break;
            }
    }
    return faults;
}
