#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/Matrix4f.h"
#include "geometry/Triangle.h"
#include "geometry/Vector2f.h"
#include "geometry/Vector3f.h"

struct CutLine;
class STLModel;

// A triangle placed in the world: its corners under the file's transform
// and its normal turned by the transform's rotation part, reduced to x, y
// and normalized.
struct PlacedTriangle {
    Vector3f corners[3];
    Vector2f normal;
};

PlacedTriangle PlaceTriangle(const Triangle& triangle, const Matrix4f& transform);

// Appends the cut of one placed triangle with the plane at height z: the cut
// points of its crossing edges (A->B, B->C, C->A; a corner at z counts as
// above) and, when there are two, the line between them, oriented so that the
// outside of the solid lies on its left.
void CutPlacedTriangle(const PlacedTriangle& triangle, float z, std::vector<Vector2f>& vertices,
                       std::vector<CutLine>& lines);

// A model under a transform, with its triangles bucketed by height, so that
// a cut visits only the triangles whose height range can hold the plane.
// Candidates come in the model's triangle order, so a cut through the index
// equals the plain cut of the model.  The index holds triangle numbers only
// and places a triangle when it is asked for it; the model must outlive it.
class SliceIndex {
public:
    // A run of triangle numbers.
    struct Range {
        const int32_t* first = nullptr;
        const int32_t* last = nullptr;
        const int32_t* begin() const { return first; }
        const int32_t* end() const { return last; }
        size_t size() const { return static_cast<size_t>(last - first); }
    };

    SliceIndex(const STLModel& model, const Matrix4f& transform);

    // x, y of the transformed bounding-box corners of the model.
    Vector2f Min;
    Vector2f Max;
    // The highest finite corner height; -infinity for a model without one.
    // A plane above it cuts no finite triangle.
    float Top() const { return top; }

    // The model's triangle i under the transform.
    PlacedTriangle Placed(int32_t i) const;
    // Indices, in increasing order, of the triangles that may cross height z.
    Range Candidates(float z) const;

private:
    size_t BucketOf(double z) const;
    void BuildBuckets(const std::vector<float>& lows, const std::vector<float>& highs);

    const std::vector<Triangle>& triangles;
    Matrix4f transform;
    // Bucket b lists entries[starts[b]] up to entries[starts[b + 1]].
    std::vector<size_t> starts;
    std::vector<int32_t> entries;
    size_t bucketCount = 0;
    double bucketBase = 0;
    double bucketsPerUnit = 0;
    float top = 0;
};
