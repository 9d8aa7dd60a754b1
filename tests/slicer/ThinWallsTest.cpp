#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "slicer/PolygonClipper.h"
#include "slicer/ThinWalls.h"
#include "SlicerFixtures.h"

namespace {

constexpr float kWidth = 0.7f;
constexpr float kInset = kWidth / 2;
constexpr float kMinWidth = kWidth / 2;
constexpr double kPi = 3.14159265358979;

// The section's lines as the first shell of ShellCount 1 leaves them.
std::vector<ThinLine> LinesOf(const Region& outlines) {
    Region section = UniteRegions(outlines, {});
    return ThinWallLines(section, OffsetRegion(section, -kInset), kInset, kMinWidth);
}

double DistanceToEdges(const Region& region, const Vector2f& p) {
    double best = INFINITY;
    for (const Polygon& contour : region) {
        size_t n = contour.points.size();
        for (size_t i = 0; i < n; ++i) {
            Vector2f a = contour.points[i], b = contour.points[(i + 1) % n];
            double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
            double t = squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0;
            best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
        }
    }
    return best;
}

double TotalLength(const std::vector<ThinLine>& lines) {
    double sum = 0;
    for (const ThinLine& line : lines) sum += (line.to - line.from).length();
    return sum;
}

// Every line lies inside the section, its ends and middle at least a
// quarter line from its edge, and its middle is as far from the edge as
// half the line's width: the line runs along the middle of the part.
void ExpectAlongTheMiddle(const Region& outlines, const std::vector<ThinLine>& lines) {
    for (const ThinLine& line : lines) {
        for (float t : {0.0f, 0.5f, 1.0f}) {
            Vector2f p = line.from + (line.to - line.from) * t;
            EXPECT_TRUE(InsideRegion(outlines, p)) << p.x << ", " << p.y;
            EXPECT_GE(DistanceToEdges(outlines, p), kMinWidth / 2 - 1e-3) << p.x << ", " << p.y;
        }
        Vector2f middle = (line.from + line.to) * 0.5f;
        EXPECT_NEAR(2 * DistanceToEdges(outlines, middle), line.width, 0.01) << middle.x << ", " << middle.y;
    }
}

Polygon RegularPolygon(float cx, float cy, float radius, int corners) {
    Polygon polygon;
    for (int i = 0; i < corners; ++i) {
        double angle = -2 * kPi * i / corners;  // clockwise: material on the right
        polygon.points.push_back({float(cx + radius * std::cos(angle)), float(cy + radius * std::sin(angle))});
    }
    return polygon;
}

TEST(ThinWallsTest, PartsTheShellCoversGetNoLine) {
    struct Case {
        std::string name;
        Region outlines;
    };
    const Case cases[] = {
        {"box", {Square(0, 0, 20)}},
        {"box with a hole", {Square(0, 0, 20), Square(8, 8, 4, false)}},
        {"wall just over one line wide", {Rectangle(0, 0, 10, kWidth + 0.05f)}},
        {"disk of 64 corners", {RegularPolygon(5, 5, 5, 64)}},
        {"strip under half a line", {Rectangle(0, 0, 10, 0.3f)}},
        {"pin under half a line", {RegularPolygon(0, 0, 0.16f, 24)}},
    };
    for (const Case& c : cases) EXPECT_TRUE(LinesOf(c.outlines).empty()) << c.name;
}

TEST(ThinWallsTest, StripNarrowerThanTheShellIsOneLineAlongItsMiddle) {
    for (float width : {0.36f, 0.5f, 0.68f, kWidth}) {
        Region strip{Rectangle(0, 0, 10, width)};
        std::vector<ThinLine> lines = LinesOf(strip);
        ASSERT_FALSE(lines.empty()) << width;
        for (const ThinLine& line : lines) {
            EXPECT_NEAR(line.from.y, width / 2, 1e-4) << width;
            EXPECT_NEAR(line.to.y, width / 2, 1e-4) << width;
            EXPECT_NEAR(line.width, width, 1e-3) << width;
        }
        // From half the width inside one end to half the width inside the
        // other: the bead's round ends reach the strip's ends.
        EXPECT_NEAR(TotalLength(lines), 10 - width, 1e-3) << width;
        ExpectAlongTheMiddle(strip, lines);
    }
}

TEST(ThinWallsTest, WedgeTipIsPrintedWhereItIsBetweenHalfAndOneLineWide) {
    // 2 wide at x = 0, tapering to a point at x = 20.
    Region wedge{{{{0, -1}, {0, 1}, {20, 0}}, false}};
    std::vector<ThinLine> lines = LinesOf(wedge);
    ASSERT_FALSE(lines.empty());
    float first = 20, last = 0;
    for (const ThinLine& line : lines) {
        EXPECT_NEAR(line.from.y, 0, 1e-4);
        EXPECT_NEAR(line.to.y, 0, 1e-4);
        first = std::min({first, line.from.x, line.to.x});
        last = std::max({last, line.from.x, line.to.x});
        // The width at x is (20 - x) / 10: a line's is its middle's.
        float middle = (line.from.x + line.to.x) / 2;
        EXPECT_NEAR(line.width, (20 - middle) / 10, 0.02) << middle;
    }
    // The shell's inset tip is at x = 13 (0.7 wide); the line reaches on to
    // where the wedge is half a line wide, x = 16.5.
    EXPECT_LT(first, 13.8f);
    EXPECT_NEAR(last, 16.5f, 0.1f);
    ExpectAlongTheMiddle(wedge, lines);
}

TEST(ThinWallsTest, PinGetsOneShortLineThroughItsCentre) {
    for (float diameter : {0.36f, 0.5f, 0.69f}) {
        Region pin{RegularPolygon(3, 4, diameter / 2, 32)};
        std::vector<ThinLine> lines = LinesOf(pin);
        ASSERT_EQ(lines.size(), 1u) << diameter;
        Vector2f middle = (lines[0].from + lines[0].to) * 0.5f;
        EXPECT_NEAR(middle.x, 3, 0.02) << diameter;
        EXPECT_NEAR(middle.y, 4, 0.02) << diameter;
        EXPECT_GE((lines[0].to - lines[0].from).length(), 0.05f) << diameter;
        EXPECT_LE((lines[0].to - lines[0].from).length(), diameter / 2 + 1e-3) << diameter;
        EXPECT_NEAR(lines[0].width, diameter, 0.02) << diameter;
        for (const Vector2f& end : {lines[0].from, lines[0].to}) EXPECT_TRUE(InsideRegion(pin, end)) << diameter;
    }
}

TEST(ThinWallsTest, TrayWallIsOneClosedLoopAlongItsMiddle) {
    // A 20 x 20 tray's wall, 0.6 thick.
    Region wall{Square(0, 0, 20), Square(0.6f, 0.6f, 18.8f, false)};
    std::vector<ThinLine> lines = LinesOf(wall);
    ASSERT_FALSE(lines.empty());
    // Along the sides 0.3 from both edges; at the corners the middle bends
    // round the hole's corner, out to 0.352 from the edges on the diagonal.
    for (const ThinLine& line : lines)
        for (const Vector2f& end : {line.from, line.to}) {
            EXPECT_GE(DistanceToEdges(wall, end), 0.3 - 1e-3);
            EXPECT_LE(DistanceToEdges(wall, end), 0.352);
        }
    EXPECT_NEAR(TotalLength(lines), 4 * 19.4, 0.5);
    // One loop: every end meets exactly one other end.
    for (const ThinLine& line : lines)
        for (const Vector2f& end : {line.from, line.to}) {
            int meeting = 0;
            for (const ThinLine& other : lines)
                for (const Vector2f& otherEnd : {other.from, other.to}) meeting += (otherEnd - end).length() < 1e-5f;
            EXPECT_EQ(meeting, 2) << end.x << ", " << end.y;
        }
    ExpectAlongTheMiddle(wall, lines);
}

TEST(ThinWallsTest, FinOnABlockIsPrintedWhereTheShellMissesItOnly) {
    // A 10 x 10 block with a 0.5 wide fin 5 long on its right.
    Region block{{{{0, 0}, {0, 10}, {10, 10}, {10, 5.25f}, {15, 5.25f}, {15, 4.75f}, {10, 4.75f}, {10, 0}}, false}};
    std::vector<ThinLine> lines = LinesOf(block);
    ASSERT_FALSE(lines.empty());
    for (const ThinLine& line : lines) {
        EXPECT_NEAR(line.from.y, 5, 1e-3);
        EXPECT_NEAR(line.to.y, 5, 1e-3);
        EXPECT_GE(std::min(line.from.x, line.to.x), 9.9f);
    }
    EXPECT_NEAR(TotalLength(lines), 5 - 0.25, 0.4);
    ExpectAlongTheMiddle(block, lines);
}

}  // namespace
