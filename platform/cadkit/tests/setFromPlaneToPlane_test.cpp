#include <gtest/gtest.h>

#include "setFromPlaneToPlane.h"

namespace {

void expectNear(const AcGePoint3d& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

}  // namespace

// A wall system (X along the wall, Y into the depth from its front) carried onto a wall
// starting at (1000, 500) that runs along the drawing's Y axis with its depth towards -X.
TEST(SetFromPlaneToPlane, CarriesOriginAndAxes)
{
    const AcGePlane from(AcGePoint3d(0, 200, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    const AcGePlane to(AcGePoint3d(1000, 500, 0), AcGeVector3d::kYAxis, AcGeVector3d(1, 0, 0));
    AcGeMatrix3d m;
    setFromPlaneToPlane(m, from, to);
    AcGePoint3d p(0, 200, 0);
    expectNear(p.transformBy(m), 1000, 500, 0);
    AcGePoint3d q(300, 200, 50);
    // Y x X is -Z: the second plane's normal points down, so the height turns over.
    expectNear(q.transformBy(m), 1000, 800, -50);
    AcGePoint3d r(0, 0, 0);
    expectNear(r.transformBy(m), 800, 500, 0);
}

TEST(SetFromPlaneToPlane, InverseGoesBack)
{
    const AcGePlane a(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 1, 0), AcGeVector3d(-1, 1, 0));
    const AcGePlane b(AcGePoint3d(-5, 7, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    AcGeMatrix3d there, back;
    setFromPlaneToPlane(there, a, b);
    setFromPlaneToPlane(back, b, a);
    AcGePoint3d p(123, -45, 67);
    const AcGePoint3d original = p;
    p.transformBy(there).transformBy(back);
    expectNear(p, original.x, original.y, original.z);
    AcGePoint3d o(10, 20, 30);
    expectNear(o.transformBy(there), -5, 7, 0);
}
