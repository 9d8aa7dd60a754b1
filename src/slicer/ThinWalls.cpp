#include "slicer/ThinWalls.h"

#include <algorithm>
#include <boost/polygon/point_data.hpp>
#include <boost/polygon/segment_data.hpp>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <map>
#include <utility>

namespace {

namespace bp = boost::polygon;
using GridPoint = bp::point_data<int>;
using GridSegment = bp::segment_data<int>;
using Diagram = bp::voronoi_diagram<double>;

struct Point {
    double x = 0, y = 0;
};

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double f) { return {a.x * f, a.y * f}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }
double Length(Point a) { return std::sqrt(Dot(a, a)); }

double DistanceToSegment(Point p, Point a, Point b) {
    Point ab = b - a;
    double squared = Dot(ab, ab);
    double t = squared > 0 ? std::clamp(Dot(p - a, ab) / squared, 0.0, 1.0) : 0.0;
    return Length(p - (a + ab * t));
}

struct Box {
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    void Add(Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool Contains(Point p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    bool Overlaps(const Box& o) const {
        return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
    }
    Box Grown(double by) const { return {minX - by, minY - by, maxX + by, maxY + by}; }
    bool Empty() const { return !(minX <= maxX); }
};

Point ToPoint(const Vector2f& p) { return {p.x, p.y}; }

Box BoundsOf(const Polygon& contour) {
    Box box;
    for (const Vector2f& p : contour.points) box.Add(ToPoint(p));
    return box;
}

// Even-odd point test over a region's contours, each skipped when its box
// does not hold the point.  The boxes are listed by the cells of a grid
// they overlap, so a point meets only the boxes of its own cell.
class RegionTest {
public:
    explicit RegionTest(const Region& region) : region_(region) {
        for (const Polygon& contour : region) {
            Box box = BoundsOf(contour);
            if (!box.Empty()) {
                all_.Add({box.minX, box.minY});
                all_.Add({box.maxX, box.maxY});
            }
            boxes_.push_back(box);
        }
        MakeCells();
    }
    bool Inside(Point p) const {
        if (!all_.Contains(p)) return false;
        size_t cell = static_cast<size_t>(Row(p.y) * columns_ + Column(p.x));
        bool inside = false;
        for (size_t at = cellStart_[cell]; at < cellStart_[cell + 1]; ++at) {
            const size_t c = cellContours_[at];
            if (boxes_[c].Contains(p) && InsideContour(region_[c], p)) inside = !inside;
        }
        return inside;
    }

private:
    static constexpr int64_t kMostCellsPerAxis = 64;

    int64_t Column(double x) const {
        if (columns_ == 1) return 0;
        return std::clamp<int64_t>(static_cast<int64_t>((x - all_.minX) / cellWidth_), 0, columns_ - 1);
    }
    int64_t Row(double y) const {
        if (rows_ == 1) return 0;
        return std::clamp<int64_t>(static_cast<int64_t>((y - all_.minY) / cellHeight_), 0, rows_ - 1);
    }

    // Every contour in the cells its box overlaps, in contour order within
    // a cell.  A box's cells are found with the same rounding as a point's,
    // so a point in the box finds the box in its cell.
    void MakeCells() {
        if (all_.Empty()) {
            cellStart_.assign(2, 0);
            return;
        }
        // About one box per cell; a single cell for boxes that reach
        // infinity or have no extent.
        double side = std::sqrt(double(boxes_.size()));
        cellWidth_ = all_.maxX - all_.minX;
        cellHeight_ = all_.maxY - all_.minY;
        if (std::isfinite(cellWidth_) && std::isfinite(cellHeight_) && cellWidth_ > 0 && cellHeight_ > 0) {
            columns_ = rows_ = std::clamp<int64_t>(static_cast<int64_t>(side), 1, kMostCellsPerAxis);
            cellWidth_ /= double(columns_);
            cellHeight_ /= double(rows_);
        }
        std::vector<std::vector<size_t>> cells(static_cast<size_t>(columns_ * rows_));
        for (size_t c = 0; c < boxes_.size(); ++c) {
            const Box& box = boxes_[c];
            if (box.Empty()) continue;
            for (int64_t row = Row(box.minY); row <= Row(box.maxY); ++row)
                for (int64_t column = Column(box.minX); column <= Column(box.maxX); ++column)
                    cells[static_cast<size_t>(row * columns_ + column)].push_back(c);
        }
        cellStart_.push_back(0);
        for (const std::vector<size_t>& cell : cells) {
            cellContours_.insert(cellContours_.end(), cell.begin(), cell.end());
            cellStart_.push_back(cellContours_.size());
        }
    }

    static bool InsideContour(const Polygon& contour, Point p) {
        bool inside = false;
        size_t n = contour.points.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Point a = ToPoint(contour.points[i]), b = ToPoint(contour.points[j]);
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        }
        return inside;
    }
    const Region& region_;
    std::vector<Box> boxes_;
    Box all_;
    int64_t columns_ = 1, rows_ = 1;
    double cellWidth_ = 1, cellHeight_ = 1;
    std::vector<size_t> cellStart_;
    std::vector<size_t> cellContours_;
};

// The section's edges near a box, on an integer grid local to it (the
// diagram takes integer input).
struct SiteGrid {
    Point origin;
    double scale = 1;
    std::vector<GridSegment> segments;

