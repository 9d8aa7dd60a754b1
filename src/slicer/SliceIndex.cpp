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

SliceIndex::SliceIndex(const STLModel& model, const Matrix4f& transform) {
    Vector3f min = transform.transformPoint(model.Min);
    Vector3f max = transform.transformPoint(model.Max);
    Min = {min.x, min.y};
    Max = {max.x, max.y};
    triangles.reserve(model.triangles.size());
    std::vector<float> lows, highs;
    lows.reserve(model.triangles.size());
    highs.reserve(model.triangles.size());
    top = -kInfinity;
    for (const Triangle& triangle : model.triangles) {
        triangles.push_back(PlaceTriangle(triangle, transform));
        lows.push_back(LowestCorner(triangles.back()));
        highs.push_back(HighestCorner(triangles.back()));
        for (const Vector3f& c : triangles.back().corners)
            if (std::isfinite(c.z)) top = std::max(top, c.z);
    }
    BuildBuckets(lows, highs);
}

size_t SliceIndex::BucketOf(double z) const {
    double position = (z - bucketBase) * bucketsPerUnit;
    if (!(position > 0)) return 0;
    double last = static_cast<double>(buckets.size() - 1);
    return position >= last ? buckets.size() - 1 : static_cast<size_t>(position);
}

// A triangle can cross the plane at z only when lowest < z <= highest; it is
// listed in every bucket from its lowest corner's to its highest corner's.
// Bucketing is monotone in z, so the bucket of any such z lists it.  The
// bucket count halves until the lists stay a small multiple of the triangle
// count (tall triangles appear in many buckets).
void SliceIndex::BuildBuckets(const std::vector<float>& lows, const std::vector<float>& highs) {
    double base = kInfinity, ceiling = -kInfinity;
    for (size_t i = 0; i < lows.size(); ++i) {
        if (std::isfinite(lows[i])) base = std::min<double>(base, lows[i]);
        if (std::isfinite(highs[i])) ceiling = std::max<double>(ceiling, highs[i]);
    }
    size_t count = std::max<size_t>(1, std::min<size_t>(lows.size() / 4, 1 << 16));
    if (!(ceiling > base)) count = 1;
    bucketBase = std::isfinite(base) ? base : 0;
    for (;; count /= 2) {
        buckets.assign(count, {});
        bucketsPerUnit = count > 1 ? count / (ceiling - base) : 0;
        size_t entries = 0;
        for (size_t i = 0; i < lows.size(); ++i)
            if (highs[i] >= lows[i]) entries += BucketOf(highs[i]) - BucketOf(lows[i]) + 1;
        if (count == 1 || entries <= 8 * lows.size() + 1024) break;
    }
    for (size_t i = 0; i < lows.size(); ++i) {
        if (!(highs[i] >= lows[i])) continue;  // no corner that is a number
        for (size_t b = BucketOf(lows[i]), last = BucketOf(highs[i]); b <= last; ++b)
            buckets[b].push_back(static_cast<int32_t>(i));
    }
}

const std::vector<int32_t>& SliceIndex::Candidates(float z) const {
    static const std::vector<int32_t> none;
    if (std::isnan(z) || buckets.empty()) return none;
    return buckets[BucketOf(z)];
}
