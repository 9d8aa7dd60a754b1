#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LayerRaster.h"
#include "SectionFit.h"
#include "geometry/Matrix4f.h"
#include "geometry/Project.h"
#include "settings/ProcessController.h"
#include "slicer/Converter.h"
#include "support/BlockSolid.h"
#include "support/MeshFactory.h"
#include "support/SliceAudit.h"
#include "support/SolidFactory.h"

// Solids whose layers are easy to lose: cuts through rows of vertices and
// along faces, parts thinner than a layer or narrower than the shell, open
// and badly wound meshes.  Each is converted whole and every layer is held
// against the solid twice: by the audit, which cuts the placed facets itself,
// and by the solid's own description of its inside, sampled on a grid of
// cells at the layer's cut height and compared with the beads the layer lays.
namespace {

// A face lying in the cutting plane belongs to the layer below it, as
// PrusaSlicer takes it: a model whose top is at a cut height prints that
// layer, and a slab's top at a cut height prints the slab.
constexpr double kJustBelow = 1e-4;
constexpr double kCell = 0.05;

struct KnownSolid {
    std::string name;
    std::function<std::vector<Triangle>()> make;  // the mesh that is converted
    // The closed solid the mesh stands for, which the audit cuts; none: the mesh itself.
    std::function<std::vector<Triangle>()> intact;
    // Whether model point (x, y, z) lies in the solid.
    std::function<bool(double, double, double)> inside;
    // Its layers print what the intact solid's do.
    bool printsAsIntact = false;
    // Gaps in the mesh may span a corner of a section, where closing the
    // open chain by a straight segment cuts the corner off.
    bool gapsSpanCorners = false;
};

bool InBox(double x, double y, double z, double x0, double y0, double z0, double x1, double y1, double z1) {
    return x >= x0 && x < x1 && y >= y0 && y < y1 && z >= z0 && z < z1;
}

// Inside the regular polygon of MakeCylinder (corners on the circle, the first at angle 0).
bool InPolygonOnCircle(double x, double y, double cx, double cy, double radius, int segments) {
    const double kPi = 3.14159265358979323846, sector = 2 * kPi / segments;
    double dx = x - cx, dy = y - cy;
    double angle = std::atan2(dy, dx);
    if (angle < 0) angle += 2 * kPi;
    double within = std::fmod(angle, sector);
    return std::hypot(dx, dy) < radius * std::cos(sector / 2) / std::cos(within - sector / 2);
}

std::vector<Triangle> Joined(std::vector<Triangle> a, const std::vector<Triangle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

BlockSolid SlabWithColumn() {
    // union() { cube([30, 30, 3]); translate([10, 10, 0]) cube([10, 10, 10]); }
    BlockSolid b({0, 10, 20, 30}, {0, 10, 20, 30}, {0, 3, 10});
    b.Set(0, 0, 0, 30, 30, 3);
    b.Set(10, 10, 3, 20, 20, 10);
    return b;
}

BlockSolid FlatSquare(float height) {
    BlockSolid b({0, 15}, {0, 15}, {0, height});
    b.Set(0, 0, 0, 15, 15, height);
    return b;
}

BlockSolid ThinTray() {
    // 20 x 20 x 6, walls 0.6 thick on a floor 1.2 thick.
    BlockSolid b({0, 0.6f, 19.4f, 20}, {0, 0.6f, 19.4f, 20}, {0, 1.2f, 6});
    b.Set(0, 0, 0, 20, 20, 6);
    b.Set(0.6f, 0.6f, 1.2f, 19.4f, 19.4f, 6, false);
    return b;
}

KnownSolid FromBlocks(const std::string& name, const BlockSolid& solid) {
    return {name, [solid] { return solid.Triangles(); }, nullptr,
            [solid](double x, double y, double z) { return solid.Inside(x, y, z); }};
}

// Pins of 0.5, 0.7, 1.0 and 1.4 mm standing 2.8 mm high on a 24 x 6 x 1.2 base.
const float kPinDiameters[] = {0.5f, 0.7f, 1.0f, 1.4f};
const int kPinSegments = 16;

std::vector<Triangle> PinsOnABase() {
    std::vector<Triangle> all = MakeBox({0, 0, 0}, {24, 6, 1.2f});
    for (int i = 0; i < 4; ++i) all = Joined(all, MakeCylinder(3 + 6 * i, 3, kPinDiameters[i] / 2, 1.2f, 4, kPinSegments));
    return all;
}

bool InsidePins(double x, double y, double z) {
    if (InBox(x, y, z, 0, 0, 0, 24, 6, 1.2)) return true;
    if (z < 1.2 || z >= 4) return false;
    for (int i = 0; i < 4; ++i)
        if (InPolygonOnCircle(x, y, 3 + 6 * i, 3, kPinDiameters[i] / 2, kPinSegments)) return true;
    return false;
}

std::vector<Triangle> WithoutSide(std::vector<Triangle> mesh, const Vector3f& facing) {
    std::vector<Triangle> kept;
    for (const Triangle& t : mesh)
        if (Dot(t.Normal, facing) < 0.99f) kept.push_back(t);
    return kept;
}

std::vector<Triangle> Cube12() { return MakeBox({0, 0, 0}, {12, 12, 12}); }
// Divided every 0.8 mm: no cut of 0.4 or 0.2 mm layers meets a row of its vertices.
std::vector<Triangle> DividedCube12() { return MakeDividedBox({0, 0, 0}, {12, 12, 12}, 15); }
bool InsideCube12(double x, double y, double z) { return InBox(x, y, z, 0, 0, 0, 12, 12, 12); }

// The divided cube and, beside it, a tube: an outline with a hole.
std::vector<Triangle> CubeAndTube() { return Joined(DividedCube12(), MakeTube(27, 6, 6, 3, 4.8f, 48)); }
bool InsideCubeOrTube(double x, double y, double z) {
    bool inTube = z >= 0 && z < 4.8 && InPolygonOnCircle(x, y, 27, 6, 6, 48) && !InPolygonOnCircle(x, y, 27, 6, 3, 48);
    return inTube || InsideCube12(x, y, z);
}

std::vector<KnownSolid> Solids() {
    MeshDamage twoPercentGone{0.02, 0, 0, 0, 18};
    MeshDamage tenPercentFlipped{0, 0.1, 0, 0, 18};
    return {
        // rotate([90, 0, 0]) linear_extrude(20) polygon([[0, 0], [40, 0], [40, 3], [0, 9.5]]), moved to y >= 0:
        // the 0.4 mm layer at 3.0 cuts through the row of vertices at the knee.
        {"Wedge", [] { return MakeExtrudedAlongY({{0, 0}, {40, 0}, {40, 3}, {0, 9.5f}}, 0, 20); }, nullptr,
         [](double x, double y, double z) {
             return x >= 0 && x < 40 && y >= 0 && y < 20 && z >= 0 && z < 9.5 - 6.5 * x / 40;
         }},
        // The slab's top at 3.0 is a cut height of 0.4 mm layers.
        FromBlocks("SlabWithColumn", SlabWithColumn()),
        // Thinner than a 0.4 mm layer, its top at the only cut.
        FromBlocks("ThinCube02", FlatSquare(0.2f)),
        // Its top at the second cut of 0.4 mm layers.
        FromBlocks("ThinCube06", FlatSquare(0.6f)),
        // Walls narrower than the default shell inset (2 x 0.35) but wider than half a line.
        FromBlocks("ThinTray", ThinTray()),
        {"Pins", PinsOnABase, nullptr, InsidePins},
        // Its one gap is a whole side: closing it by a straight segment gives the side.
        {"CubeWithoutASide", [] { return WithoutSide(Cube12(), {1, 0, 0}); }, Cube12, InsideCube12},
        // 2 % of its facets gone, at random with a fixed seed: gaps anywhere, corners included.
        {"CubeWithoutTwoPercent", [=] { return DamageMesh(DividedCube12(), twoPercentGone); }, DividedCube12,
         InsideCube12, false, true},
        // A tenth of the facets turned inside out (corners in the other turn, normal reversed),
        // on a cube and on a tube, whose hole's outline must stay a hole.
        {"FlippedFacets", [=] { return DamageMesh(CubeAndTube(), tenPercentFlipped); }, CubeAndTube, InsideCubeOrTube,
         true},
    };
}

struct Setup {
    std::string name;
    std::string profile;  // empty: the built-in defaults
};

std::vector<Setup> Setups() { return {{"Defaults", ""}, {"MarlinPla175", "marlin-pla-1.75"}}; }

struct Case {
    KnownSolid solid;
    Setup setup;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.solid.name << " " << c.setup.name; }

std::vector<Case> EveryCase() {
    std::vector<Case> all;
    for (const KnownSolid& solid : Solids())
        for (const Setup& setup : Setups()) all.push_back({solid, setup});
    return all;
}

struct Conversion {
    ProcessController settings;
    Project project;
    ConversionResult result;
};

Conversion Convert(const Setup& setup, const std::vector<Triangle>& triangles) {
    Conversion c;
    if (!setup.profile.empty()) {
        EXPECT_TRUE(c.settings.LoadProfile(setup.profile)) << setup.profile;
        EXPECT_FALSE(c.settings.RaftEnable) << "the layers are measured without a raft";
        // The audit reads layers printed at their bottoms; printing each at
        // its top moves it, and changes nothing of what it holds.
        c.settings.FirstLayerAtLayerHeight = false;
    }
    c.project.rfo.Objects.resize(1);
    c.project.rfo.Objects[0].files.resize(1);
    c.project.rfo.Objects[0].files[0].model = ModelOf(triangles);
    c.project.UpdateProjectBounds();
    Converter converter;
    c.result = converter.ConvertToGCode(c.settings, c.project, "", "", "");
    return c;
}

struct Bead {
    double ax, ay, bx, by;
};

// The extruding moves by their height, read as the audit reads them: a
// linear move whose E rises, or a switched-extruder move while it runs.
std::map<float, std::vector<Bead>> BeadsByHeight(const Conversion& converted) {
    const ProcessController& s = converted.settings;
    std::map<float, std::vector<Bead>> byHeight;
    Vector3f position;
    double e = 0;
    bool extruderOn = false;
    for (const GCodeCommand& c : converted.result.gcode.Commands) {
        if (c.Kind == ExtruderOn || c.Kind == ExtruderOff) extruderOn = c.Kind == ExtruderOn;
        if (c.Kind != LinearMove && c.Kind != LinearMove3D && c.Kind != RapidMove) continue;
        bool raisesE = s.UseIncrementalEcode ? c.Extrusion > e : c.Extrusion > 0;
        if ((c.Kind == LinearMove && raisesE) || (c.Kind == LinearMove3D && extruderOn))
            byHeight[c.Position.z].push_back({position.x, position.y, c.Position.x, c.Position.y});
        position = c.Position;
        e = c.Extrusion;
    }
    return byHeight;
}

// Where the model's point (0, 0) lies on the bed.
Vector2f Placement(const ProcessController& s, const RFO& rfo) {
    Matrix4f m = rfo.WorldTransform(0, 0);
    return {m.m[12] + s.PrintMargin.x, m.m[13] + s.PrintMargin.y};
}

CellGrid GridOver(const STLModel& model, const Vector2f& at) {
    const double margin = 1.5;
    CellGrid grid;
    grid.cell = kCell;
    grid.x0 = model.Min.x + at.x - margin;
    grid.y0 = model.Min.y + at.y - margin;
    grid.nx = static_cast<int>(std::ceil((model.Max.x - model.Min.x + 2 * margin) / kCell));
    grid.ny = static_cast<int>(std::ceil((model.Max.y - model.Min.y + 2 * margin) / kCell));
    return grid;
}

std::vector<char> PrintedCells(const CellGrid& grid, const std::vector<Bead>& beads, double width) {
    std::vector<char> printed(grid.Cells(), 0);
    for (const Bead& b : beads) MarkBead(grid, printed, b.ax, b.ay, b.bx, b.by, width / 2);
    return printed;
}

const std::vector<Bead> kNoBeads;

const std::vector<Bead>& BeadsAt(const std::map<float, std::vector<Bead>>& beads, float height) {
    auto found = beads.find(height);
    return found == beads.end() ? kNoBeads : found->second;
}

// The facets of the intact solid that the mesh lacks (a facet there with
// its corners in the other turn counts as there).
std::vector<Triangle> MissingFacets(const std::vector<Triangle>& intact, const std::vector<Triangle>& mesh) {
    auto key = [](const Vector3f& a, const Vector3f& b, const Vector3f& c) {
        return std::array<float, 9>{a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z};
    };
    std::set<std::array<float, 9>> present;
    for (const Triangle& t : mesh) {
        present.insert(key(t.A, t.B, t.C));
        present.insert(key(t.A, t.C, t.B));
    }
    std::vector<Triangle> missing;
    for (const Triangle& t : intact)
        if (!present.count(key(t.A, t.B, t.C))) missing.push_back(t);
    return missing;
}

// The cells within radius of where the plane at height z cuts the facets.
std::vector<char> CellsNearCuts(const CellGrid& grid, const std::vector<Triangle>& facets, double z,
                                const Vector2f& at, double radius) {
    std::vector<char> near;
    for (const Triangle& t : facets) {
        const Vector3f* corners[3] = {&t.A, &t.B, &t.C};
        double ends[2][2];
        int found = 0;
        for (int e = 0; e < 3 && found < 2; ++e) {
            const Vector3f& p = *corners[e];
            const Vector3f& q = *corners[(e + 1) % 3];
            if ((p.z >= z) == (q.z >= z)) continue;
            double f = (z - p.z) / (q.z - p.z);
            ends[found][0] = p.x + (q.x - p.x) * f + at.x;
            ends[found][1] = p.y + (q.y - p.y) * f + at.y;
            ++found;
        }
        if (found < 2) continue;
        if (near.empty()) near.assign(grid.Cells(), 0);
        MarkBead(grid, near, ends[0][0], ends[0][1], ends[1][0], ends[1][1], radius);
    }
    return near;
}

// The area (mm2) of the cells marked in one mask and not the other.
double DifferingArea(const CellGrid& grid, const std::vector<char>& a, const std::vector<char>& b) {
    double area = 0;
    for (size_t k = 0; k < a.size(); ++k) area += a[k] != b[k] ? grid.CellArea() : 0;
    return area;
}

double MarkedArea(const CellGrid& grid, const std::vector<char>& mask) {
    return DifferingArea(grid, mask, std::vector<char>(mask.size(), 0));
}

// The limits, for a bead w wide printed as the slicer lays it:
// - the outermost bead runs w/2 inside the outline, so it covers the rim up
//   to w/2 deep all along; only a convex corner's square beyond the bead's
//   round end, (1 - pi/4) (w/2)^2 at each, stays bare, and the cells along
//   the edge are sampled at their centres.  90 % of the rim leaves room for
//   that and for the chamfer's 8 % over a rim 5 to 7 cells deep (sound
//   layers of these solids come out at 99 % or more);
// - where a mesh's gap may span a corner, the outline there is the slicer's
//   own closing of the open chain, a straight segment across the gap: the
//   rim within w/2 (and a cell) of a missing facet's cut is not held
//   against the solid;
// - a part at least half a line wide must print; narrower ones may not;
// - a single line along the middle of a part w/2 wide reaches w/4 past its
//   sides, plus a cell at each side for the sampling;
// - a mesh that differs only in how its facets are wound prints the same
//   lines: 1 % of the area (and a few cells) may differ where a loop starts.
constexpr double kRimCover = 0.9;
constexpr double kSameLinesShare = 0.01;

FitLimits LimitsFor(double w) { return {w / 2, w / 2, w / 4 + 2 * kCell}; }

// What is wrong with one layer's print, one text each.
std::vector<std::string> LayerFaults(const LayerAudit& layer, const SectionFit& fit) {
    std::vector<std::string> faults;
    char text[200];
    if (layer.solidHere && layer.extrusions == 0 && fit.islands > 0) faults.push_back("prints nothing");
    if (fit.worstRimCover < kRimCover) {
        std::snprintf(text, sizeof text, "%.0f %% of a part's rim covered, bare at (%.2f, %.2f) (section %.2f mm2, printed %.2f)",
                      100 * fit.worstRimCover, fit.worstRimX, fit.worstRimY, fit.sectionArea, fit.printedArea);
        faults.push_back(text);
    }
    if (fit.overshootArea > 0) {
        std::snprintf(text, sizeof text, "%.3f mm2 printed up to %.2f mm outside the section", fit.overshootArea,
                      fit.worstOvershoot);
        faults.push_back(text);
    }
    return faults;
}

class EveryLayerPrints : public testing::TestWithParam<Case> {};

TEST_P(EveryLayerPrints, EveryLayerMatchesItsCrossSection) {
    const Case& c = GetParam();
    std::vector<Triangle> mesh = c.solid.make();
    std::vector<Triangle> intact = c.solid.intact ? c.solid.intact() : mesh;
    Conversion converted = Convert(c.setup, mesh);
    ASSERT_TRUE(converted.result.refusal.empty()) << converted.result.refusal.front();
    const ProcessController& s = converted.settings;
    double w = s.ExtrudedMaterialWidth;

    // The audit cuts the closed solid the mesh stands for.
    Project audited = converted.project;
    audited.rfo.Objects[0].files[0].model = ModelOf(intact);
    ConversionAudit audit = AuditConversion(s, audited, converted.result.gcode, 0.01f);
    EXPECT_EQ(audit.movesOutside, 0) << "worst " << audit.worstOutside << " mm outside the footprint";

    std::map<float, std::vector<Bead>> beads = BeadsByHeight(converted);
    std::map<float, std::vector<Bead>> intactBeads;
    if (c.solid.printsAsIntact) intactBeads = BeadsByHeight(Convert(c.setup, intact));
    Vector2f at = Placement(s, converted.project.rfo);
    CellGrid grid = GridOver(ModelOf(intact), at);
    std::vector<Triangle> uncertain = c.solid.gapsSpanCorners ? MissingFacets(intact, mesh) : std::vector<Triangle>();
    int layersWithParts = 0, faults = 0;
    std::ostringstream firstFaults;
    for (const LayerAudit& layer : audit.layers) {
        double cut = layer.sliceHeight - kJustBelow;
        std::vector<char> section =
            SectionMask(grid, [&](double x, double y) { return c.solid.inside(x - at.x, y - at.y, cut); });
        std::vector<char> printed = PrintedCells(grid, BeadsAt(beads, layer.printHeight), w);
        std::vector<char> excused = CellsNearCuts(grid, uncertain, cut, at, w / 2 + kCell);
        SectionFit fit = FitPrintToSection(grid, section, printed, LimitsFor(w), excused);
        layersWithParts += fit.islands > 0;
        std::vector<std::string> found = LayerFaults(layer, fit);
        if (c.solid.printsAsIntact) {
            std::vector<char> same = PrintedCells(grid, BeadsAt(intactBeads, layer.printHeight), w);
            double differing = DifferingArea(grid, same, printed), intactArea = MarkedArea(grid, same);
            if (differing > kSameLinesShare * intactArea + 4 * grid.CellArea()) {
                char text[120];
                std::snprintf(text, sizeof text, "%.2f mm2 differ from the %.2f mm2 the intact mesh prints", differing,
                              intactArea);
                found.push_back(text);
            }
        }
        for (const std::string& fault : found)
            if (++faults <= 4)
                firstFaults << "\n  layer at z " << layer.printHeight << " (cut " << layer.sliceHeight << "): " << fault;
    }
    EXPECT_EQ(faults, 0) << faults << " faults in " << audit.layers.size() << " layers; the first:" << firstFaults.str();
    EXPECT_GT(layersWithParts, 0);
    std::printf("[ layers   ] %s %s: %zu layers, %d with parts to print, %d faults\n", c.solid.name.c_str(),
                c.setup.name.c_str(), audit.layers.size(), layersWithParts, faults);
}

// The table's meshes: the intact ones closed (every edge met once in each
// direction, by corners equal bit for bit) and facing out, the damaged ones
// damaged.
TEST(EveryLayerPrintsSolids, IntactMeshesAreClosedAndFaceOutwards) {
    for (const KnownSolid& solid : Solids()) {
        std::vector<Triangle> mesh = solid.make();
        std::vector<Triangle> intact = solid.intact ? solid.intact() : mesh;
        std::map<std::array<float, 6>, int> edges;
        double volume = 0;
        int wrongNormals = 0;
        for (const Triangle& t : intact) {
            const Vector3f* corners[3] = {&t.A, &t.B, &t.C};
            for (int e = 0; e < 3; ++e) {
                const Vector3f& p = *corners[e];
                const Vector3f& q = *corners[(e + 1) % 3];
                ++edges[{p.x, p.y, p.z, q.x, q.y, q.z}];
            }
            volume += Dot(t.A, Cross(t.B, t.C)) / 6;
            wrongNormals += Dot(t.Normal, FacetNormal(t.A, t.B, t.C)) < 0.99f;
        }
        int unmatched = 0;
        for (const auto& edge : edges) {
            const std::array<float, 6>& e = edge.first;
            auto back = edges.find({e[3], e[4], e[5], e[0], e[1], e[2]});
            unmatched += edge.second != 1 || back == edges.end() || back->second != 1;
        }
        EXPECT_EQ(unmatched, 0) << solid.name;
        EXPECT_EQ(wrongNormals, 0) << solid.name;
        EXPECT_GT(volume, 0) << solid.name;
        if (!solid.intact) continue;
        size_t differing = mesh.size() != intact.size();
        for (size_t i = 0; i < mesh.size() && i < intact.size(); ++i)
            differing += !(mesh[i].A == intact[i].A && mesh[i].B == intact[i].B && mesh[i].C == intact[i].C);
        EXPECT_GT(differing, 0u) << solid.name << " is not damaged";
    }
}

INSTANTIATE_TEST_SUITE_P(Solids, EveryLayerPrints, testing::ValuesIn(EveryCase()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return info.param.solid.name + "_" + info.param.setup.name;
                         });

}  // namespace
