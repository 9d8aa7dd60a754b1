#include "slicer/ChainClosing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <queue>

#include "slicer/CutChains.h"
#include "slicer/NestingOrientation.h"

namespace {

constexpr int64_t kFree = -1;
// Past this many chain ends only ends within a line width are paired: the
// pairs would grow with the square of their number.
constexpr size_t kMostEndsToBridge = 1000;

// The ends of the open chains: end 2c is chain c's first point, end 2c + 1
// its last.
struct ChainEnds {
    const std::vector<const CutChain*>& open;
    const std::vector<Vector2f>& vertices;

    size_t Count() const { return 2 * open.size(); }
    const CutChain& ChainOf(size_t end) const { return *open[end / 2]; }
    Vector2f Point(size_t end) const {
        const CutChain& chain = ChainOf(end);
        return vertices[end % 2 ? chain.points.back() : chain.points.front()];
    }
};

struct Candidate {
    float distance;
    size_t a, b;
    bool operator>(const Candidate& o) const {
        return distance > o.distance || (distance == o.distance && (a > o.a || (a == o.a && b > o.b)));
    }
};

// Every pair of free ends farther apart than low and no farther than high,
// a chain's own two ends among them.  A pair of ends whose x differ by more
// than high (and by more than a difference whose square is still a normal
// float) is farther apart than high.
std::vector<Candidate> PairsBetween(const ChainEnds& ends, const std::vector<int64_t>& partner, double low,
                                    double high) {
    std::vector<size_t> byX;
    for (size_t e = 0; e < ends.Count(); ++e)
        if (partner[e] == kFree) byX.push_back(e);
    std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return ends.Point(a).x < ends.Point(b).x; });
    double apart = std::max(high, 1e-18);
    std::vector<Candidate> pairs;
    for (size_t i = 0; i < byX.size(); ++i)
        for (size_t k = i + 1; k < byX.size(); ++k) {
            size_t a = byX[i], b = byX[k];
            if (ends.Point(b).x - ends.Point(a).x > apart) break;
            float distance = Distance(ends.Point(a), ends.Point(b));
            if (distance > low && distance <= high) pairs.push_back({distance, std::min(a, b), std::max(a, b)});
        }
    return pairs;
}

// The pairs of ends no farther apart than reach and the pairs added while
// joining, nearest first (then by their ends' numbers).  The pairs within
// reach are found band by band of distance, each band among the ends still
// free when it is reached: a pair with an end already joined is passed over
// in any case.  Within a band they are sorted once; the added ones wait in
// a heap of their own.
class Candidates {
public:
    Candidates(const ChainEnds& ends, const std::vector<int64_t>& partner, float lineWidth, double reach)
        : ends(ends), partner(partner) {
        // A line width first (most gaps are narrower), then doubling.
        double limit = lineWidth;
        if (!(limit > 0)) limit = reach / 1024;
        while (limit < reach && limits.size() < 64) {
            limits.push_back(limit);
            limit *= 2;
        }
        limits.push_back(reach);
    }

    void Add(const Candidate& c) { added.push(c); }

    // The nearest candidate left; false when none is.
    bool Next(Candidate& c) {
        for (;;) {
            if (!sorted.empty()) {
                bool fromAdded = !added.empty() && sorted.back() > added.top();
                c = fromAdded ? added.top() : sorted.back();
                fromAdded ? added.pop() : sorted.pop_back();
                return true;
            }
            bool bandsLeft = band < limits.size();
            if (!added.empty() && (!bandsLeft || !(double(added.top().distance) > loaded))) {
                c = added.top();
                added.pop();
                return true;
            }
            if (!bandsLeft) return false;
            double high = limits[band++];
            sorted = PairsBetween(ends, partner, loaded, high);
            std::sort(sorted.begin(), sorted.end(), std::greater<Candidate>());  // the nearest last
            loaded = std::max(loaded, high);
        }
    }

private:
    const ChainEnds& ends;
    const std::vector<int64_t>& partner;
    std::vector<double> limits;
    size_t band = 0;
    double loaded = -std::numeric_limits<double>::infinity();  // every pair up to this distance is loaded
    std::vector<Candidate> sorted;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> added;
};

// Open chains joined end to end into runs, nearest ends first.  A run
// holds its lines' length and the straight segments across its gaps.
class Runs {
public:
    Runs(const ChainEnds& ends, float lineWidth)
        : ends(ends), lineWidth(lineWidth), partner(ends.Count(), kFree), root(ends.open.size()),
          length(ends.open.size()), gaps(ends.open.size(), 0), points(ends.open.size()) {
        std::iota(root.begin(), root.end(), 0);
        for (size_t c = 0; c < ends.open.size(); ++c) {
            length[c] = ends.open[c]->length;
            points[c] = ends.open[c]->points.size();
        }
    }

