// Analytic surfaces: hits of rays and segments on cylinders, cones and tori, nearest hits,
// closest points and transforms, with hand-computed answers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcGeCone.h"
#include "AcGeCylinder.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGeNumeric.h"
#include "AcGePlane.h"
#include "AcGeRay3d.h"
#include "AcGeTorus.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The tolerance is absolute and applies to each coordinate by itself. Torus hits are roots of a
// quartic, so their callers pass 1e-9 instead of the default.
void expectPt(const AcGePoint3d& actual, const AcGePoint3d& expected, double eps = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// An empty expected list states a miss. The order of the list counts, because checkHits compares
// by index and wants the hits in order along the line's direction. The line is shared because the
// tables are initializer lists, which copy their elements and so rule out unique_ptr.
struct HitCase {
    const char* name;
    std::shared_ptr<AcGeLinearEnt3d> line;
    std::vector<AcGePoint3d> expected;
};

// Typed parameters let the tables write plain brace lists, from which make_shared could not deduce
// a type. A ray reaches forward from o only, a segment from a to b, a line both ways.
std::shared_ptr<AcGeLinearEnt3d> ray(AcGePoint3d o, AcGeVector3d d) { return std::make_shared<AcGeRay3d>(o, d); }
std::shared_ptr<AcGeLinearEnt3d> seg(AcGePoint3d a, AcGePoint3d b) { return std::make_shared<AcGeLineSeg3d>(a, b); }
std::shared_ptr<AcGeLinearEnt3d> line(AcGePoint3d o, AcGeVector3d d) { return std::make_shared<AcGeLine3d>(o, d); }

void checkHits(const AcGeSurface& surface, const std::vector<HitCase>& cases, double eps = 1e-12)
{
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        AcGePoint3dArray pts;
        const int n = surface.intersectLine(*tc.line, pts);
        // A wrong count returns from checkHits here, before the loop could index past either
        // array. The rest of the table is then skipped, but the calling test carries on.
        ASSERT_EQ(n, static_cast<int>(tc.expected.size()));
        ASSERT_EQ(pts.length(), n);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            expectPt(pts[i], tc.expected[static_cast<size_t>(i)], eps);
            EXPECT_TRUE(surface.isOn(pts[i], AcGeTol(1e-9, 1e-9)));
        }
    }
}

}  // namespace

