// Object snaps of a bend: its two ports for endpoint snaps, the part centre and the corner
// for midpoint snaps.
#include <gtest/gtest.h>

#include "bend_test_support.h"

namespace {

using BendSnaps = BendDrawing;

TEST_F(BendSnaps, EndAndMidpointSnaps)
{
    // Press bend DN 12 / 90 degrees: radius 18, straight ends 25; corner at k.
    const AcDbObjectId row = TestDrawing::row(fixedTable, {12, 90});
    ASSERT_FALSE(row.isNull());
    const AcGePoint3d k(1000, 500, 0);
    const AcDbObjectId id = makeBend(row, k, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), true);
    OpenBend bend(id);
    ASSERT_NE(bend.get(), nullptr);

    AcGePoint3dArray ends;
    AcDbIntArray geomIds;
    ASSERT_EQ(bend->getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), ends, geomIds),
              Acad::eOk);
    ASSERT_EQ(ends.length(), 2);
    expectPoint(ends[0], bend->startPoint());
    expectPoint(ends[1], bend->endPoint());
    expectPoint(ends[0], AcGePoint3d(1000 - 43, 500, 0));
    expectPoint(ends[1], AcGePoint3d(1000, 500 + 43, 0));

    AcGePoint3dArray mids;
    ASSERT_EQ(bend->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), mids, geomIds),
              Acad::eOk);
    ASSERT_GE(mids.length(), 2);
    expectPoint(mids[mids.length() - 2], bend->bauteilCenterpoint());
    expectPoint(mids[mids.length() - 1], k);
}

}  // namespace
