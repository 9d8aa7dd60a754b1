#pragma once

#include <vector>

#include "geometry/Vector3f.h"

// The nearest-end search of one layer's path, on a grid of cells so that a
// layer of many lines is not ordered in quadratic time.  Answers exactly as
// FindNearestUnused does over the same points and used marks: the smallest
// distance below 1000000 as computed in single precision, ties to the lower
// index.
class NearestUnusedFinder {
public:
    explicit NearestUnusedFinder(std::vector<Vector3f> points);

    // Index of the unused point nearest to p, or -1.
    int Find(const Vector3f& p);
    void MarkUsed(int index);
    const std::vector<Vector3f>& Points() const { return points_; }

private:
    struct Best {
        float distance;
        int index;
    };
    bool CellOf(const Vector3f& p, long& cx, long& cy, bool clampToGrid) const;
    void ScanCell(long cx, long cy, const Vector3f& p, Best& best);
    int Linear(const Vector3f& p) const;

    std::vector<Vector3f> points_;
    std::vector<bool> used_;
    std::vector<std::vector<int>> cells_;
    double minX_ = 0, minY_ = 0, cellSize_ = 1;
    long columns_ = 0, rows_ = 0;
};