    // Pairs the ends nearest first.  Two ends are joined when they lie
    // within lineWidth, or when the run that results (closed, if they are
    // the two ends of one run) spans its gaps with at most kChordShare of
    // its lines' length.  A single line does not close on itself: it may
    // still bridge a gap between others.
    std::vector<int64_t> Join() {
        double openLength = std::accumulate(length.begin(), length.end(), 0.0);
        double reach = ends.Count() > kMostEndsToBridge ? lineWidth : std::max<double>(lineWidth, kChordShare * openLength);
        Candidates candidates(ends, partner, lineWidth, reach);
        for (Candidate c{}; candidates.Next(c);) {
            if (partner[c.a] != kFree || partner[c.b] != kFree) continue;
            size_t runA = Root(c.a / 2), runB = Root(c.b / 2);
            if (runA == runB && points[runA] < 3) continue;
            double runLength = length[runA] + (runA == runB ? 0 : length[runB]);
            double runGaps = gaps[runA] + (runA == runB ? 0 : gaps[runB]) + c.distance;
            if (!(c.distance <= lineWidth || runGaps <= kChordShare * runLength)) continue;
            partner[c.a] = static_cast<int64_t>(c.b);
            partner[c.b] = static_cast<int64_t>(c.a);
            if (runA == runB) continue;  // closed
            root[runB] = runA;
            length[runA] = runLength;
            gaps[runA] = runGaps;
            points[runA] += points[runB];
            // The two ends now free, of the run that has both: its own chord.
            size_t p = FreeEndOf(c.a), q = FreeEndOf(c.b);
            candidates.Add({Distance(ends.Point(p), ends.Point(q)), std::min(p, q), std::max(p, q)});
        }
        return partner;
    }

private:
    size_t Root(size_t chain) {
        while (root[chain] != chain) chain = root[chain] = root[root[chain]];
        return chain;
    }

    // From the just joined end e, the free end at the far side of its run.
    size_t FreeEndOf(size_t e) const {
        size_t out = e ^ 1;
        while (partner[out] != kFree) out = static_cast<size_t>(partner[out]) ^ 1;
        return out;
    }

    const ChainEnds& ends;
    float lineWidth;
    std::vector<int64_t> partner;
    std::vector<size_t> root;
    std::vector<double> length, gaps;
    std::vector<size_t> points;
};

// A run walked out: its points, lengths and how many open chains it holds.
struct Run {
    std::vector<int32_t> points;
    double length = 0, forward = 0;
    size_t chains = 0;
    bool closed = false;
};

class RunWalker {
public:
    RunWalker(const ChainEnds& ends, const std::vector<int64_t>& partner)
        : ends(ends), partner(partner), taken(ends.open.size(), false) {}

    // The runs with a free end, each walked from one, then the closed ones.
    std::vector<Run> All() {
        std::vector<Run> runs;
        for (size_t e = 0; e < ends.Count(); ++e)
            if (!taken[e / 2] && partner[e] == kFree) runs.push_back(From(e));
        for (size_t c = 0; c < ends.open.size(); ++c)
            if (!taken[c]) runs.push_back(From(2 * c));
        return runs;
    }

private:
    // From end e through its chain, across to the partner of the chain's
    // other end, and so on until a free end or the run's first chain.
    Run From(size_t e) {
        Run run;
        for (;;) {
            taken[e / 2] = true;
            const CutChain& chain = ends.ChainOf(e);
            bool reversed = e % 2 == 1;
            if (reversed)
                run.points.insert(run.points.end(), chain.points.rbegin(), chain.points.rend());
            else
                run.points.insert(run.points.end(), chain.points.begin(), chain.points.end());
            run.forward += reversed ? -chain.forward : chain.forward;
            run.length += chain.length;
            ++run.chains;
            size_t out = e ^ 1;
            if (partner[out] == kFree) return run;
            e = static_cast<size_t>(partner[out]);
            if (taken[e / 2]) {
                run.closed = true;
                return run;
            }
        }
    }

    const ChainEnds& ends;
    const std::vector<int64_t>& partner;
    std::vector<bool> taken;
};

// Appends the outline through points; untold receives whether its lines
// leave its direction open (then its nesting decides).
void Append(const std::vector<int32_t>& points, double forward, double length, const std::vector<Vector2f>& vertices,
            std::vector<Polygon>& polygons, std::vector<bool>& untold) {
    Polygon polygon;
    for (int32_t point : points) polygon.points.push_back(vertices[point]);
    if (forward < 0) std::reverse(polygon.points.begin(), polygon.points.end());
    polygons.push_back(std::move(polygon));
    untold.push_back(!(std::fabs(forward) >= 0.5 * length));
}

}  // namespace

ChainClosing CloseOpenChains(const std::vector<CutLine>& lines, const std::vector<Vector2f>& vertices, float lineWidth,
                             std::vector<Polygon>& polygons) {
    ChainClosing result;
    std::vector<CutChain> chains = WalkCutChains(lines, vertices, kWeldDistance);
    std::vector<const CutChain*> open;
    for (const CutChain& chain : chains) {
        result.length += chain.length;
        if (!chain.closed) open.push_back(&chain);
    }
    ChainEnds ends{open, vertices};
    std::vector<Run> runs = RunWalker(ends, Runs(ends, lineWidth).Join()).All();

    std::vector<Polygon> outlines;
    std::vector<bool> untold;
    for (const CutChain& chain : chains)
        if (chain.closed && chain.points.size() >= 3)
            Append(chain.points, chain.forward, chain.length, vertices, outlines, untold);
    for (const Run& run : runs) {
        if (run.closed && run.points.size() >= 3) {
            result.closed += run.chains;
            Append(run.points, run.forward, run.length, vertices, outlines, untold);
        } else {
            result.dropped += run.chains;
            result.droppedLength += run.length;
        }
    }
    OrientByNesting(outlines, untold);
    for (Polygon& outline : outlines) polygons.push_back(std::move(outline));
    return result;
}
