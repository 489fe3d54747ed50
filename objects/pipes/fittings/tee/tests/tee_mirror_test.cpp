// Mirroring a tee whose branch is turned about the run: the rebuilt, unmirrored tee has all
// three ports where the mirror put them.
#include <gtest/gtest.h>

#include <memory>

#include "AcGePlane.h"
#include "tee_test_support.h"

namespace {

using namespace teetest;

TEST(TeeMirror, TurnedBranchEndsAtTheMirroredPlace)
{
    WorkingDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {50, 50, 40});
    ASSERT_FALSE(rowId.isNull());
    const AcGePoint3d p(100.0, 200.0, 300.0);
    const AcGeVector3d d(0.0, 1.0, 0.0);
    const AcGeVector3d n(1.0, 0.0, 0.0);
    struct Case {
        const char* name;
        double rotation;
        AcGeVector3d mirrorNormal;
    };
    const Case cases[] = {
        {"branch up, mirrored across x", kPi / 2, AcGeVector3d(1, 0, 0)},
        {"branch up, mirrored across z", kPi / 2, AcGeVector3d(0, 0, 1)},
        {"branch turned 30 degrees, mirrored across x", kPi / 6, AcGeVector3d(1, 0, 0)},
        {"branch turned 120 degrees, mirrored across the run", 2 * kPi / 3, AcGeVector3d(0, 1, 0)},
        {"branch along n, mirrored across x", 0.0, AcGeVector3d(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, p, d, n, c.rotation));
        const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), c.mirrorNormal));
        AcGePoint3d start = tee->startPoint(), end = tee->endPoint(), branch = tee->branchPoint();
        AcGeVector3d b = tee->branchDirection();
        start.transformBy(mirror);
        end.transformBy(mirror);
        branch.transformBy(mirror);
        b.transformBy(mirror);
        ASSERT_EQ(tee->transformBy(mirror), Acad::eOk);
        expectPoint(tee->startPoint(), start);
        expectPoint(tee->endPoint(), end);
        expectPoint(tee->branchPoint(), branch);
        expectVector(tee->branchDirection(), b);
        expectVector(tee->getAnschluss(2)->getNormal(), b);
    }
}

}  // namespace