    GridPoint ToGrid(Point p) const {
        return {static_cast<int>(std::lround((p.x - origin.x) * scale)),
                static_cast<int>(std::lround((p.y - origin.y) * scale))};
    }
    Point FromGrid(double x, double y) const { return {origin.x + x / scale, origin.y + y / scale}; }
    Point FromGrid(const GridPoint& p) const { return FromGrid(p.x(), p.y()); }
};

SiteGrid EdgesNear(const Region& section, const Box& near) {
    std::vector<std::pair<Point, Point>> edges;
    Box reach;
    for (const Polygon& contour : section) {
        size_t n = contour.points.size();
        for (size_t i = 0; i < n; ++i) {
            Point a = ToPoint(contour.points[i]), b = ToPoint(contour.points[(i + 1) % n]);
            Box edge;
            edge.Add(a);
            edge.Add(b);
            if (!edge.Overlaps(near)) continue;
            edges.emplace_back(a, b);
            reach.Add(a);
            reach.Add(b);
        }
    }
    SiteGrid grid;
    if (edges.empty()) return grid;
    grid.origin = {reach.minX, reach.minY};
    double extent = std::max({reach.maxX - reach.minX, reach.maxY - reach.minY, 1e-3});
    // Ten nanometres, or coarser where the edges would leave the grid's range.
    grid.scale = std::min(1e5, 1e9 / extent);
    for (const auto& [a, b] : edges) {
        GridPoint ga = grid.ToGrid(a), gb = grid.ToGrid(b);
        if (ga != gb) grid.segments.emplace_back(ga, gb);
    }
    return grid;
}

// What a cell of the diagram is nearest to: a point or a segment.
struct Site {
    bool isPoint = false;
    Point a, b;
};

Site SiteOf(const Diagram::cell_type& cell, const SiteGrid& grid) {
    const GridSegment& segment = grid.segments[cell.source_index()];
    Site site;
    site.a = grid.FromGrid(segment.low());
    site.b = grid.FromGrid(segment.high());
    if (cell.contains_point()) {
        site.isPoint = true;
        if (cell.source_category() == bp::SOURCE_CATEGORY_SEGMENT_END_POINT) site.a = site.b;
    }
    return site;
}

double DistanceToSite(Point p, const Site& site) {
    return site.isPoint ? Length(p - site.a) : DistanceToSegment(p, site.a, site.b);
}

// Points along an edge of the diagram from one end to the other, no
// further apart than step; a curved edge (between a point and a segment)
// follows its parabola.
std::vector<Point> EdgeSamples(Point from, Point to, const Site& first, const Site& second, double step) {
    int count = static_cast<int>(std::clamp(std::ceil(Length(to - from) / step), 1.0, 4096.0));
    std::vector<Point> samples;
    samples.reserve(static_cast<size_t>(count) + 1);
    const Site* focus = first.isPoint ? &first : &second;
    const Site* directrix = first.isPoint ? &second : &first;
    bool curved = focus->isPoint && !directrix->isPoint;
    Point u = directrix->b - directrix->a;
    double length = Length(u);
    if (!curved || length == 0) {
        for (int j = 0; j <= count; ++j) samples.push_back(from + (to - from) * (double(j) / count));
        return samples;
    }
    u = u * (1 / length);
    Point n{-u.y, u.x};
    Point f = focus->a - directrix->a;
    double fy = Dot(f, n);
    if (fy < 0) {
        n = n * -1;
        fy = -fy;
    }
    double fx = Dot(f, u);
    double x0 = Dot(from - directrix->a, u), x1 = Dot(to - directrix->a, u);
    samples.push_back(from);
    for (int j = 1; j < count; ++j) {
        double x = x0 + (x1 - x0) * j / count;
        double y = fy > 0 ? ((x - fx) * (x - fx) + fy * fy) / (2 * fy) : 0;
        samples.push_back(directrix->a + u * x + n * y);
    }
    samples.push_back(to);
    return samples;
}

// A piece of the middle line with the half width at its ends.
struct Piece {
    Point a, b;
    double ra = 0, rb = 0;
    bool removed = false;
};

// The medial axis in the lost parts, where the section is minWidth or more
// across; the kept samples of one straight edge in a row become one piece.
std::vector<Piece> MiddlePieces(const Diagram& diagram, const SiteGrid& grid, const RegionTest& lost,
                                const Box& lostBox, double minWidth) {
    std::vector<Piece> pieces;
    for (const Diagram::edge_type& edge : diagram.edges()) {
        if (!edge.is_primary() || edge.is_infinite() || edge.twin() < &edge) continue;
        Site first = SiteOf(*edge.cell(), grid), second = SiteOf(*edge.twin()->cell(), grid);
        Point from = grid.FromGrid(edge.vertex0()->x(), edge.vertex0()->y());
        Point to = grid.FromGrid(edge.vertex1()->x(), edge.vertex1()->y());
        Box reach;
        reach.Add(from);
        reach.Add(to);
        if (!reach.Overlaps(lostBox)) continue;
        std::vector<Point> samples = EdgeSamples(from, to, first, second, minWidth / 4);
        bool straight = edge.is_linear();
        bool running = false;
        double lastRb = 0;  // the previous sample's far end, while running
        for (size_t j = 0; j + 1 < samples.size(); ++j) {
            Point a = samples[j], b = samples[j + 1];
            Point middle = (a + b) * 0.5;
            bool keep = 2 * DistanceToSite(middle, first) >= minWidth && lost.Inside(middle);
            if (!keep) {
                running = false;
                continue;
            }
            double rb = DistanceToSite(b, first);
            if (running && straight) {
                pieces.back().b = b;
                pieces.back().rb = rb;
            } else {
                pieces.push_back({a, b, running ? lastRb : DistanceToSite(a, first), rb});
            }
            lastRb = rb;
            running = true;
        }
    }
    return pieces;
}

using NodeKey = std::pair<float, float>;

NodeKey KeyOf(Point p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// Drops the branches that run from a junction of the middle line into a
// corner and end sooner than the part is half wide there: the forks at the
// end of a wall, the spokes of a pin.
void PruneShortBranches(std::vector<Piece>& pieces) {
    std::map<NodeKey, std::vector<size_t>> ends;
    for (size_t i = 0; i < pieces.size(); ++i) {
        ends[KeyOf(pieces[i].a)].push_back(i);
        ends[KeyOf(pieces[i].b)].push_back(i);
    }
    std::vector<size_t> toRemove;
    for (const auto& [leaf, at] : ends) {
        if (at.size() != 1) continue;
        NodeKey node = leaf;
        size_t piece = at[0];
        double length = 0;
        std::vector<size_t> branch;
        for (size_t guard = 0; guard <= pieces.size(); ++guard) {
            const Piece& p = pieces[piece];
            branch.push_back(piece);
            length += Length(p.b - p.a);
            bool forward = KeyOf(p.a) == node;
            node = forward ? KeyOf(p.b) : KeyOf(p.a);
            double halfWidth = forward ? p.rb : p.ra;
            const std::vector<size_t>& next = ends[node];
            if (next.size() >= 3) {
                if (length < halfWidth) toRemove.insert(toRemove.end(), branch.begin(), branch.end());
                break;
            }
            if (next.size() != 2) break;
            piece = next[0] == piece ? next[1] : next[0];
        }
    }
    for (size_t i : toRemove) pieces[i].removed = true;
}

// Groups of pieces joined end to end.
std::vector<std::vector<size_t>> JoinedGroups(const std::vector<Piece>& pieces) {
    std::map<NodeKey, size_t> firstAt;
    std::vector<size_t> parent(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) parent[i] = i;
    auto root = [&](size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].removed) continue;
        for (Point end : {pieces[i].a, pieces[i].b}) {
            auto [it, inserted] = firstAt.emplace(KeyOf(end), i);
            if (!inserted) parent[root(i)] = root(it->second);
        }
    }
    std::map<size_t, std::vector<size_t>> groups;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].removed) groups[root(i)].push_back(i);
    std::vector<std::vector<size_t>> result;
    for (auto& [key, group] : groups) result.push_back(std::move(group));
    return result;
}

