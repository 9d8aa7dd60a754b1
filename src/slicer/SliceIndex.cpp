#include "slicer/SliceIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/Matrix4f.h"
#include "geometry/STLModel.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The lowest corner height, a corner that is not a number counting as below
// everything (it is never "at or above" a plane).
float LowestCorner(const PlacedTriangle& t) {
    float low = kInfinity;
    for (const Vector3f& c : t.corners) low = std::isnan(c.z) ? -kInfinity : std::min(low, c.z);
    return low;
}

// The highest corner height that is a number; -infinity when none is.
float HighestCorner(const PlacedTriangle& t) {
    float high = -kInfinity;
    for (const Vector3f& c : t.corners)
        if (!std::isnan(c.z)) high = std::max(high, c.z);
    return high;
}

}  // namespace

SliceIndex::SliceIndex(const STLModel& model, const Matrix4f& transform)
    : triangles(model.triangles), transform(transform) {
    Vector3f min = transform.transformPoint(model.Min);
    Vector3f max = transform.transformPoint(model.Max);
    Min = {min.x, min.y};
    Max = {max.x, max.y};
    std::vector<float> lows, highs;
    lows.reserve(triangles.size());
    highs.reserve(triangles.size());
    top = -kInfinity;
    for (const Triangle& triangle : triangles) {
        PlacedTriangle placed = PlaceTriangle(triangle, transform);
        lows.push_back(LowestCorner(placed));
        highs.push_back(HighestCorner(placed));
        for (const Vector3f& c : placed.corners)
            if (std::isfinite(c.z)) top = std::max(top, c.z);
    }
    BuildBuckets(lows, highs);
}

PlacedTriangle SliceIndex::Placed(int32_t i) const { return PlaceTriangle(triangles[static_cast<size_t>(i)], transform); }

size_t SliceIndex::BucketOf(double z) const {
    double position = (z - bucketBase) * bucketsPerUnit;
    if (!(position > 0)) return 0;
    double last = static_cast<double>(bucketCount - 1);
    return position >= last ? bucketCount - 1 : static_cast<size_t>(position);
}

// A triangle can cross the plane at z only when lowest < z <= highest; it is
// listed in every bucket from its lowest corner's to its highest corner's.
// Bucketing is monotone in z, so the bucket of any such z lists it.  The
// bucket count halves until the lists hold at most about two entries per
// triangle (tall triangles appear in many buckets): buckets about as high
// as the triangles, so that a cut visits about twice the triangles it
// crosses, and the index takes a sixth of the mesh's memory.
void SliceIndex::BuildBuckets(const std::vector<float>& lows, const std::vector<float>& highs) {
    double base = kInfinity, ceiling = -kInfinity;
    for (size_t i = 0; i < lows.size(); ++i) {
        if (std::isfinite(lows[i])) base = std::min<double>(base, lows[i]);
        if (std::isfinite(highs[i])) ceiling = std::max<double>(ceiling, highs[i]);
    }
    size_t count = std::max<size_t>(1, std::min<size_t>(lows.size() / 4, 1 << 16));
    if (!(ceiling > base)) count = 1;
    bucketBase = std::isfinite(base) ? base : 0;
    size_t total = 0;
    for (;; count /= 2) {
        bucketCount = count;
        bucketsPerUnit = count > 1 ? count / (ceiling - base) : 0;
        total = 0;
        for (size_t i = 0; i < lows.size(); ++i)
            if (highs[i] >= lows[i]) total += BucketOf(highs[i]) - BucketOf(lows[i]) + 1;
        if (count == 1 || total <= 2 * lows.size() + 1024) break;
    }
    // Counted first, then filled in triangle order: one array for all.
    starts.assign(bucketCount + 1, 0);
    for (size_t i = 0; i < lows.size(); ++i) {
        if (!(highs[i] >= lows[i])) continue;  // no corner that is a number
        for (size_t b = BucketOf(lows[i]), last = BucketOf(highs[i]); b <= last; ++b) ++starts[b + 1];
    }
    for (size_t b = 0; b < bucketCount; ++b) starts[b + 1] += starts[b];
    entries.resize(total);
    std::vector<size_t> filled(starts.begin(), starts.end() - 1);
    for (size_t i = 0; i < lows.size(); ++i) {
        if (!(highs[i] >= lows[i])) continue;
        for (size_t b = BucketOf(lows[i]), last = BucketOf(highs[i]); b <= last; ++b)
            entries[filled[b]++] = static_cast<int32_t>(i);
    }
}

SliceIndex::Range SliceIndex::Candidates(float z) const {
    if (std::isnan(z) || entries.empty()) return {};
    size_t b = BucketOf(z);
    return {entries.data() + starts[b], entries.data() + starts[b + 1]};
}
