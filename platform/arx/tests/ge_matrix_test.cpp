// Transforms: products in the right order, inverses, determinants and coordinate systems.
#include <gtest/gtest.h>

#include <cmath>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

void expectPt(const AcGePoint3d& actual, const AcGePoint3d& expected, double eps = 1e-14)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Compares the full four by four matrix, bottom row included, so a stray projective entry is
// noticed too.
void expectMat(const AcGeMatrix3d& actual, const AcGeMatrix3d& expected, double eps = 1e-14)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Adds the row and column to the failure message, which the shared EXPECT_NEAR line
            // could not show by itself.
            SCOPED_TRACE(testing::Message() << "entry " << i << "," << j);
            EXPECT_NEAR(actual(i, j), expected(i, j), eps);
        }
}

// Fills a matrix row by row: the sixth value has k = 5 and goes to row 5 / 4 = 1, column 5 % 4 =
// 1. The list must hold no more than sixteen values, because k is not checked against the size of
// the array.
AcGeMatrix3d fromRows(std::initializer_list<double> values)
{
    AcGeMatrix3d m;
    int k = 0;
    for (double v : values) {
        m.entry[k / 4][k % 4] = v;
        ++k;
    }
    return m;
}

}  // namespace

// Matrices act on column vectors, so the right-hand factor works first. For T*R, (1, 0, 0) turns
// to (0, 1, 0) and then moves to (1, 3, 3); for R*T it moves to (2, 2, 3) and then turns to (-2,
// 2, 3). Scaling and mirroring about a point work on the offset from it: with factor 2 about 1,
// the coordinate 2 becomes 1 + 2 * (2 - 1) = 3.
TEST(GeMatrix, MapsPointsAndVectors)
{
    const AcGeMatrix3d t = AcGeMatrix3d::translation({1, 2, 3});
    const AcGeMatrix3d rz = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    struct Case {
        const char* name;
        AcGeMatrix3d m;
        AcGePoint3d in, expected;
    } cases[] = {
        {"translation", t, {1, 1, 1}, {2, 3, 4}},
        {"rotation about Z through (1,0,0)", AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, {1, 0, 0}), {2, 0, 0}, {1, 1, 0}},
        {"rotation about (1,1,1) cycles axes", AcGeMatrix3d::rotation(2 * kPi / 3, {1, 1, 1}), {0, 0, 1}, {1, 0, 0}},
        {"scaling about (1,1,1)", AcGeMatrix3d::scaling(2.0, {1, 1, 1}), {2, 2, 2}, {3, 3, 3}},
        {"non-uniform scaling", AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 3), {1, 1, 1}), {2, 2, 2}, {2, 3, 4}},
        {"mirror in x = 1", AcGeMatrix3d::mirroring(AcGePlane({1, 0, 0}, AcGeVector3d(1, 0, 0))), {3, 5, 7}, {-1, 5, 7}},
        {"mirror in point", AcGeMatrix3d::mirroring(AcGePoint3d(1, 1, 1)), {3, 0, 1}, {-1, 2, 1}},
        {"T*R rotates first", t * rz, {1, 0, 0}, {1, 3, 3}},
        {"R*T translates first", rz * t, {1, 0, 0}, {-2, 2, 3}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        expectPt(tc.m * tc.in, tc.expected);
        AcGePoint3d p = tc.in;
        // The in-place form must agree with the product operator.
        p.transformBy(tc.m);
        expectPt(p, tc.expected);
    }
    // Vectors ignore the translation.
    AcGeVector3d v(1, 0, 0);
    v.transformBy(t * rz);
    // The rotation takes X to Y. Had the translation been applied, the result would be (1, 3, 3)
    // as for the point above.
    EXPECT_NEAR(v.x, 0, 1e-15);
    EXPECT_NEAR(v.y, 1, 1e-15);
}