// Leftovers too short to print (what remains at the centre of a pin once
// its spokes are gone).
void DropTinyGroups(std::vector<Piece>& pieces, double shortest) {
    for (const std::vector<size_t>& group : JoinedGroups(pieces)) {
        double length = 0;
        for (size_t i : group) length += Length(pieces[i].b - pieces[i].a);
        if (length >= shortest) continue;
        for (size_t i : group) pieces[i].removed = true;
    }
}

// One short line through the middle of every wide-enough lost part that
// holds no piece: a pin, whose middle is a point.  wide is the lost parts
// less margin all round.
void AddPinLines(const Region& wide, double margin, const RegionTest& section, std::vector<ThinLine>& lines) {
    std::vector<ThinLine> pins;
    for (const Polygon& contour : wide) {
        if (contour.hole) continue;
        Polygon outer = contour;
        Region single{outer};
        RegionTest part(single);
        bool holdsLine = std::any_of(lines.begin(), lines.end(), [&](const ThinLine& line) {
            return part.Inside(ToPoint((line.from + line.to) * 0.5f));
        });
        if (holdsLine) continue;
        Box box = BoundsOf(contour);
        Point centre{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        double across = std::min(box.maxX - box.minX, box.maxY - box.minY);
        double along = std::max(box.maxX - box.minX, box.maxY - box.minY);
        double width = across + 2 * margin;
        double half = std::max(along, width / 2) / 2;
        Point direction = box.maxX - box.minX >= box.maxY - box.minY ? Point{1, 0} : Point{0, 1};
        Point a = centre - direction * half, b = centre + direction * half;
        if (!section.Inside(a) || !section.Inside(b) || !section.Inside(centre)) continue;
        pins.push_back({{static_cast<float>(a.x), static_cast<float>(a.y)},
                        {static_cast<float>(b.x), static_cast<float>(b.y)},
                        static_cast<float>(width)});
    }
    lines.insert(lines.end(), pins.begin(), pins.end());
}

}  // namespace

