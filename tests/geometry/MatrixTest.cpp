/*
 * Checks the layout and arithmetic of Matrix4f and Matrix3f with matrices small enough to work out
 * by hand. Constructor arguments and at(row, col) go by rows, while the array m holds column after
 * column. Points are multiplied as column vectors, so the right factor of a product acts first and
 * the translation sits in the last column. Quaternions, written x, y, z, w, become a Matrix3f,
 * which setRotation can then put into a Matrix4f.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Matrix3f.h"
#include "geometry/Matrix4f.h"
#include "geometry/Quaternionf.h"

namespace {

// All sixteen values differ, so swapping row and column cannot go unnoticed: at(1, 2) is 7, while
// at(2, 1) is 10.
Matrix4f Sequence() { return Matrix4f(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16); }

TEST(Matrix4fTest, ValuesGivenRowByRowAreStoredColumnMajor) {
    Matrix4f m = Sequence();
    EXPECT_EQ(m.m[0], 1);
    EXPECT_EQ(m.m[1], 5);
    EXPECT_EQ(m.m[2], 9);
    EXPECT_EQ(m.m[3], 13);
    EXPECT_EQ(m.m[4], 2);
    EXPECT_EQ(m.m[12], 4);
    EXPECT_EQ(m.m[15], 16);
    EXPECT_EQ(m.at(1, 2), 7);
}

TEST(Matrix4fTest, EveryTransformStartsAsTheSharedIdentity) {
    // Keeping this pointer is valid only because Identity() returns a lasting object and not a
    // temporary; the address comparison at the end checks that.
    const float* identity = Matrix4f::Identity().m;
    Matrix4f fresh;
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(fresh.m[i], identity[i]) << i;
        // Indices 0, 5, 10 and 15 are the diagonal in either storage order.
        EXPECT_EQ(identity[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(&Matrix4f::Identity(), &Matrix4f::Identity());
}

TEST(Matrix4fTest, IdentityTransformReturnsThePointExactly) {
    const Vector3f points[] = {{0, 0, 0}, {1.1f, -2.2f, 3.3f}, {1e7f, -1e-7f, 123.456f}};
    for (const Vector3f& p : points) EXPECT_EQ(Matrix4f::Identity().transformPoint(p), p);
}

TEST(Matrix4fTest, AffineTransformAppliesLinearPartThenTranslation) {
    Matrix4f m(0, -1, 0, 10,
               1, 0, 0, 20,
               0, 0, 2, 30,
               0, 0, 0, 1);
    // x = -2 + 10 = 8, y = 1 + 20 = 21 and z = 2 * 3 + 30 = 36.
    EXPECT_EQ(m.transformPoint({1, 2, 3}), Vector3f(8, 21, 36));
}

TEST(Matrix4fTest, ProjectiveRowDividesByW) {
    Matrix4f m(1, 0, 0, 0,
               0, 1, 0, 0,
               0, 0, 1, 0,
               0, 0, 0, 4);
    // The last row gives w = 4, and each coordinate is divided by it.
    Vector3f p = m.transformPoint({2, 4, 8});
    EXPECT_EQ(p, Vector3f(0.5f, 1, 2));
}

TEST(Matrix4fTest, MultiplyAppliesTheRightFactorFirst) {
    Matrix4f translate(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    Matrix4f scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    Matrix4f m = translate;
    m.multiply(scale);
    // Scaling first gives 1 * 2 + 5 = 7 in x; with the factors swapped it is (1 + 5) * 2 = 12.
    EXPECT_EQ(m.transformPoint({1, 1, 1}), Vector3f(7, 2, 2));
    EXPECT_EQ((scale * translate).transformPoint({1, 1, 1}), Vector3f(12, 2, 2));
}

TEST(Matrix4fTest, ProductOfSequenceWithItself) {
    Matrix4f m = Sequence();
    m.multiply(Sequence());
    // Row 0 of the square: (1 2 3 4) times the columns (1 5 9 13), (2 6 10 14), ...
    EXPECT_EQ(m.at(0, 0), 90);
    EXPECT_EQ(m.at(0, 1), 100);
    // 13 * 4 + 14 * 8 + 15 * 12 + 16 * 16 = 600.
    EXPECT_EQ(m.at(3, 3), 600);
}

TEST(Matrix4fTest, TranslationReadsAndWritesTheLastColumn) {
    Matrix4f m;
    m.setTranslation({1, 2, 3});
    EXPECT_EQ(m.m[12], 1);
    EXPECT_EQ(m.m[13], 2);
    EXPECT_EQ(m.m[14], 3);
    EXPECT_EQ(m.translation(), Vector3f(1, 2, 3));
    EXPECT_EQ(Sequence().translation(), Vector3f(4, 8, 12));
}

TEST(Matrix4fTest, UniformScaleOfTheUpperLeftBlock) {
    Matrix4f scaled(3, 0, 0, 7, 0, 3, 0, 8, 0, 0, 3, 9, 0, 0, 0, 1);
    // The scale is the root of a third of the sum of the squared block entries: sqrt(27 / 3) = 3.
    EXPECT_FLOAT_EQ(scaled.uniformScale(), 3);
    EXPECT_FLOAT_EQ(Matrix4f().uniformScale(), 1);
    // (1+4+9+25+36+49+81+100+121) / 3 = 142
    EXPECT_FLOAT_EQ(Sequence().uniformScale(), std::sqrt(142.0f));
}

TEST(Matrix4fTest, SetRotationKeepsScaleAndTranslation) {
    Matrix4f m(2, 0, 0, 7, 0, 2, 0, 8, 0, 0, 2, 9, 0, 0, 0, 1);
    // A quaternion holds half the angle, so a quarter turn uses pi / 4.
    Quaternionf quarterTurnAboutZ{0, 0, std::sin(0.7853982f), std::cos(0.7853982f)};
    Matrix3f rotation;
    rotation.setFromQuaternion(quarterTurnAboutZ);
    m.setRotation(rotation);
    // The turn takes (1, 0, 0) to (0, 1, 0), the kept scale makes it (0, 2, 0) and the translation
    // gives (7, 10, 9). Had the scale been lost, y would be 9.
    Vector3f p = m.transformPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 7, 1e-5);
    EXPECT_NEAR(p.y, 10, 1e-5);
    EXPECT_NEAR(p.z, 9, 1e-5);
    EXPECT_EQ(m.translation(), Vector3f(7, 8, 9));
}

TEST(Matrix3fTest, QuaternionsGiveRotations) {
    struct Case { Quaternionf q; float expected[9]; };  // row by row
    const float h = std::sqrt(0.5f);
    // Quaternions need not have unit length: w = 5 alone is still the identity, and y = 2 alone is
    // a half turn about y. The all-zero one, which has no length to divide by, gives the identity.
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{0, 0, 0, 0}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{0, 0, 0, 5}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {{0, 0, h, h}, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
        {{h, 0, 0, h}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        {{0, 2, 0, 0}, {-1, 0, 0, 0, 1, 0, 0, 0, -1}},
    };
    for (const Case& c : cases) {
        Matrix3f m;
        m.setFromQuaternion(c.q);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(m.at(row, col), c.expected[3 * row + col], 1e-6)
                    << "q=(" << c.q.x << "," << c.q.y << "," << c.q.z << "," << c.q.w << ") at " << row << col;
    }
}

TEST(Matrix3fTest, StorageIsColumnMajorAndMultiplyComposes) {
    Matrix3f m;
    // at() hands out a writable reference; row 0, column 1 is element 3 * 1 + 0 = 3.
    m.at(0, 1) = 5;
    EXPECT_EQ(m.m[3], 5);
    Matrix3f aboutZ, aboutX;
    aboutZ.setFromQuaternion({0, 0, std::sqrt(0.5f), std::sqrt(0.5f)});
    aboutX.setFromQuaternion({std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)});
    Matrix3f product = aboutZ;
    product.multiply(aboutX);
    // aboutX first takes y to z, aboutZ leaves z; so column 1 of the product is +z.
    EXPECT_NEAR(product.at(0, 1), 0, 1e-6);
    EXPECT_NEAR(product.at(1, 1), 0, 1e-6);
    EXPECT_NEAR(product.at(2, 1), 1, 1e-6);
    // x: aboutX leaves it, aboutZ takes it to y.
    EXPECT_NEAR(product.at(1, 0), 1, 1e-6);
}

}  // namespace
