// Mirroring a tee whose branch is turned about the run: the rebuilt, unmirrored tee has all
// three ports where the mirror put them.
#include <gtest/gtest.h>

#include <memory>

#include "AcGePlane.h"
#include "tee_test_support.h"

namespace {

using namespace teetest;

// The expected ports come from mirroring the old points by hand. Turned 30 degrees, the branch
// points along (0.866, 0, 0.5), and the mirror across x must make that (-0.866, 0, 0.5).
TEST(TeeMirror, TurnedBranchEndsAtTheMirroredPlace)
{
    WorkingDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {50, 50, 40});
    ASSERT_FALSE(rowId.isNull());
    const AcGePoint3d p(100.0, 200.0, 300.0);
    // The run lies along Y and n along X, so n x d is +Z: a rotation of 90 degrees points the
    // branch up.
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
        // These are copied before the tee is transformed, because transformBy changes it in place.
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
        // The branch port's own normal must agree with the tee's branch direction; a mirror that
        // updated one and not the other fails here.
        expectVector(tee->getAnschluss(2)->getNormal(), b);
    }
}


// A mirrored run keeps its reference edges where the mirror puts them: the tee's reference
// points at its three ports are the mirror images of what they were, for edges above, below
// and beside the run and the branch.
TEST(TeeMirror, ReferenceEdgesAreMirroredWithTheTee)
{
    WorkingDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId rowId = TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {50, 50, 40});
    ASSERT_FALSE(rowId.isNull());
    const AcGePoint3d p(100.0, 200.0, 300.0);
    const AcGeVector3d d(0.0, 1.0, 0.0);
    const AcGeVector3d n(1.0, 0.0, 0.0);
    // The first two normals are at right angles to the run and keep its direction; the third is
    // oblique and tilts run and branch together.
    const AcGeVector3d mirrors[] = {AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), AcGeVector3d(1, 0.3, 0.2)};
    // Types: 3 above, 5 below, 1 beside, 0 above and beside, 8 below and beside.
    for (int type : {3, 5, 1, 0, 8}) {
        for (const AcGeVector3d& normal : mirrors) {
            for (double rotation : {0.0, kPi / 6}) {
                SCOPED_TRACE(::testing::Message() << "type " << type << ", mirror normal " << normal.x << ","
                                                  << normal.y << "," << normal.z << ", rotation " << rotation);
                Creation c;
                // With insulation at all three ports the reference edges lie away from the bare
                // pipe surface, so the thickness takes part in the mirrored result.
                c.isoA = c.isoE = c.isoT = 20.0;
                std::unique_ptr<nvkDbTStueck> tee(makeTee(rowId, p, d, n, rotation, c));
                tee->setBezugAt(0, type);
                // The branch gets a different edge from the run: 3 pairs with 5, 1 with 7 and 0
                // with 8.
                tee->setBezugAt(2, 8 - type);
                // The plane passes through x = 7, not the origin, so the mirror also has a shift:
                // x = 100 goes to -86 for the normal along X. A position treated as a mere
                // direction would miss it.
                const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(7, 0, 0), normal));
                AcGePoint3d expected[3];
                for (int port = 0; port < 3; ++port) {
                    // The expected points must be read before the transform, while the tee still
                    // has its old frames and edge types.
                    expected[port] = tee->bezugPointAt(port);
                    expected[port].transformBy(mirror);
                }
                ASSERT_EQ(tee->transformBy(mirror), Acad::eOk);
                for (int port = 0; port < 3; ++port) {
                    SCOPED_TRACE(port);
                    expectPoint(tee->bezugPointAt(port), expected[port], 1e-6);
                }
            }
        }
    }
}

}  // namespace