std::vector<ThinLine> ThinWallLines(const Region& section, const Region& shell, float inset, float minWidth) {
    if (!(inset > 0) || !(minWidth > 0)) return {};
    Region lost = SubtractRegion(section, OffsetRegion(shell, inset));
    // A little under half of minWidth, so that a part just minWidth wide
    // still counts.
    double margin = 0.49 * minWidth;
    Region wide = OffsetRegion(lost, static_cast<float>(-margin));
    if (wide.empty()) return {};

    Box near;
    for (const Polygon& contour : lost)
        for (const Vector2f& p : contour.points) near.Add(ToPoint(p));
    // Every point of a lost part lies within inset of the section's edge.
    SiteGrid grid = EdgesNear(section, near.Grown(2.0 * inset + minWidth));
    if (grid.segments.empty()) return {};
    Diagram diagram;
    bp::construct_voronoi(grid.segments.begin(), grid.segments.end(), &diagram);

    RegionTest lostTest(lost);
    // Grown: a curved edge may bulge past its ends' box.
    std::vector<Piece> pieces = MiddlePieces(diagram, grid, lostTest, near.Grown(inset), minWidth);
    PruneShortBranches(pieces);
    DropTinyGroups(pieces, minWidth / 4);

    std::vector<ThinLine> lines;
    for (const Piece& piece : pieces) {
        if (piece.removed) continue;
        lines.push_back({{static_cast<float>(piece.a.x), static_cast<float>(piece.a.y)},
                         {static_cast<float>(piece.b.x), static_cast<float>(piece.b.y)},
                         static_cast<float>(piece.ra + piece.rb)});
    }
    AddPinLines(wide, margin, RegionTest(section), lines);
    return lines;
}
