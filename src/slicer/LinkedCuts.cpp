#include "slicer/LinkedCuts.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "geometry/STLModel.h"
#include "slicer/ParallelFor.h"

PlacedModel::PlacedModel(const STLModel& model, const Matrix4f& transform) : model(model), transform(transform) {}

const SliceIndex& PlacedModel::Index() {
    if (!index) index = std::make_unique<SliceIndex>(model, transform);
    return *index;
}

uint32_t PlacedModel::Bits(float height) {
    uint32_t bits;
    std::memcpy(&bits, &height, sizeof bits);
    return bits;
}

namespace {

// One cut and link at one height of one model.
struct Attempt {
    size_t model = 0;
    float height = 0;
    bool linked = false;
    bool shrink = false;  // the cut had vertices
    size_t users = 0;     // searches that end in it
    CuttingPlane plane;
};

Attempt AttemptAt(size_t model, float height) {
    Attempt attempt;
    attempt.model = model;
    attempt.height = height;
    return attempt;
}

// The search of one layer of one model: the next height to try.
struct Search {
    size_t model;
    float height;
    bool done = false;
};

// Steps h to the next retry height; false above the model's top (or where
// adding the step no longer raises the height).
bool NextHeight(float& h, PlacedModel& model) {
    float higher = h + 0.1f;
    if (!(higher <= model.Index().Top()) || higher == h) return false;
    h = higher;
    return true;
}

uint64_t KeyOf(size_t model, float height) {
    return static_cast<uint64_t>(model) << 32 | PlacedModel::Bits(height);
}

CuttingPlane EmptyPlane(const PlacedModel& placed) {
    CuttingPlane plane;
    Vector3f min = placed.transform.transformPoint(placed.model.Min);
    Vector3f max = placed.transform.transformPoint(placed.model.Max);
    plane.Min = {min.x, min.y};
    plane.Max = {max.x, max.y};
    return plane;
}

// The attempts of one round: for every search still open, its next heights
// not yet known to fail, each distinct height once.
class Round {
public:
    std::vector<Attempt> attempts;

    void Gather(Search& search, std::vector<PlacedModel>& models, size_t ahead) {
        PlacedModel& placed = models[search.model];
        float h = search.height;
        for (size_t taken = 0;;) {
            if (!placed.FailedAt(h)) {
                if (at.emplace(KeyOf(search.model, h), attempts.size()).second)
                    attempts.push_back(AttemptAt(search.model, h));
                if (++taken == ahead) return;
            }
            if (!NextHeight(h, placed)) return;
        }
    }

    // Walks the search past the heights known to fail: true when it ends,
    // in this round's linked attempt (ending gets its index) or at the
    // model's top (ending gets npos); false when its next height is still
    // untried.
    bool Settle(Search& search, std::vector<PlacedModel>& models, size_t& ending) {
        PlacedModel& placed = models[search.model];
        float h = search.height;
        for (;;) {
            if (!placed.FailedAt(h)) {
                auto found = at.find(KeyOf(search.model, h));
                if (found == at.end()) {
                    search.height = h;
                    return false;
                }
                ending = found->second;
                ++attempts[ending].users;
                return true;
            }
            if (!NextHeight(h, placed)) {
                ending = kNone;
                return true;
            }
        }
    }

    static constexpr size_t kNone = static_cast<size_t>(-1);

    // The plane of an ending: the last search to take an attempt's plane
    // takes it whole, the others a copy.
    CuttingPlane Take(size_t ending, const PlacedModel& placed) {
        if (ending == kNone) return EmptyPlane(placed);
        Attempt& attempt = attempts[ending];
        return --attempt.users == 0 ? std::move(attempt.plane) : attempt.plane;
    }

private:
    std::unordered_map<uint64_t, size_t> at;
};

// The model's index is made before the threads start (see LinkedCuts), so
// they only read it.  Only the plane a search ends in is shrunk, once the
// search has settled.
void Try(Attempt& attempt, PlacedModel& placed, bool useIndex, float lineWidth) {
    if (useIndex)
        attempt.plane.Cut(placed.Index(), attempt.height);
    else
        attempt.plane.Cut(placed.model, attempt.height, placed.transform);
    attempt.shrink = !attempt.plane.vertices.empty();
    attempt.linked = attempt.plane.CloseOutlines(attempt.height, lineWidth);
    if (!attempt.linked) {
        attempt.plane = CuttingPlane();
        return;
    }
    // Nothing after the link reads the cut itself.
    std::vector<CutLine>().swap(attempt.plane.lines);
    std::vector<Vector2f>().swap(attempt.plane.vertices);
}

}  // namespace

std::vector<CuttingPlane> LinkedCuts(const std::vector<float>& heights, std::vector<PlacedModel>& models,
                                     const LinkSettings& settings, int threads) {
    std::vector<CuttingPlane> planes(heights.size() * models.size());
    std::vector<float> planeHeights(planes.size());
    std::vector<char> shrink(planes.size(), 0);
    std::vector<Search> searches;
    for (float height : heights)
        for (size_t m = 0; m < models.size(); ++m) searches.push_back({m, height});
    // A cut through the index visits only the triangles that span its
    // height; making the index visits every triangle once, as one plain cut
    // does.  So the index serves every cut when there are several heights,
    // and the retries (which make it while stepping) in any case.
    if (heights.size() > 1)
        ParallelFor(models.size(), threads, [&](size_t m) { models[m].Index(); });
    for (bool firstRound = true;; firstRound = false) {
        size_t open = std::count_if(searches.begin(), searches.end(), [](const Search& s) { return !s.done; });
        if (open == 0) break;
        // The first round cuts each layer at its own height; later rounds
        // are retries.
        bool useIndex = !firstRound || heights.size() > 1;
        size_t ahead = firstRound || threads <= 1 ? 1 : std::max<size_t>(1, (4 * threads + open - 1) / open);
        Round round;
        for (Search& search : searches)
            if (!search.done) round.Gather(search, models, ahead);
        ParallelFor(round.attempts.size(), threads, [&](size_t i) {
            Attempt& attempt = round.attempts[i];
            Try(attempt, models[attempt.model], useIndex, 2 * settings.shrinkDistance);
        });
        for (const Attempt& attempt : round.attempts)
            if (!attempt.linked) models[attempt.model].RecordFailure(attempt.height);
        std::vector<size_t> endings(searches.size(), Round::kNone);
        std::vector<size_t> ended;
        for (size_t slot = 0; slot < searches.size(); ++slot)
            if (!searches[slot].done && round.Settle(searches[slot], models, endings[slot])) ended.push_back(slot);
        for (size_t slot : ended) {
            Search& search = searches[slot];
            search.done = true;
            size_t ending = endings[slot];
            shrink[slot] = ending != Round::kNone && round.attempts[ending].shrink;
            planeHeights[slot] = ending != Round::kNone ? round.attempts[ending].height : 0;
            planes[slot] = round.Take(ending, models[search.model]);
        }
    }
    ParallelFor(planes.size(), threads, [&](size_t k) {
        if (shrink[k]) planes[k].ShrinkOutlines(planeHeights[k], settings);
    });
    return planes;
}
