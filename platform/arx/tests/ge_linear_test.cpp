// Planes, lines, rays, segments and arcs: intersections, closest points and on-tests.
#include <gtest/gtest.h>

#include <cmath>

#include "AcGeCircArc3d.h"
#include "AcGeLine3d.h"
#include "AcGeLineSeg3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGeRay3d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Compares one coordinate at a time, so a failure shows which axis is off. The limit applies to
// each coordinate and not to the distance between the points.
void expectPt(const AcGePoint3d& actual, const AcGePoint3d& expected, double eps = 1e-13)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

void expectVec(const AcGeVector3d& actual, const AcGeVector3d& expected, double eps = 1e-14)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

}  // namespace

// Each way of building a plane must give a right-handed unit frame. With two axes, the first keeps
// its direction and the second is made perpendicular: (0, 2, 0) and (0, 1, 1) give Y and Z. With
// three points, X runs from the first point to the second, and the third fixes the side on which Y
// lies.
TEST(GePlane, ConstructionFrames)
{
    struct Case {
        const char* name;
        AcGePlane plane;
        AcGeVector3d x, y, n;
    } cases[] = {
        {"default is XY", AcGePlane(), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"point + normal Z", AcGePlane({1, 2, 3}, AcGeVector3d(0, 0, 7)), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"point + normal X", AcGePlane({0, 0, 0}, AcGeVector3d(1, 0, 0)), {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"point + two axes", AcGePlane({0, 0, 0}, AcGeVector3d(0, 2, 0), AcGeVector3d(0, 1, 1)), {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"three points", AcGePlane(AcGePoint3d(1, 1, 0), AcGePoint3d(1, 3, 0), AcGePoint3d(0, 1, 0)), {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"coefficients z = 4", AcGePlane(0.0, 0.0, 2.0, -8.0), {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"YZ", AcGePlane::kYZPlane, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"ZX", AcGePlane::kZXPlane, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        AcGePoint3d o;
        AcGeVector3d x, y;
        tc.plane.getCoordSystem(o, x, y);
        expectVec(x, tc.x);
        expectVec(y, tc.y);
        expectVec(tc.plane.normal(), tc.n);
    }
    // The coefficients stand for 2z - 8 = 0, so the plane lies at z = 4 whatever the length of the
    // normal (0, 0, 2).
    EXPECT_NEAR(AcGePlane(0.0, 0.0, 2.0, -8.0).pointOnPlane().z, 4.0, 1e-15);
    double a, b, c, d;
    AcGePlane({0, 0, 4}, AcGeVector3d(0, 0, 1)).getCoefficients(a, b, c, d);
    // The coefficients come back for a unit normal: z - 4 = 0 gives c = 1 and d = -4.
    EXPECT_EQ(c, 1.0);
    EXPECT_EQ(d, -4.0);
}

TEST(GePlane, DistancesAndOnTest)
{
    const AcGePlane p({0, 0, 2}, AcGeVector3d(0, 0, 1));
    EXPECT_EQ(p.distanceTo({5, 5, 7}), 5.0);
    // The sign follows the normal: z = -1 lies 3 below the plane at z = 2, on the side the normal
    // points away from. distanceTo drops this sign.
    EXPECT_EQ(p.signedDistanceTo({5, 5, -1}), -3.0);
    expectPt(p.closestPointTo({5, 6, 7}), {5, 6, 2});
    // The two offsets lie on either side of the default point tolerance: 5e-11 still counts as on
    // the plane, 5e-10 does not.
    EXPECT_TRUE(p.isOn({100, -3, 2 + 5e-11}));
    EXPECT_FALSE(p.isOn({100, -3, 2 + 5e-10}));
    EXPECT_TRUE(p.isParallelTo(AcGePlane::kXYPlane));
    // Both planes have normal Z but lie 2 apart, so they are parallel without being the same
    // plane.
    EXPECT_FALSE(p.isCoplanarTo(AcGePlane::kXYPlane));
}

TEST(GePlane, IntersectWithLinearEntities)
{
    const AcGePlane xy = AcGePlane::kXYPlane;
    struct Case {
        const char* name;
        // A base class pointer lets one table cover lines, rays and segments. The table does not
        // own them, so they are declared before it and live as long as it does.
        const AcGeLinearEnt3d* line;
        bool hit;
        AcGePoint3d expected;
    };
    const AcGeRay3d down({1, 1, 5}, AcGeVector3d(0, 0, -1));
    const AcGeRay3d up({1, 1, 5}, AcGeVector3d(0, 0, 1));
    // Has the same start and direction as the ray above. The line reaches the plane at parameter
    // -5, which the ray cannot, as it begins at 0.
    const AcGeLine3d upLine({1, 1, 5}, AcGeVector3d(0, 0, 1));
    const AcGeLineSeg3d shortSeg(AcGePoint3d(0, 0, 1), AcGePoint3d(0, 0, 2));
    // Goes from z = 1 to z = -1, so it meets the plane halfway, at (1, 2, 0).
    const AcGeLineSeg3d crossing(AcGePoint3d(0, 0, 1), AcGePoint3d(2, 4, -1));
    // Each point of this line lies on the plane, so there is no single point to return and the
    // answer is false.
    const AcGeLine3d inPlane({0, 0, 0}, AcGeVector3d(1, 1, 0));
    // Drops one unit for each unit along X, so from z = 3 it lands at (3, 0, 0).
    const AcGeLine3d oblique({0, 0, 3}, AcGeVector3d(1, 0, -1));
    const Case cases[] = {
        {"ray towards plane", &down, true, {1, 1, 0}},
        {"ray away from plane", &up, false, {}},
        {"line either way", &upLine, true, {1, 1, 0}},
        {"segment short of plane", &shortSeg, false, {}},
        {"segment crossing", &crossing, true, {1, 2, 0}},
        {"line in the plane counts as parallel", &inPlane, false, {}},
        {"oblique line", &oblique, true, {3, 0, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        AcGePoint3d p;
        EXPECT_EQ(xy.intersectWith(*tc.line, p), tc.hit);
        if (tc.hit)
            expectPt(p, tc.expected);
        AcGePoint3d q;
        // The same question asked from the line's side must agree with the plane's answer.
        EXPECT_EQ(tc.line->intersectWith(xy, q), tc.hit);
    }
}

TEST(GePlane, IntersectionOfTwoPlanes)
{
    AcGeLine3d line;
    ASSERT_TRUE(AcGePlane::kXYPlane.intersectWith(AcGePlane({3, 7, 9}, AcGeVector3d(1, 0, 0)), line));
    // The plane was given through (3, 7, 9), yet the line's base point is expected at (3, 0, 0),
    // the point of the line nearest the world origin.
    expectPt(line.pointOnLine(), {3, 0, 0});
    // The direction is the cross product of the normals in call order, Z x X = Y. Swapping the two
    // planes would turn it round.
    expectVec(line.direction(), {0, 1, 0});
    // Oblique planes: the line lies on both.
    const AcGePlane a({1, 2, 3}, AcGeVector3d(1, 1, 0));
    const AcGePlane b({-2, 0, 5}, AcGeVector3d(0, 1, 1));
    ASSERT_TRUE(a.intersectWith(b, line));
    // Checks the base point and a point on either side of it, so a wrong direction is noticed as
    // well as a wrong position.
    for (double t : {-10.0, 0.0, 3.5}) {
        const AcGePoint3d p = line.evalPoint(t);
        EXPECT_TRUE(a.isOn(p));
        EXPECT_TRUE(b.isOn(p));
    }
    // Opposite normals are still parallel, so planes at z = 0 and z = 4 share no line.
    EXPECT_FALSE(AcGePlane::kXYPlane.intersectWith(AcGePlane({0, 0, 4}, AcGeVector3d(0, 0, -1)), line));
}

TEST(GeLine, LineLineIntersections)
{
    const AcGeLineSeg3d xSeg(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    // Crosses the X axis at x = 2, beyond the end of xSeg at x = 1. The same segment does meet the
    // unbounded xLine.
    const AcGeLineSeg3d farSeg(AcGePoint3d(2, -1, 0), AcGePoint3d(2, 1, 0));
    const AcGeLine3d xLine({0, 0, 0}, AcGeVector3d(1, 0, 0));
    const AcGeLine3d yLine({2, -1, 0}, AcGeVector3d(0, 1, 0));
    const AcGeLine3d skew({2, -1, 1}, AcGeVector3d(0, 1, 0));
    const AcGeLine3d parallel({0, 1, 0}, AcGeVector3d(1, 0, 0));
    // Passes 5e-11 above xLine, which is within the default tolerance, whereas the skew line at a
    // height of 1 is not.
    const AcGeLine3d nearlyTouching({2, -1, 5e-11}, AcGeVector3d(0, 1, 0));
    struct Case {
        const char* name;
        const AcGeLinearEnt3d* a;
        const AcGeLinearEnt3d* b;
        bool hit;
        AcGePoint3d expected;
    } cases[] = {
        {"lines meet", &xLine, &yLine, true, {2, 0, 0}},
        {"segments do not reach", &xSeg, &farSeg, false, {}},
        {"segment and line", &farSeg, &xLine, true, {2, 0, 0}},
        {"skew lines", &xLine, &skew, false, {}},
        {"parallel lines", &xLine, &parallel, false, {}},
        {"colinear counts as parallel", &xLine, &xSeg, false, {}},
        {"gap within tolerance", &xLine, &nearlyTouching, true, {2, 0, 0}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        AcGePoint3d p;
        EXPECT_EQ(tc.a->intersectWith(*tc.b, p), tc.hit);
        if (tc.hit)
            expectPt(p, tc.expected);
    }
    AcGePoint3d onThis, onOther;
    // Seen along Z, the two lines cross at x = 3, y = 0. Each output point lies on its own line,
    // so they differ in height, 0 and 5.
    ASSERT_TRUE(xLine.projIntersectWith(AcGeLine3d({3, 0, 5}, AcGeVector3d(0, 1, 0)), AcGeVector3d(0, 0, 1), onThis, onOther));
    expectPt(onThis, {3, 0, 0});
    expectPt(onOther, {3, 0, 5});
    // Bounds still count after projection: xSeg ends at x = 1 and never reaches x = 3.
    EXPECT_FALSE(xSeg.projIntersectWith(AcGeLine3d({3, 0, 5}, AcGeVector3d(0, 1, 0)), AcGeVector3d(0, 0, 1), onThis, onOther));
}

TEST(GeLine, ClosestPointsAndOnTest)
{
    // The segment, ray and line share a start and a direction, so differing answers come from
    // their bounds alone. For (-3, 2, 0) the ray stops at its origin while the line goes on to
    // (-3, 0, 0).
    const AcGeLineSeg3d seg(AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0));
    const AcGeRay3d ray({0, 0, 0}, AcGeVector3d(1, 0, 0));
    const AcGeLine3d line({0, 0, 0}, AcGeVector3d(1, 0, 0));
    struct Case {
        const char* name;
        const AcGeLinearEnt3d* ent;
        AcGePoint3d point, closest;
        bool on;
    } cases[] = {
        {"segment inside", &seg, {5, 5, 0}, {5, 0, 0}, false},
        {"segment past end", &seg, {15, 1, 0}, {10, 0, 0}, false},
        {"segment before start", &seg, {-3, 0, 0}, {0, 0, 0}, false},
        {"ray behind origin", &ray, {-3, 2, 0}, {0, 0, 0}, false},
        {"line behind origin", &line, {-3, 2, 0}, {-3, 0, 0}, false},
        {"on within tolerance", &seg, {5, 5e-11, 0}, {5, 0, 0}, true},
        {"just beyond end within tolerance", &seg, {10 + 5e-11, 0, 0}, {10, 0, 0}, true},
        {"off by more than tolerance", &seg, {5, 2e-10, 0}, {5, 0, 0}, false},
        {"beyond end", &seg, {10.001, 0, 0}, {10, 0, 0}, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        expectPt(tc.ent->closestPointTo(tc.point), tc.closest);
        EXPECT_EQ(tc.ent->isOn(tc.point), tc.on);
    }
    EXPECT_EQ(seg.length(), 10.0);
    expectPt(seg.midPoint(), {5, 0, 0});
    EXPECT_EQ(line.distanceTo({3, 4, 0}), 4.0);
    AcGePoint3d other;
    // The other segment runs along Y at x = 12, z = 1. The first stops at x = 10, so its end is
    // nearest, and the partner point is (12, 0, 1), inside the other segment.
    const AcGePoint3d mine = seg.closestPointTo(AcGeLineSeg3d(AcGePoint3d(12, 3, 1), AcGePoint3d(12, -3, 1)), other);
    expectPt(mine, {10, 0, 0});
    expectPt(other, {12, 0, 1});
    // transformBy changes the object in place, so it works on a copy and leaves seg as it was for
    // the checks that follow.
    AcGeLineSeg3d moved = seg;
    moved.transformBy(AcGeMatrix3d::translation({0, 0, 1}));
    expectPt(moved.endPoint(), {10, 0, 1});
    // A segment counts as its base kind, the linear entity, but not as the sibling kind, the ray.
    EXPECT_TRUE(seg.isKindOf(AcGe::kLinearEnt3d));
    EXPECT_FALSE(seg.isKindOf(AcGe::kRay3d));
}

// The arc starts at p1, passes p2 and ends at p3. Angles are measured from p1, so the start angle
// is 0, and the normal is turned so that the sweep is counterclockwise about it. In the
// three-quarter case the path goes from 0 through -90 degrees on to 90, which is 270 degrees
// clockwise seen from +Z, hence the normal -Z.
TEST(GeCircArc, FromThreePoints)
{
    struct Case {
        const char* name;
        AcGePoint3d p1, p2, p3;
        AcGePoint3d centre;
        double radius;
        AcGeVector3d normal;
        double endAngle;
    } cases[] = {
        {"upper half ccw", {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, 1.0, {0, 0, 1}, kPi},
        {"upper half cw", {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, 1.0, {0, 0, -1}, kPi},
        {"three quarters", {2, 0, 5}, {0, -2, 5}, {0, 2, 5}, {0, 0, 5}, 2.0, {0, 0, -1}, 3 * kPi / 2},
        {"quarter in XZ", {3, 0, 0}, {1 + 2 / std::sqrt(2.0), 0, 2 / std::sqrt(2.0)}, {1, 0, 2}, {1, 0, 0}, 2.0, {0, -1, 0}, kPi / 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        const AcGeCircArc3d arc(tc.p1, tc.p2, tc.p3);
        expectPt(arc.center(), tc.centre);
        EXPECT_NEAR(arc.radius(), tc.radius, 1e-14);
        expectVec(arc.normal(), tc.normal);
        EXPECT_EQ(arc.startAng(), 0.0);
        EXPECT_NEAR(arc.endAng(), tc.endAngle, 1e-14);
        expectPt(arc.startPoint(), tc.p1);
        expectPt(arc.endPoint(), tc.p3);
        EXPECT_TRUE(arc.isOn(tc.p2));
    }
    // Points in one line, or two equal points, fix no circle. A constructor has no status to
    // return, so the radius of 0 is what tells the caller.
    EXPECT_EQ(AcGeCircArc3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1), AcGePoint3d(2, 2, 2)).radius(), 0.0);
    EXPECT_EQ(AcGeCircArc3d(AcGePoint3d(1, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(2, 2, 2)).radius(), 0.0);
}

TEST(GeCircArc, FullCircleClosestPointAndTransform)
{
    const AcGeCircArc3d circle({0, 0, 0}, AcGeVector3d(0, 0, 1), 2.0);
    expectVec(circle.refVec(), {1, 0, 0});
    expectPt(circle.startPoint(), {2, 0, 0});
    EXPECT_TRUE(circle.isClosed());
    // Circumference of a circle of radius 2: 2 * pi * 2.
    EXPECT_NEAR(circle.length(), 4 * kPi, 1e-14);
    // The height above the circle's plane is dropped first, giving (0, -5, 0), which is then drawn
    // in to the radius.
    expectPt(circle.closestPointTo({0, -5, 3}), {0, -2, 0});
    expectPt(circle.closestPointTo({0, 0, 3}), {2, 0, 0});  // on the axis: start point

    const AcGeCircArc3d upper(AcGePoint3d(1, 0, 0), AcGePoint3d(0, 1, 0), AcGePoint3d(-1, 0, 0));
    expectPt(upper.closestPointTo({0, 5, 3}), {0, 1, 0});
    // The nearest point of the full circle lies on the lower half, which this arc lacks, so the
    // nearer end is taken: the start for x = 0.5, the end for x = -0.5.
    expectPt(upper.closestPointTo({0.5, -5, 0}), {1, 0, 0});
    expectPt(upper.closestPointTo({-0.5, -5, 0}), {-1, 0, 0});
    // The point has the right distance from the centre but lies outside the sweep.
    EXPECT_FALSE(upper.isOn({0, -1, 0}));
    EXPECT_FALSE(upper.isClosed());

    AcGeCircArc3d mirrored = upper;
    // Negating y leaves both ends and the +Z normal where they are, but the arc now runs clockwise
    // about that normal. The sweep sense has to turn as well, or the arc would still cover the
    // upper half.
    mirrored.transformBy(AcGeMatrix3d::mirroring(AcGePlane::kZXPlane));
    expectPt(mirrored.startPoint(), {1, 0, 0});
    expectPt(mirrored.endPoint(), {-1, 0, 0});
    EXPECT_TRUE(mirrored.isOn({0, -1, 0}));
    AcGeCircArc3d scaled = upper;
    scaled.transformBy(AcGeMatrix3d::scaling(3.0));
    EXPECT_NEAR(scaled.radius(), 3.0, 1e-15);
}