TEST(GeMatrix, PreAndPostMultiplication)
{
    const AcGeMatrix3d t = AcGeMatrix3d::translation({1, 0, 0});
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis);
    AcGeMatrix3d pre = r;
    // preMultBy puts its argument on the left, so the translation acts last: (1, 0, 0) turns to
    // (0, 1, 0) and moves to (1, 1, 0).
    pre.preMultBy(t);  // t * r
    expectMat(pre, t * r);
    expectPt(pre * AcGePoint3d(1, 0, 0), {1, 1, 0});
    AcGeMatrix3d post = r;
    // postMultBy puts its argument on the right, so the translation acts first: (1, 0, 0) moves to
    // (2, 0, 0) and turns to (0, 2, 0).
    post.postMultBy(t);  // r * t
    expectMat(post, r * t);
    expectPt(post * AcGePoint3d(1, 0, 0), {0, 2, 0});
    AcGeMatrix3d prod;
    prod.setToProduct(t, r);
    expectMat(prod, pre);
    // Known product of two general matrices.
    const AcGeMatrix3d a = fromRows({1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 3, 0, 0, 0, 1});
    const AcGeMatrix3d b = fromRows({2, 0, 1, 0, 1, 1, 0, 1, 0, 3, 1, 2, 0, 0, 0, 1});
    // Entry 1,1 is row 1 of a times column 1 of b: 0*0 + 1*1 + 3*3 + 2*0 = 10. The product b * a
    // would have 3 there, so swapped factors are noticed.
    expectMat(a * b, fromRows({4, 2, 1, 3, 1, 10, 3, 9, 8, 3, 5, 5, 0, 0, 0, 1}));
}

