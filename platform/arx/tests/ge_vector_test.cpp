// Points, vectors and tolerances: the rules other code builds meshes and angles on.
#include <gtest/gtest.h>

#include <cmath>

#include "AcGeContext.h"
#include "AcGePlane.h"
#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeScale3d.h"
#include "AcGeVector2d.h"
#include "AcGeVector3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Absolute, and about 45 rounding steps of a double near 1, so it suits the small values here but
// not large coordinates.
constexpr double kEps = 1e-14;

void expectVec(const AcGeVector3d& actual, const AcGeVector3d& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

void expectPt(const AcGePoint3d& actual, const AcGePoint3d& expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Restores the global tolerance however a test ends.
struct TolGuard {
    // Read when the guard is built, so the guard has to be declared before the test touches gTol.
    // Without the restore, later tests would compare with the changed tolerance.
    AcGeTol saved = AcGeContext::gTol;
    ~TolGuard() { AcGeContext::gTol = saved; }
};

}  // namespace

TEST(GeVector, PerpVectorFollowsArbitraryAxisRule)
{
    const double a = 0.01 / std::sqrt(1.0001);
    const double c = 1.0 / std::sqrt(1.0001);
    // The two tilted cases sit on either side of the switch at 1/64 = 0.015625. There the result
    // jumps from nearly +X to +Y, so a small change of the input can turn the derived axis by a
    // quarter.
    struct Case {
        const char* name;
        AcGeVector3d in;
        AcGeVector3d expected;
    } cases[] = {
        {"+Z uses world Y", {0, 0, 1}, {1, 0, 0}},
        {"-Z uses world Y", {0, 0, -1}, {-1, 0, 0}},
        {"unnormalised Z", {0, 0, 5}, {1, 0, 0}},
        {"+X uses world Z", {1, 0, 0}, {0, 1, 0}},
        {"+Y uses world Z", {0, 1, 0}, {-1, 0, 0}},
        {"diagonal in XY", {1, 1, 0}, {-1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0}},
        // |Nx| = 0.0099995 < 1/64: still world Y x N = (Nz, 0, -Nx)
        {"slightly tilted Z", {0.01, 0, 1}, {c, 0, -a}},
        // |Nx| = 0.019996 > 1/64: world Z x N = (-Ny, Nx, 0) normalised
        {"tilted past 1/64", {0.02, 0, 1}, {0, 1, 0}},
        {"zero gives zero", {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const AcGeVector3d p = tc.in.perpVector();
        expectVec(p, tc.expected);
        // A zero vector comes back as zero, which has no unit length to check.
        if (!tc.in.isZeroLength()) {
            EXPECT_NEAR(p.length(), 1.0, kEps);
            EXPECT_NEAR(p.dotProduct(tc.in), 0.0, kEps);
        }
    }
}

TEST(GeVector, AngleToIsUnsignedInZeroToPi)
{
    // The tiny angle rules out taking the arc cosine of the dot product: the cosine of 1e-9
    // differs from 1 by 5e-19, which a double cannot hold, and the result would be 0. A zero
    // vector is given the angle 0.
    struct Case {
        const char* name;
        AcGeVector3d a, b;
        double expected;
    } cases[] = {
        {"same", {1, 0, 0}, {2, 0, 0}, 0.0},
        {"quarter", {1, 0, 0}, {0, 3, 0}, kPi / 2},
        {"quarter other way", {1, 0, 0}, {0, -3, 0}, kPi / 2},
        {"opposite", {1, 0, 0}, {-1, 0, 0}, kPi},
        {"45 degrees", {1, 0, 0}, {1, 1, 0}, kPi / 4},
        {"tiny angle keeps precision", {1, 0, 0}, {1, 1e-9, 0}, 1e-9},
        {"zero vector", {0, 0, 0}, {1, 0, 0}, 0.0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_NEAR(tc.a.angleTo(tc.b), tc.expected, kEps);
    }
}

TEST(GeVector, AngleToWithReferenceTakesSignFromReference)
{
    // The expected values follow the sign of (a x b) . ref: negative gives 2 pi minus the unsigned
    // angle. For X and (1, -1, 0) about +Z it is negative, so 2 pi - pi / 4 = 7 pi / 4. Only the
    // sign counts, so the oblique reference still gives pi / 2. At a half turn the cross product
    // is zero and the answer stays pi.
    struct Case {
        const char* name;
        AcGeVector3d a, b, ref;
        double expected;
    } cases[] = {
        {"ccw about +Z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, kPi / 2},
        {"same seen from -Z", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 3 * kPi / 2},
        {"cw below X about +Z", {1, 0, 0}, {1, -1, 0}, {0, 0, 1}, 7 * kPi / 4},
        {"half turn stays pi", {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, kPi},
        {"half turn stays pi from -Z", {1, 0, 0}, {-1, 0, 0}, {0, 0, -1}, kPi},
        {"equal gives 0 not 2pi", {0, 1, 0}, {0, 1, 0}, {0, 0, -1}, 0.0},
        {"reference oblique", {1, 0, 0}, {0, 1, 0}, {0.3, -0.2, 1}, kPi / 2},
        {"about -X (eccentric rotation)", {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, 3 * kPi / 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const double ang = tc.a.angleTo(tc.b, tc.ref);
        EXPECT_NEAR(ang, tc.expected, kEps);
        EXPECT_GE(ang, 0.0);
        // 2 pi itself is excluded, so equal directions must come back as 0 whichever way the
        // reference points.
        EXPECT_LT(ang, 2 * kPi);
    }
}

TEST(GeVector, AngleOnPlaneMeasuresFromPlaneXAxis)
{
    // The plane's X axis equals perpVector() of its normal, and Y is normal x X. The origin (5, 5,
    // 5) plays no part, because a vector has no position.
    const AcGePlane xPlane(AcGePoint3d(5, 5, 5), AcGeVector3d(1, 0, 0));    // X axis = (0,1,0), Y = (0,0,1)
    const AcGePlane downPlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, -1));  // X axis = (-1,0,0), Y = (0,1,0)
    // Built from two directions, the first of which becomes the zero direction: +Y reads 0 here,
    // and not pi / 2 as on the XY plane.
    const AcGePlane spanned(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(-1, 0, 0));
    struct Case {
        const char* name;
        const AcGePlane* plane;
        AcGeVector3d v;
        double expected;
    } cases[] = {
        {"XY: Y", &AcGePlane::kXYPlane, {0, 1, 0}, kPi / 2},
        {"XY: projected (1,1,5)", &AcGePlane::kXYPlane, {1, 1, 5}, kPi / 4},
        {"XY: -Y", &AcGePlane::kXYPlane, {0, -1, 0}, 3 * kPi / 2},
        {"XY: X", &AcGePlane::kXYPlane, {1, 0, 0}, 0.0},
        {"normal X: Y is zero", &xPlane, {0, 1, 0}, 0.0},
        {"normal X: Z", &xPlane, {0, 0, 1}, kPi / 2},
        {"normal X: -Y", &xPlane, {0, -1, 0}, kPi},
        {"normal -Z: X", &downPlane, {1, 0, 0}, kPi},
        {"normal -Z: Y", &downPlane, {0, 1, 0}, kPi / 2},
        {"two axes: first axis is zero", &spanned, {0, 2, 0}, 0.0},
        {"two axes: second axis", &spanned, {-1, 0, 0}, kPi / 2},
        {"along normal gives 0", &AcGePlane::kXYPlane, {0, 0, 1}, 0.0},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // The part along the normal is dropped: (1, 1, 5) counts as (1, 1) and gives pi / 4. With
        // nothing left the answer is 0.
        EXPECT_NEAR(tc.v.angleOnPlane(*tc.plane), tc.expected, kEps);
    }
}

TEST(GeVector, NormalOfZeroOrTinyVectorIsZero)
{
    expectVec(AcGeVector3d(0, 0, 0).normal(), AcGeVector3d(0, 0, 0));
    // 1e-11 is below the default vector tolerance of 1e-10, so the vector counts as zero and is
    // not scaled up to unit length.
    expectVec(AcGeVector3d(1e-11, 0, 0).normal(), AcGeVector3d(0, 0, 0));
    expectVec(AcGeVector3d(3, 0, 4).normal(), AcGeVector3d(0.6, 0, 0.8));
    AcGeVector3d v(0, 0, 0);
    v.normalize();
    // Dividing by a zero length would give NaN, so normalize() has to leave the vector at zero.
    EXPECT_FALSE(std::isnan(v.x));
    EXPECT_TRUE(v.isZeroLength());
    // A loose tolerance makes more vectors count as zero.
    expectVec(AcGeVector3d(0.001, 0, 0).normal(AcGeTol(1e-2, 1e-2)), AcGeVector3d(0, 0, 0));
}

TEST(GeVector, DirectionPredicates)
{
    const AcGeVector3d x(2, 0, 0);
    // Length plays no part, as x is 2 long. Against the default tolerance of 1e-10, a sideways
    // deviation of 1e-12 passes and 1e-8 does not. A zero vector has no direction and fails all
    // three tests.
    struct Case {
        const char* name;
        AcGeVector3d other;
        bool parallel, codirectional, perpendicular;
    } cases[] = {
        {"same direction", {5, 0, 0}, true, true, false},
        {"opposite", {-1, 0, 0}, true, false, false},
        {"perpendicular", {0, 0, 7}, false, false, true},
        {"oblique", {1, 1, 0}, false, false, false},
        {"off by 1e-12", {1, 1e-12, 0}, true, true, false},
        {"off by 1e-8", {1, 1e-8, 0}, false, false, false},
        {"zero vector", {0, 0, 0}, false, false, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(x.isParallelTo(tc.other), tc.parallel);
        EXPECT_EQ(x.isCodirectionalTo(tc.other), tc.codirectional);
        EXPECT_EQ(x.isPerpendicularTo(tc.other), tc.perpendicular);
    }
    // A vector tolerance of 1e-5 accepts the 1e-8 deviation.
    EXPECT_TRUE(x.isCodirectionalTo({1, 1e-8, 0}, AcGeTol(1e-10, 1e-5)));
    EXPECT_TRUE(AcGeVector3d(0, 0, 1 + 5e-11).isUnitLength());
    EXPECT_FALSE(AcGeVector3d(0, 0, 1 + 5e-10).isUnitLength());
}

TEST(GeVector, ArithmeticAndRotation)
{
    const AcGeVector3d a(1, 2, 3), b(4, 5, 6);
    expectVec(a + b, {5, 7, 9});
    expectVec(b - a, {3, 3, 3});
    expectVec(-a, {-1, -2, -3});
    expectVec(a * 2.0, {2, 4, 6});
    expectVec(2.0 * a, {2, 4, 6});
    expectVec(b / 2.0, {2, 2.5, 3});
    EXPECT_EQ(a.dotProduct(b), 32.0);
    expectVec(a.crossProduct(b), {-3, 6, -3});
    expectVec(AcGeVector3d::kXAxis.crossProduct(AcGeVector3d::kYAxis), AcGeVector3d::kZAxis);
    EXPECT_EQ(AcGeVector3d(2, 3, 6).length(), 7.0);

    AcGeVector3d r(1, 0, 0);
    r.rotateBy(kPi / 2, AcGeVector3d(0, 0, 1));
    expectVec(r, {0, 1, 0});
    // Continues from the (0, 1, 0) left by the first turn; the reversed axis undoes it.
    r.rotateBy(kPi / 2, AcGeVector3d(0, 0, -3));  // axis length does not matter
    expectVec(r, {1, 0, 0});
    AcGeVector3d s(1, 0, 0);
    s.rotateBy(2 * kPi / 3, AcGeVector3d(1, 1, 1));  // cycles the axes
    expectVec(s, {0, 1, 0});
    AcGeVector3d z(1, 2, 3);
    // A zero axis gives no direction to turn about, so the vector stays as it was.
    z.rotateBy(1.0, AcGeVector3d(0, 0, 0));
    expectVec(z, {1, 2, 3});

    AcGeVector3d n(1, -2, 3);
    n.negate();
    expectVec(n, {-1, 2, -3});
    expectVec(AcGeVector3d(1, 2, 3).orthoProject(AcGeVector3d(0, 0, 5)), {1, 2, 0});
    AcGeVector3d m(1, 2, 3);
    m.mirror(AcGeVector3d(0, 2, 0));
    expectVec(m, {1, -2, 3});
    expectVec(AcGeVector3d(1, 0, 0).project(AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 1)), {1, 0, 0});
    // Slides along (1, 0, 1) until the part along the normal is gone: (0, 0, 1) - 1 * (1, 0, 1) =
    // (-1, 0, 0).
    expectVec(AcGeVector3d(0, 0, 1).project(AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0, 1)), {-1, 0, 0});
    // Gives the index of the component largest in magnitude, here -7 at index 1, and not its
    // value.
    EXPECT_EQ(AcGeVector3d(1, -7, 3).largestElement(), 1);
}

TEST(GePoint, OperationsAndProjections)
{
    const AcGePoint3d p(1, 2, 3);
    expectPt(p + AcGeVector3d(1, 1, 1), {2, 3, 4});
    expectPt(p - AcGeVector3d(1, 1, 1), {0, 1, 2});
    expectVec(AcGePoint3d(4, 6, 3) - p, {3, 4, 0});
    EXPECT_EQ(p.distanceTo({4, 6, 3}), 5.0);
    expectPt(AcGePoint3d::kOrigin, {0, 0, 0});

    AcGePoint3d r(2, 0, 0);
    r.rotateBy(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 0, 0));
    expectPt(r, {1, 1, 0});
    AcGePoint3d s(3, 3, 3);
    s.scaleBy(2.0, AcGePoint3d(1, 1, 1));
    expectPt(s, {5, 5, 5});

    expectPt(AcGePoint3d(1, 2, 3).orthoProject(AcGePlane::kXYPlane), {1, 2, 0});
    expectPt(AcGePoint3d(0, 0, 2).project(AcGePlane::kXYPlane, AcGeVector3d(1, 0, 1)), {-2, 0, 0});
    // Direction inside the plane: no projection possible, the point stays.
    expectPt(AcGePoint3d(0, 0, 2).project(AcGePlane::kXYPlane, AcGeVector3d(1, 0, 0)), {0, 0, 2});
    AcGePoint3d m(3, 5, 7);
    // The plane is x = 1; the point lies 2 in front of it and ends up 2 behind, at x = -1.
    m.mirror(AcGePlane(AcGePoint3d(1, 0, 0), AcGeVector3d(1, 0, 0)));
    expectPt(m, {-1, 5, 7});

    const AcGePlane raised(AcGePoint3d(0, 0, 5), AcGeVector3d(0, 0, 1));
    const AcGePoint2d c = AcGePoint3d(1, 2, 9).convert2d(raised);
    EXPECT_NEAR(c.x, 1, kEps);
    EXPECT_NEAR(c.y, 2, kEps);

    EXPECT_TRUE(AcGePoint3d::kUnset.isUnset());
    // Unset is marked by a huge but finite value, so a test for NaN or infinity would not catch
    // it.
    EXPECT_EQ(AcGePoint3d::kUnset.x, 1.7976931348623157e308);
    EXPECT_FALSE(p.isUnset());
}

TEST(GeTolerance, DefaultsAndGlobalSetting)
{
    TolGuard guard;
    // Holds only while earlier tests in the same process have put gTol back.
    EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-10);
    EXPECT_EQ(AcGeContext::gTol.equalVector(), 1e-10);
    struct Case {
        const char* name;
        double offset;
        bool equal;
    } cases[] = {
        {"identical", 0.0, true},
        {"below tolerance", 0.9e-10, true},
        {"above tolerance", 1.1e-10, false},
        {"far", 1e-3, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const AcGePoint3d a(100, 0, 0), b(100 + tc.offset, 0, 0);
        EXPECT_EQ(a.isEqualTo(b), tc.equal);
        // The == operator uses the tolerance too, so it is not transitive: points 0.9e-10 apart
        // are equal, but two such steps are not.
        EXPECT_EQ(a == b, tc.equal);
        EXPECT_EQ(AcGeVector3d(1, 0, 0).isEqualTo(AcGeVector3d(1 + tc.offset, 0, 0)), tc.equal);
    }
    // Explicit tolerance
    EXPECT_TRUE(AcGePoint3d(0, 0, 0).isEqualTo({0.5, 0, 0}, AcGeTol(1.0, 1e-10)));
    // Changing the global tolerance changes every default comparison until restored.
    AcGeContext::gTol.setEqualPoint(1.1);
    AcGeContext::gTol.setEqualVector(0.01);
    EXPECT_TRUE(AcGePoint3d(0, 0, 0).isEqualTo({1.0, 0, 0}));
    EXPECT_FALSE(AcGePoint3d(0, 0, 0).isEqualTo({1.2, 0, 0}));
    // The sideways deviation of 0.005 is within the new vector tolerance of 0.01; the default
    // would refuse it.
    EXPECT_TRUE(AcGeVector3d(1, 0, 0).isParallelTo({1, 0.005, 0}));
    AcGeContext::gTol = guard.saved;
    EXPECT_FALSE(AcGePoint3d(0, 0, 0).isEqualTo({1.0, 0, 0}));
}

TEST(GeVector2d, AnglesAndRotation)
{
    EXPECT_NEAR(AcGeVector2d(0, -1).angle(), 3 * kPi / 2, kEps);
    EXPECT_NEAR(AcGeVector2d(1, 0).angleTo({0, 1}), kPi / 2, kEps);
    // In 2D the angle runs counterclockwise from the first vector to the second, so swapping them
    // gives 2 pi minus the angle, unlike the unsigned 3D angleTo.
    EXPECT_NEAR(AcGeVector2d(0, 1).angleTo({1, 0}), 3 * kPi / 2, kEps);
    EXPECT_EQ(AcGeVector2d(0, 0).normal().length(), 0.0);
    AcGePoint2d p(2, 0);
    p.rotateBy(kPi / 2, AcGePoint2d(1, 0));
    EXPECT_NEAR(p.x, 1, kEps);
    EXPECT_NEAR(p.y, 1, kEps);
    EXPECT_EQ(AcGePoint2d(0, 0).distanceTo({3, 4}), 5.0);
    EXPECT_EQ((AcGePoint2d(3, 4) - AcGePoint2d(1, 1)).length(), std::sqrt(13.0));
}

TEST(GeScale, FactorsAndMatrix)
{
    const AcGeScale3d s(2, 3, 4);
    EXPECT_FALSE(s.isProportional());
    EXPECT_TRUE(AcGeScale3d(2).isProportional());
    const AcGeScale3d inv = s.inverse();
    EXPECT_EQ(inv.sx, 0.5);
    EXPECT_EQ(inv.sz, 0.25);
    EXPECT_TRUE((s * inv).isEqualTo(AcGeScale3d::kIdentity));
    // A zero factor inverts to 0 and not to infinity, so such a scale times its inverse is not the
    // identity.
    EXPECT_EQ(AcGeScale3d(0, 2, 2).inverse().sx, 0.0);
}
