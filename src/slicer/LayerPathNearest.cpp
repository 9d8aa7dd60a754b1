#include "slicer/LayerPathNearest.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "slicer/LayerPath.h"

namespace {

const float farAway = 1000000;
// Cells per side at most; with about one point per cell the grid stays
// near the number of points.
const double maxCellsPerSide = 4096;

bool IsFinite(const Vector3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

NearestUnusedFinder::NearestUnusedFinder(std::vector<Vector3f> pathPoints)
    : points_(std::move(pathPoints)), used_(points_.size(), false) {
    const std::vector<Vector3f>& points = points_;
    double maxX = 0, maxY = 0;
    std::size_t finite = 0;
    for (const Vector3f& p : points) {
        if (!IsFinite(p)) continue;  // never nearer than 1000000: never found
        if (finite++ == 0) {
            minX_ = maxX = p.x;
            minY_ = maxY = p.y;
        }
        minX_ = std::min(minX_, double(p.x));
        maxX = std::max(maxX, double(p.x));
        minY_ = std::min(minY_, double(p.y));
        maxY = std::max(maxY, double(p.y));
    }
    if (finite == 0) return;
    double width = maxX - minX_, height = maxY - minY_;
    cellSize_ = std::sqrt(width * height / double(finite));
    cellSize_ = std::max({cellSize_, width / maxCellsPerSide, height / maxCellsPerSide, 1e-6});
    columns_ = long(width / cellSize_) + 1;
    rows_ = long(height / cellSize_) + 1;
    cells_.resize(std::size_t(columns_ * rows_));
    for (std::size_t i = 0; i < points.size(); ++i) {
        long cx, cy;
        if (IsFinite(points[i]) && CellOf(points[i], cx, cy, true)) cells_[std::size_t(cy * columns_ + cx)].push_back(int(i));
    }
}

bool NearestUnusedFinder::CellOf(const Vector3f& p, long& cx, long& cy, bool clampToGrid) const {
    double fx = std::floor((double(p.x) - minX_) / cellSize_);
    double fy = std::floor((double(p.y) - minY_) / cellSize_);
    if (clampToGrid) {
        // Points of the box itself; rounding may put one a hair outside.
        fx = std::clamp(fx, 0.0, double(columns_ - 1));
        fy = std::clamp(fy, 0.0, double(rows_ - 1));
    }
    if (!(fx >= 0 && fy >= 0 && fx < double(columns_) && fy < double(rows_))) return false;
    cx = long(fx);
    cy = long(fy);
    return true;
}

void NearestUnusedFinder::MarkUsed(int index) {
    if (index >= 0 && std::size_t(index) < used_.size()) used_[std::size_t(index)] = true;
}

int NearestUnusedFinder::Linear(const Vector3f& p) const { return FindNearestUnused(points_, used_, p); }

void NearestUnusedFinder::ScanCell(long cx, long cy, const Vector3f& p, Best& best) {
    std::vector<int>& cell = cells_[std::size_t(cy * columns_ + cx)];
    for (std::size_t k = 0; k < cell.size();) {
        int i = cell[k];
        if (used_[std::size_t(i)]) {  // drop used points for good
            cell[k] = cell.back();
            cell.pop_back();
            continue;
        }
        float distance = (points_[std::size_t(i)] - p).length();
        if (distance < best.distance || (distance == best.distance && i < best.index)) best = {distance, i};
        ++k;
    }
}

int NearestUnusedFinder::Find(const Vector3f& p) {
    long cx, cy;
    if (cells_.empty() || !IsFinite(p) || !CellOf(p, cx, cy, false)) return Linear(p);
    Best best{farAway, -1};
    long lastRing = std::max({cx, cy, columns_ - 1 - cx, rows_ - 1 - cy});
    for (long ring = 0; ring <= lastRing; ++ring) {
        // Every point of a ring lies more than (ring - 1) cells away; its
        // distance in single precision may still round down to the best one
        // (a tie that the lower index wins), hence the small margin.
        if (ring >= 2 && double(ring - 1) * cellSize_ * (1 - 1e-5) > double(best.distance)) break;
        for (long y = cy - ring; y <= cy + ring; ++y) {
            if (y < 0 || y >= rows_) continue;
            bool edgeRow = y == cy - ring || y == cy + ring;
            long step = edgeRow ? 1 : 2 * ring;
            for (long x = cx - ring; x <= cx + ring; x += std::max(step, 1L)) {
                if (x >= 0 && x < columns_) ScanCell(x, y, p, best);
            }
        }
    }
    return best.index;
}
