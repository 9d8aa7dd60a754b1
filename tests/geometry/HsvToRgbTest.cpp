#include <gtest/gtest.h>

#include <cmath>

#include "geometry/HsvToRgb.h"

namespace {

struct HsvCase {
    float h, s, v;
    float r, g, b;
};

TEST(HsvToRgbTest, SectorsAndGrey) {
    const HsvCase cases[] = {
        {0.0f, 1, 1, 1, 0, 0},          // sector 0: (v, t, p)
        {0.5f / 6, 1, 1, 1, 0.5f, 0},   // sector 0, halfway
        {1.5f / 6, 1, 1, 0.5f, 1, 0},   // sector 1: (q, v, p)
        {2.0f / 6, 1, 1, 0, 1, 0},      // sector 2: (p, v, t)
        {0.5f, 1, 1, 0, 1, 1},          // sector 3: (p, q, v)
        {4.5f / 6, 1, 1, 0.5f, 0, 1},   // sector 4: (t, p, v)
        {5.5f / 6, 1, 1, 1, 0, 0.5f},   // sector 5: (v, p, q)
        {1.2f, 1, 1, 1, 0, 0.8f},       // sector 7 falls into the last case, f = 0.2
        {1.0f, 1, 1, 1, 0, 1},          // sector 6, f = 0: not wrapped to red
        {0.5f, 0.5f, 0.8f, 0.4f, 0.8f, 0.8f},
        {0.3f, 0, 0.7f, 0.7f, 0.7f, 0.7f},   // no saturation: grey
        {-1, 0.9f, 0.25f, 0.25f, 0.25f, 0.25f},  // hue -1: grey
        {1.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f},
    };
    for (const HsvCase& c : cases) {
        RgbColor rgb = HsvToRgb(c.h, c.s, c.v);
        EXPECT_NEAR(rgb.r, c.r, 1e-5) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
        EXPECT_NEAR(rgb.g, c.g, 1e-5) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
        EXPECT_NEAR(rgb.b, c.b, 1e-5) << "h=" << c.h << " s=" << c.s << " v=" << c.v;
    }
}

TEST(HsvToRgbTest, OutParametersMatchTheResult) {
    float r = -1, g = -1, b = -1;
    HsvToRgb(0.5f, 1, 1, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 1);
    EXPECT_EQ(b, 1);
}

TEST(HsvToRgbTest, HugeOrUndefinedHuesDoNotBreak) {
    RgbColor huge = HsvToRgb(1e30f, 1, 1);
    EXPECT_EQ(huge.r, 1);  // the last case: (v, p, q)
    EXPECT_EQ(huge.g, 0);
    RgbColor negative = HsvToRgb(-0.25f, 1, 1);
    EXPECT_EQ(negative.r, 1);
    RgbColor undefined = HsvToRgb(NAN, 1, 1);
    EXPECT_EQ(undefined.r, 1);
    EXPECT_EQ(undefined.g, 0);
}

}  // namespace