// realRoots takes ascending coefficients and the degree, writes the roots in rising order and
// returns their count. A double root counts once: x^2 - 2x + 1 gives the single value 1.
TEST(GeNumeric, PolynomialRoots)
{
    struct Case {
        const char* name;
        std::vector<double> coeffs;  // ascending powers
        std::vector<double> roots;
    } cases[] = {
        {"quadratic", {-6, 1, 1}, {-3, 2}},
        {"no real root", {1, 0, 1}, {}},
        {"double root", {1, -2, 1}, {1}},
        {"cubic", {-6, 11, -6, 1}, {1, 2, 3}},
        {"quartic four roots", {24, -50, 35, -10, 1}, {1, 2, 3, 4}},
        // (x^2 - 2)^2: two double roots
        {"quartic two double roots", {4, 0, -4, 0, 1}, {-std::sqrt(2.0), std::sqrt(2.0)}},
        // (x^2 - 100)^2: a line tangent to a torus top
        {"quartic tangent pair", {10000, 0, -200, 0, 1}, {-10, 10}},
        {"quartic no root", {5, 0, 3, 0, 1}, {}},
        // -(1e3 x - 1)(x - 1e-6): roots six decades apart
        {"wide spread", {-1e-6, 1.001, -1e3}, {1e-6, 1e-3}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Room for degree 4, the highest in the table; a case of higher degree needs a larger
        // buffer.
        double roots[4];
        const int n = AcGeNumeric::realRoots(tc.coeffs.data(), static_cast<int>(tc.coeffs.size()) - 1, roots);
        ASSERT_EQ(n, static_cast<int>(tc.roots.size()));
        // The tolerance is relative for roots above 1 and a flat 1e-7 below. Double roots need
        // such slack, because an error of 1e-16 in a coefficient can shift them by about 1e-8.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(roots[i], tc.roots[static_cast<size_t>(i)], 1e-7 * std::max(1.0, std::fabs(tc.roots[static_cast<size_t>(i)])));
    }
}

// The arguments are angle, start, end and tolerance. An angle is inside when adding or taking away
// whole turns brings it into the range: -0.5 + 2 pi is about 5.783, and one turn less puts it
// within -1..0.
TEST(GeNumeric, AngleRanges)
{
    using AcGeNumeric::angleInRange;
    EXPECT_TRUE(angleInRange(0.5, 0, 1, 0));
    EXPECT_FALSE(angleInRange(1.5, 0, 1, 0));
    EXPECT_TRUE(angleInRange(-0.5 + 2 * kPi, -1, 0, 0));
    EXPECT_TRUE(angleInRange(6.2, 6.0, 6.5, 0));
    EXPECT_TRUE(angleInRange(0.1, 6.0, 6.5, 0));   // 0.1 = 6.383 - 2pi
    EXPECT_TRUE(angleInRange(-1e-12, 0, 1, 1e-10));
    EXPECT_TRUE(angleInRange(123.0, 0, 2 * kPi, 0));
}

TEST(GeCylinder, LineHits)
{
    // The axis length 3 sets no height here: the oblique ray below is expected to hit at z = 7.
    // The cones further down do take their height from the axis length.
    const AcGeCylinder cyl(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 3));
    // The oblique ray is at x = 5 - t, z = t, so it meets the walls at t = 3 and t = 7. A tangent
    // reports its touching point once, and a line parallel to the axis never crosses the wall,
    // even inside the radius.
    checkHits(cyl, {
        {"ray across, both walls", ray({5, 0, 1}, {-1, 0, 0}), {{2, 0, 1}, {-2, 0, 1}}},
        {"ray from inside", ray({0, 0, 0}, {1, 0, 0}), {{2, 0, 0}}},
        {"oblique ray", ray({5, 0, 0}, {-1, 0, 1}), {{2, 0, 3}, {-2, 0, 7}}},
        {"ray pointing away", ray({5, 0, 1}, {1, 0, 0}), {}},
        {"tangent", ray({5, 2, 0}, {-1, 0, 0}), {{0, 2, 0}}},
        {"miss", ray({5, 2.5, 0}, {-1, 0, 0}), {}},
        {"parallel to axis", ray({1, 0, 0}, {0, 0, 1}), {}},
        {"segment ends inside", seg({-5, 0, 0}, {0, 0, 0}), {{-2, 0, 0}}},
        {"line both ways", line({0, 0, 0}, {0, 1, 0}), {{0, -2, 0}, {0, 2, 0}}},
    });

    AcGeCylinder bounded(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    bounded.setHeight(AcGeInterval(0.0, 10.0, 1e-12));
    checkHits(bounded, {
        {"above the top", ray({5, 0, 11}, {-1, 0, 0}), {}},
        {"inside the height", ray({5, 0, 10}, {-1, 0, 0}), {{2, 0, 10}, {-2, 0, 10}}},
        {"below the bottom", ray({5, 0, -1e-9}, {-1, 0, 0}), {}},
    });
    // Half cylinder: only the side at angles 0..pi (y >= 0).
    const AcGeCylinder half(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, AcGeInterval(), 0.0, kPi);
    // The line crosses the full circle at y = -2, angle 3 pi / 2, and at y = 2, angle pi / 2. Only
    // the second lies within 0..pi.
    checkHits(half, {
        {"hits the kept half only", line({0, -5, 0}, {0, 1, 0}), {{0, 2, 0}}},
    });
}

TEST(GeCylinder, ClosestPointAndTransform)
{
    AcGeCylinder cyl(2.0, AcGePoint3d(1, 1, 0), AcGeVector3d(0, 0, 1));
    cyl.setHeight(AcGeInterval(0.0, 10.0));
    expectPt(cyl.closestPointTo({1, 6, 5}), {1, 3, 5});
    expectPt(cyl.closestPointTo({1, 6, 50}), {1, 3, 10});
    EXPECT_TRUE(cyl.isOn({3, 1, 4}));
    EXPECT_FALSE(cyl.isOn({3, 1, 11}));
    // Scale by 2 about the origin and lift.
    cyl.transformBy(AcGeMatrix3d::translation({0, 0, 5}) * AcGeMatrix3d::scaling(2.0));
    EXPECT_NEAR(cyl.radius(), 4.0, 1e-15);
    // The right-hand matrix acts first: (1, 1, 0) doubles to (2, 2, 0) and is then lifted to z =
    // 5. The other order would end at z = 10.
    expectPt(cyl.origin(), {2, 2, 5});
    EXPECT_NEAR(cyl.height().upperBound(), 20.0, 1e-14);
    // Rotate the axis onto X.
    AcGeCylinder r(1.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    r.transformBy(AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kYAxis));
    EXPECT_NEAR(r.axisOfSymmetry().x, 1.0, 1e-15);
    EXPECT_TRUE(r.isKindOf(AcGe::kSurface));
    std::unique_ptr<AcGeEntity3d> copy(r.copy());
    EXPECT_EQ(copy->type(), AcGe::kCylinder);
}

TEST(GeCone, LineHits)
{
    const double h = std::sqrt(0.5);
    // Radius 2 - height, height [0, 2] from the axis length.
    const AcGeCone cone(h, h, AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d(0, 0, 2));
    EXPECT_NEAR(cone.radiusAt(1.0), 1.0, 1e-15);
    expectPt(cone.apex(), {0, 0, 2});
    // The vertical ray at x = 1 meets the wall where 2 - z = 1. The squared equation has a second
    // solution at z = 3, which the height range 0..2 excludes.
    checkHits(cone, {
        {"across at height 1", ray({5, 0, 1}, {-1, 0, 0}), {{1, 0, 1}, {-1, 0, 1}}},
        {"along the axis direction", ray({1, 0, -5}, {0, 0, 1}), {{1, 0, 1}}},
        {"above the height", ray({5, 0, 2.5}, {-1, 0, 0}), {}},
        {"segment stops short", seg({5, 0, 1}, {0, 0, 1}), {{1, 0, 1}}},
    });
    // Unbounded: the line along the axis direction meets only the nappe with radius >= 0.
    const AcGeCone open(h, h, AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                        AcGeInterval(), 0.0, 2 * kPi);
    // With no height bound, z = 3 must be dropped by the sign of its radius, 2 - 3 = -1. Below the
    // base the radius keeps growing, to 5 at z = -3.
    checkHits(open, {
        {"one nappe only", line({1, 0, -5}, {0, 0, 1}), {{1, 0, 1}}},
        {"widening below the base", ray({10, 0, -3}, {-1, 0, 0}), {{5, 0, -3}, {-5, 0, -3}}},
    });
}

TEST(GeCone, NearlyCylindricalCrossingTest)
{
    // The cosine and sine of -0.00001 degrees: the radius grows by 1.745e-7 per unit height.
    const double c = 0.9999999999999848, s = -1.745329251994321e-07;
    // A negative sine widens the cone along its axis: the radius at height z is 10 - z * s / c.
    // The axis length 1000 becomes the height range.
    AcGeCone tube(c, s, AcGePoint3d(0, 0, 0), 10.0, AcGeVector3d(0, 0, 1000));
    AcGeInterval hgt;
    tube.getHeight(hgt);
    EXPECT_EQ(hgt.lowerBound(), 0.0);
    EXPECT_EQ(hgt.upperBound(), 1000.0);
    const double r500 = 10.0 - 500.0 * s / c;
    EXPECT_NEAR(r500, 10.0000872664626, 1e-12);
    int n = 0;
    AcGePoint3d p1, p2;
    ASSERT_TRUE(tube.intersectWith(AcGeLineSeg3d(AcGePoint3d(-50, 0, 500), AcGePoint3d(50, 0, 500)), n, p1, p2));
    ASSERT_EQ(n, 2);
    // The radius has grown by 8.7e-5 here, far more than the tolerance of 1e-11, so treating the
    // tube as a plain cylinder of radius 10 would fail. p1 is the hit nearer the segment's start.
    expectPt(p1, {-r500, 0, 500}, 1e-11);
    expectPt(p2, {r500, 0, 500}, 1e-11);
    EXPECT_FALSE(tube.intersectWith(AcGeLineSeg3d(AcGePoint3d(-50, 0, 1500), AcGePoint3d(50, 0, 1500)), n, p1, p2));
    EXPECT_EQ(n, 0);
    ASSERT_TRUE(tube.intersectWith(AcGeLineSeg3d(AcGePoint3d(0, 0, 500), AcGePoint3d(50, 0, 500)), n, p1, p2));
    EXPECT_EQ(n, 1);
    // A skew pipe crossing: segment along Y at height 300, offset x = 3.
    ASSERT_TRUE(tube.intersectWith(AcGeLineSeg3d(AcGePoint3d(3, -100, 300), AcGePoint3d(3, 100, 300)), n, p1, p2));
    ASSERT_EQ(n, 2);
    const double r300 = 10.0 - 300.0 * s / c;
    const double y = std::sqrt(r300 * r300 - 9.0);
    expectPt(p1, {3, -y, 300}, 1e-11);
    expectPt(p2, {3, y, 300}, 1e-11);
}

TEST(GeCone, DegenerateAngleIsCylinderAndTransform)
{
    // A cosine and sine of 0, 0 describe no angle; they are expected to be read as 1, 0, which
    // makes the cone a cylinder of radius 3.
    AcGeCone flat(0.0, 0.0, AcGePoint3d(0, 0, 0), 3.0, AcGeVector3d(0, 0, 1));
    flat.setHeight(AcGeInterval(0.0, 10.0, 1e-12));
    double c, s;
    flat.getHalfAngle(c, s);
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(s, 0.0);
    AcGePoint3d hit;
    ASSERT_TRUE(AcGeRay3d(AcGePoint3d(10, 0, 4), AcGeVector3d(-1, 0, 0)).nearestIntersection(flat, hit));
    expectPt(hit, {3, 0, 4});
    expectPt(flat.closestPointTo({0, 10, 4}), {0, 3, 4});
    expectPt(flat.closestPointTo({0, 10, 40}), {0, 3, 10});

    const double h = std::sqrt(0.5);
    AcGeCone cone(h, h, AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d(0, 0, 2));
    expectPt(cone.closestPointTo({1.5, 0, 1.5}), {1, 0, 1});  // foot on the generator
    // This point lies on the wall line x + z = 2 extended below the base, so without the height
    // range it would be its own closest point.
    expectPt(cone.closestPointTo({3, 0, -1}), {2, 0, 0});     // clamped to the base
    cone.transformBy(AcGeMatrix3d::translation({0, 0, 10}) * AcGeMatrix3d::scaling(2.0));
    EXPECT_NEAR(cone.baseRadius(), 4.0, 1e-15);
    expectPt(cone.apex(), {0, 0, 14});
}

TEST(GeTorus, LineHits)
{
    const AcGeTorus torus(10.0, 2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    // The first ray crosses the tube twice on each side, at 10 +- 2 and -10 +- 2. The oblique ray
    // passes through the tube centre (10, 0, 0) at 45 degrees and is far below the ring by the
    // time it reaches the other side.
    checkHits(torus, {
        {"through the middle plane", ray({20, 0, 0}, {-1, 0, 0}), {{12, 0, 0}, {8, 0, 0}, {-8, 0, 0}, {-12, 0, 0}}},
        {"down through the tube", ray({10, 0, 10}, {0, 0, -1}), {{10, 0, 2}, {10, 0, -2}}},
        {"through the hole", ray({0, 0, 10}, {0, 0, -1}), {}},
        {"tangent to the top", line({20, 0, 2}, {-1, 0, 0}), {{10, 0, 2}, {-10, 0, 2}}},
        {"oblique", ray({10 + 2 / std::sqrt(2.0) + 5, 0, 2 / std::sqrt(2.0) + 5}, {-1, 0, -1}),
         {{10 + 2 / std::sqrt(2.0), 0, 2 / std::sqrt(2.0)}, {10 - 2 / std::sqrt(2.0), 0, -2 / std::sqrt(2.0)}}},
        {"segment inside the tube", seg({10, 0, 0}, {10, 0, 5}), {{10, 0, 2}}},
    }, 1e-9);
    // A bend: the tube sweeps only a quarter about the axis.
    const AcGeTorus bend(10.0, 2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                         0.0, 2 * kPi, 0.0, kPi / 2);
    // Of the four crossings on the X axis, -12 and -8 lie at sweep angle pi and drop out, while 8
    // and 12 lie on the bound 0 and stay. The ray along +Y keeps its hits on the other bound, pi /
    // 2. The last ray, at x = -20, passes outside the outer radius 12.
    checkHits(bend, {
        {"only the quarter's side", ray({-20, 0, 0}, {1, 0, 0}), {{8, 0, 0}, {12, 0, 0}}},
        {"outside the sweep", ray({0, -20, 0}, {0, 1, 0}), {{0, 8, 0}, {0, 12, 0}}},
        {"opposite side misses", ray({-20, -5, 0}, {0, 1, 0}), {}},
    }, 1e-9);
    // Only the upper half of the tube (u in 0..pi).
    const AcGeTorus upper(10.0, 2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                          0.0, kPi, 0.0, 2 * kPi);
    checkHits(upper, {{"upper hit only", ray({10, 0, 10}, {0, 0, -1}), {{10, 0, 2}}}}, 1e-9);
}

TEST(GeTorus, ClosestPointTransformAndEval)
{
    AcGeTorus torus(10.0, 2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    // The first argument is the angle round the tube, 0 at its outermost point; the second is the
    // sweep about the axis.
    expectPt(torus.evalPoint(0, 0), {12, 0, 0});
    expectPt(torus.evalPoint(kPi / 2, kPi / 2), {0, 10, 2});
    expectPt(torus.closestPointTo({20, 0, 0}), {12, 0, 0});
    expectPt(torus.closestPointTo({0, 10, 5}), {0, 10, 2});
    torus.transformBy(AcGeMatrix3d::translation({1, 2, 3}) * AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kXAxis));
    expectPt(torus.origin(), {1, 2, 3});
    EXPECT_NEAR(torus.axisOfSymmetry().y, -1.0, 1e-15);
    AcGePoint3d hit;
    ASSERT_TRUE(AcGeRay3d(AcGePoint3d(1, 2, 30), AcGeVector3d(0, 0, -1)).nearestIntersection(torus, hit));
    expectPt(hit, {1, 2, 15}, 1e-9);
}

TEST(GeRay, NearestHitOverMixedSurfaces)
{
    // A pipe end trimmed against its neighbours: the nearest hit along the ray wins.
    const AcGeCylinder cyl(2.0, AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    const AcGeTorus torus(10.0, 2.0, AcGePoint3d(30, 0, 0), AcGeVector3d::kZAxis);
    const AcGePlane wall(AcGePoint3d(-50, 0, 0), AcGeVector3d(1, 0, 0));
    // The array holds plain pointers to the locals above and owns nothing. nearestIntersection has
    // to pass over the null entry.
    AcArray<const AcGeSurface*> surfaces;
    surfaces.append(&torus).append(nullptr).append(&cyl).append(&wall);
    const AcGeRay3d ray(AcGePoint3d(50, 0, 0), AcGeVector3d(-1, 0, 0));
    AcGePoint3d hit;
    ASSERT_TRUE(ray.nearestIntersection(surfaces, hit));
    expectPt(hit, {42, 0, 0}, 1e-9);
    const AcGeRay3d between(AcGePoint3d(5, 0, 0), AcGeVector3d(-1, 0, 0));
    ASSERT_TRUE(between.nearestIntersection(surfaces, hit));
    // The torus, from x = 18 to 42, now lies behind the start, and hits behind a ray do not count.
    expectPt(hit, {2, 0, 0});
    const AcGeRay3d away(AcGePoint3d(5, 50, 0), AcGeVector3d(0, 1, 0));
    EXPECT_FALSE(away.nearestIntersection(surfaces, hit));
}

TEST(GeInterval, BoundsAndTolerance)
{
    // Two cases bracket the default tolerance: 5e-13 past the bound is accepted, 5e-12 is not.
    // Bounds given in falling order work as if sorted, and a missing bound leaves that side open.
    struct Case {
        const char* name;
        AcGeInterval interval;
        double value;
        bool contained;
    } cases[] = {
        {"inside", AcGeInterval(0.0, 10.0), 5.0, true},
        {"on the bound", AcGeInterval(0.0, 10.0), 10.0, true},
        {"within the tolerance", AcGeInterval(0.0, 10.0), 10.0 + 5e-13, true},
        {"outside the tolerance", AcGeInterval(0.0, 10.0), 10.0 + 5e-12, false},
        {"own tolerance", AcGeInterval(0.0, 10.0, 0.1), 10.05, true},
        {"swapped bounds", AcGeInterval(10.0, 0.0), 5.0, true},
        {"unbounded", AcGeInterval(), -1e300, true},
        {"bounded below only", AcGeInterval(true, 2.0), 1.0, false},
        {"bounded below only, above", AcGeInterval(true, 2.0), 1e9, true},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        EXPECT_EQ(tc.interval.contains(tc.value), tc.contained);
    }
    const AcGeInterval i(2.0, 5.0);
    EXPECT_EQ(i.length(), 3.0);
    EXPECT_EQ(AcGeInterval().length(), -1.0);
    EXPECT_EQ(i.clamp(7.0), 5.0);
    AcGeInterval scaled = i;
    // A negative factor reverses the order: 2 and 5 become -4 and -10, so the bounds must swap to
    // keep lower below upper.
    scaled.scaleBy(-2.0);
    EXPECT_EQ(scaled.lowerBound(), -10.0);
    EXPECT_EQ(scaled.upperBound(), -4.0);
}

TEST(GeEntity, KindsThroughBasePointers)
{
    const AcGeCone cone;
    const AcGePlane plane;
    const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    const AcGeEntity3d* all[] = {&cone, &plane, &seg};
    EXPECT_TRUE(all[0]->isKindOf(AcGe::kSurface));
    EXPECT_FALSE(all[0]->isKindOf(AcGe::kCylinder));
    EXPECT_TRUE(all[1]->isKindOf(AcGe::kPlanarEnt));
    EXPECT_EQ(all[1]->type(), AcGe::kPlane);
    EXPECT_TRUE(all[2]->isKindOf(AcGe::kCurve3d));
    EXPECT_TRUE(all[2]->isKindOf(AcGe::kEntity3d));
    // The caller owns the copy, which must be independent: moving it carries its midpoint to (0.5,
    // 1, 0) while seg stays put.
    std::unique_ptr<AcGeEntity3d> copy(all[2]->copy());
    copy->transformBy(AcGeMatrix3d::translation({0, 1, 0}));
    EXPECT_TRUE(copy->isOn({0.5, 1, 0}));
    EXPECT_FALSE(seg.isOn({0.5, 1, 0}));
}
