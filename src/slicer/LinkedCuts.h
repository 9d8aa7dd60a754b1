#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "geometry/Matrix4f.h"
#include "slicer/CuttingPlane.h"
#include "slicer/LinkSettings.h"
#include "slicer/SliceIndex.h"

class STLModel;

// A model placed for printing, with what its cuts at many heights share:
// the index of its triangles by height, made before the cuts of several
// heights or at the first cut that does not link, and the heights whose cut
// did not link.
class PlacedModel {
public:
    PlacedModel(const STLModel& model, const Matrix4f& transform);

    const STLModel& model;
    Matrix4f transform;

    const SliceIndex& Index();
    bool FailedAt(float height) const { return failed.count(Bits(height)) != 0; }
    void RecordFailure(float height) { failed.insert(Bits(height)); }
    static uint32_t Bits(float height);

private:
    std::unique_ptr<SliceIndex> index;
    std::unordered_set<uint32_t> failed;
};

// For every height and model, the cut linked into outlines and shrunk: the
// cut at the height, or, when its outlines do not close (not even with its
// open chains closed, see CuttingPlane::LinkOutlines), at the lowest
// height above it in steps of 0.1 (each step added in single precision to
// the one before) where they do; an empty plane when none below the model's
// top does.  Result [h * models.size() + m] belongs to heights[h], models[m].
//
// The cuts run on `threads` threads.  Retries of neighbouring layers step
// through many of the same heights, and a height's cut depends only on the
// height, so each distinct height is cut and linked once; with few retries
// left, a retry's next heights are tried at once on the idle threads.
std::vector<CuttingPlane> LinkedCuts(const std::vector<float>& heights, std::vector<PlacedModel>& models,
                                     const LinkSettings& settings, int threads);