TEST(GeMatrix, DeterminantScaleAndInverse)
{
    const AcGeMatrix3d a = fromRows({1, 2, 0, 1, 0, 1, 3, 2, 4, 0, 1, 3, 0, 0, 0, 1});
    struct Case {
        const char* name;
        AcGeMatrix3d m;
        // The scale is the length of the longest of the first three columns: for the general
        // matrix these are sqrt(17), sqrt(5) and sqrt(10). Being a length, it hides the reflection
        // that the determinant shows as -1. The projective row has determinant 2 * 3 = 6, so the
        // corner entry counts as well.
        double det, scale;
    } cases[] = {
        {"identity", AcGeMatrix3d::kIdentity, 1.0, 1.0},
        {"rotation", AcGeMatrix3d::rotation(0.7, {1, 2, 2}, {3, 4, 5}), 1.0, 1.0},
        {"uniform scaling", AcGeMatrix3d::scaling(2.0, {1, 2, 3}), 8.0, 2.0},
        {"scale3d", AcGeMatrix3d::scaling(AcGeScale3d(1, 3, 2)), 6.0, 3.0},
        {"mirror", AcGeMatrix3d::mirroring(AcGePlane::kXYPlane), -1.0, 1.0},
        {"general", a, 25.0, std::sqrt(17.0)},
        {"projective row", fromRows({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 3}), 6.0, 2.0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_NEAR(tc.m.det(), tc.det, 1e-13);
        EXPECT_NEAR(tc.m.scale(), tc.scale, 1e-14);
        // Multiplying from both sides shows that the inverse holds in either order.
        expectMat(tc.m * tc.m.inverse(), AcGeMatrix3d::kIdentity, 1e-14);
        expectMat(tc.m.inverse() * tc.m, AcGeMatrix3d::kIdentity, 1e-14);
    }
    // Known inverses.
    expectMat(AcGeMatrix3d::translation({1, 2, 3}).inverse(), AcGeMatrix3d::translation({-1, -2, -3}));
    // The inverse keeps the fixed point (1, 1, 1); a scaling by 0.5 about the origin would not
    // undo the first one.
    expectMat(AcGeMatrix3d::scaling(2.0, {1, 1, 1}).inverse(), AcGeMatrix3d::scaling(0.5, {1, 1, 1}));
    // The last column is the inverse of the upper three by three part applied to the negated
    // translation. Its first entry is -(1*1 - 2*2 + 6*3) / 25 = -3/5.
    expectMat(a.inverse(), fromRows({1.0 / 25, -2.0 / 25, 6.0 / 25, -3.0 / 5,
                                     12.0 / 25, 1.0 / 25, -3.0 / 25, -1.0 / 5,
                                     -4.0 / 25, 8.0 / 25, 1.0 / 25, -3.0 / 5,
                                     0, 0, 0, 1}),
              1e-15);
    // Rotations report exactly no scaling; small regular scalings are not singular.
    for (double angle : {0.1, 0.7, 1.0, 2.5, kPi / 3, kPi / 2}) {
        SCOPED_TRACE(angle);
        // The comparison is exact on purpose: column lengths built from sines and cosines may miss
        // 1 by a rounding error, and that must not show in the result.
        EXPECT_EQ(AcGeMatrix3d::rotation(angle, {1, 2, 3}, {4, 5, 6}).scale(), 1.0);
    }
    // The determinant is just 1e-12, yet the matrix can be inverted, so a small determinant by
    // itself must not count as singular.
    EXPECT_FALSE(AcGeMatrix3d::scaling(1e-4).isSingular());
    // The entries are about 1e4 in size, so the allowed error is wider than the default.
    expectMat(AcGeMatrix3d::scaling(1e-4).inverse(), AcGeMatrix3d::scaling(1e4), 1e-10);
    // Singular: identity answer, and the checked form says so.
    const AcGeMatrix3d flat = AcGeMatrix3d::scaling(AcGeScale3d(1, 1, 0));
    EXPECT_TRUE(flat.isSingular());
    expectMat(flat.inverse(), AcGeMatrix3d::kIdentity);
    // A recognisable translation is put in first, so that the check after the failed inverse can
    // tell that it was not overwritten.
    AcGeMatrix3d out = AcGeMatrix3d::translation({9, 9, 9});
    EXPECT_FALSE(flat.inverse(out, 1e-12));
    expectPt(AcGePoint3d::kOrigin + out.translation(), {9, 9, 9});
}

TEST(GeMatrix, CoordinateSystems)
{
    // Align the world onto the system at (10,0,0) with axes Y, -X, Z.
    const AcGeMatrix3d align = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
        {10, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    // One step along the source X becomes one step along the target's X axis, which is world Y,
    // from (10, 0, 0). One step along the source Y becomes a step along -X and gives (9, 0, 0).
    expectPt(align * AcGePoint3d(1, 0, 0), {10, 1, 0});
    expectPt(align * AcGePoint3d(0, 1, 0), {9, 0, 0});
    expectPt(align * AcGePoint3d(0, 0, 1), {10, 0, 1});
    // From a moved system back to the world: the inverse.
    AcGeMatrix3d back;
    back.setToAlignCoordSys({10, 0, 0}, AcGeVector3d::kYAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                            AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    expectMat(back * align, AcGeMatrix3d::kIdentity);
    // Between two general systems: the from-frame lands on the to-frame.
    const AcGePoint3d o1(1, 2, 3), o2(-4, 0, 7);
    // Both frames are right-handed with unit axes, so the mapping between them is a rigid motion
    // without mirroring or scaling.
    const AcGeVector3d x1 = AcGeVector3d(1, 1, 0).normal(), y1 = AcGeVector3d(-1, 1, 0).normal(), z1 = x1.crossProduct(y1);
    const AcGeVector3d x2(0, 0, 1), y2(1, 0, 0), z2(0, 1, 0);
    const AcGeMatrix3d m = AcGeMatrix3d::alignCoordSys(o1, x1, y1, z1, o2, x2, y2, z2);
    expectPt(m * o1, o2);
    // Going two units along the axis shows that lengths are kept, which the origin alone could not
    // tell.
    expectPt(m * (o1 + x1 * 2.0), o2 + x2 * 2.0);
    expectPt(m * (o1 + y1), o2 + y2);
    expectPt(m * (o1 + z1), o2 + z2);

    AcGeMatrix3d cs;
    cs.setCoordSystem({1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
    AcGePoint3d o;
    AcGeVector3d x, y, z;
    cs.getCoordSystem(o, x, y, z);
    expectPt(o, {1, 2, 3});
    EXPECT_EQ(x.y, 1.0);
    EXPECT_EQ(y.x, -1.0);
    // The origin is stored in the last column and the axes in the first three. Call, entry and
    // bracket access must reach the same storage, always with the row first.
    EXPECT_EQ(cs(0, 3), 1.0);
    EXPECT_EQ(cs.entry[1][3], 2.0);
    EXPECT_EQ(cs[2][2], 1.0);

    // World <-> plane uses the plane's own axes.
    const AcGePlane raised({0, 0, 5}, AcGeVector3d(0, 0, 1));
    // The plane's origin is (0, 0, 5), so a point at height 5 gets plane height 0, and
    // planeToWorld adds the 5 again.
    expectPt(AcGeMatrix3d::worldToPlane(raised) * AcGePoint3d(1, 2, 5), {1, 2, 0});
    expectPt(AcGeMatrix3d::planeToWorld(raised) * AcGePoint3d(1, 2, 0), {1, 2, 5});
    expectMat(AcGeMatrix3d::planeToWorld(AcGeVector3d(0, 0, 1)), AcGeMatrix3d::kIdentity);
    // Normal X: plane X axis = world Y, plane Y axis = world Z.
    expectPt(AcGeMatrix3d::planeToWorld(AcGeVector3d(1, 0, 0)) * AcGePoint3d(1, 2, 3), {3, 1, 2});
    // The plane coordinates are the components along plane X, plane Y and the normal: (3, 1, 2)
    // has 1 along world Y, 2 along world Z and 3 along world X.
    expectPt(AcGeMatrix3d::worldToPlane(AcGeVector3d(1, 0, 0)) * AcGePoint3d(3, 1, 2), {1, 2, 3});
}

TEST(GeMatrix, EqualityAndOrthogonality)
{
    const AcGeMatrix3d r = AcGeMatrix3d::rotation(0.3, {0, 1, 0});
    EXPECT_TRUE(r.isEqualTo(r * AcGeMatrix3d::kIdentity));
    EXPECT_FALSE(r.isEqualTo(AcGeMatrix3d::kIdentity));
    EXPECT_TRUE(r.isUniScaledOrtho());
    EXPECT_TRUE(AcGeMatrix3d::scaling(3.0).isUniScaledOrtho());
    // The columns are still perpendicular but have lengths 1, 2 and 1, so the uniform test fails
    // while the scaled one passes.
    EXPECT_FALSE(AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 1)).isUniScaledOrtho());
    EXPECT_TRUE(AcGeMatrix3d::scaling(AcGeScale3d(1, 2, 1)).isScaledOrtho());
    // Rotation by the inverse of the previous angle followed by the new one.
    AcGeMatrix3d step = AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis);
    // The inverse turns back by 0.2, which leaves 0.5 - 0.2 = 0.3 about the same axis.
    step.postMultBy(AcGeMatrix3d::rotation(0.2, AcGeVector3d::kZAxis).inverse());
    expectMat(step, AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis), 1e-15);
    AcGeScale3d s;
    // With the scaling on the right, each column of the rotation is stretched by one factor, so
    // the column lengths give back 2, 3 and 4. In the other order the turn about Y would mix the X
    // and Z factors.
    s.extractScale(r * AcGeMatrix3d::scaling(AcGeScale3d(2, 3, 4)));
    EXPECT_NEAR(s.sx, 2, 1e-15);
    EXPECT_NEAR(s.sy, 3, 1e-15);
    EXPECT_NEAR(s.sz, 4, 1e-15);
    AcGeMatrix3d fromScale;
    AcGeScale3d(2, 3, 4).getMatrix(fromScale);
    EXPECT_EQ(fromScale(1, 1), 3.0);
}
