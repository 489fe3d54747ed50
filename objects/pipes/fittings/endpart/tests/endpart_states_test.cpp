// The end part through a planner's states: every kind mirrored across slanted planes, changes
// taken back by UNDO, turned and read back, and the points it offers to the object snaps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "endpart_test_support.h"
#include "nvkBezug.h"

namespace {

void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-7);
    EXPECT_NEAR(actual.y, expected.y, 1e-7);
    EXPECT_NEAR(actual.z, expected.z, 1e-7);
}

struct Kind {
    const wchar_t* table;
    double dn;
};
// A dished end, a blind flange and a flat cap of the sample sets.
const Kind kKinds[] = {{L"RWB_BODEN_28011", 100}, {L"RWB_BLINDFLANSCH_PN16", 100}, {L"KPM_KAPPE", 20}};

EndpartPlacement slantedPlacement(const EndpartDrawing& sample, const Kind& kind, bool atEnd)
{
    EndpartPlacement placement;
    placement.row = sample.row(kind.table, kind.dn);
    placement.atEndPoint = atEnd;
    placement.insulation = 30;
    placement.bezugType = kBezugUntenMitte;
    placement.dir = AcGeVector3d(0, -1, 1).normal();
    placement.normal = AcGeVector3d(0, 1, 1).normal();
    return placement;
}

}  // namespace

// Each kind, placed by either end: the mirrored part's port, far end and reference edge lie
// where the mirror puts them, and the part stays unscaled.
TEST(EndpartStates, MirroredAcrossSlantedPlanesEveryPointLiesAtItsMirrorImage)
{
    EndpartDrawing sample;
    const AcGeMatrix3d mirrors[] = {
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 1, 1).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 2).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1))),
    };
    for (const Kind& kind : kKinds) {
        for (bool atEnd : {false, true}) {
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(testing::Message() << kind.table << ", by end " << atEnd << ", mirror " << m);
                const EndpartPlacement placement = slantedPlacement(sample, kind, atEnd);
                ASSERT_FALSE(placement.row.isNull());
                std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
                const AcGePoint3d start = AcGePoint3d(part->startPoint()).transformBy(mirrors[m]);
                const AcGePoint3d end = AcGePoint3d(part->endPoint()).transformBy(mirrors[m]);
                const AcGePoint3d edge = AcGePoint3d(part->bezugPointAtMidPoint()).transformBy(mirrors[m]);
                ASSERT_EQ(part->transformBy(mirrors[m]), Acad::eOk);
                expectPoint(part->startPoint(), start);
                expectPoint(part->port().getPosition(), start);
                expectPoint(part->endPoint(), end);
                expectPoint(part->bezugPointAtMidPoint(), edge);
                EXPECT_DOUBLE_EQ(part->objZeinh(), 1.0);
            }
        }
    }
}

// A change made inside one command and taken back leaves the part as it was before.
TEST(EndpartStates, UndoneChangesLeaveThePartAsBefore)
{
    EndpartDrawing sample;
    AcDbDatabase* db = sample.drawing.db();
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d(1, 1, 0).normal()));
    const AcDbObjectId otherRow = sample.row(L"RWB_BODEN_28011", 150);
    for (int change = 0; change < 4; ++change) {
        SCOPED_TRACE(change);
        const AcDbObjectId id = addToModelSpace(db, makeEndpart(slantedPlacement(sample, kKinds[0], false)));
        AcGePoint3d start, end, edge;
        double thickness = 0.0, length = 0.0;
        {
            AcDbObjectPointer<nvkDbEndbauteil> part(id, AcDb::kForRead);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            start = part->startPoint();
            end = part->endPoint();
            edge = part->bezugPointAtMidPoint();
            thickness = part->getIsostaerke();
            length = part->rowLength();
        }
        db->beginUndoGroup();
        {
            AcDbObjectPointer<nvkDbEndbauteil> part(id, AcDb::kForWrite);
            double t = 60.0;
            if (change == 0) EXPECT_EQ(part->applyIsostaerke(t), 1);
            if (change == 1) EXPECT_EQ(part->transformBy(mirror), Acad::eOk);
            if (change == 2) EXPECT_EQ(part->changeRowKeepingPosition(otherRow), 1);
            if (change == 3) EXPECT_EQ(part->setBezugAt(0, kBezugObenMitte), 1);
        }
        db->endUndoGroup();
        ASSERT_TRUE(db->undoLastGroup());
        AcDbObjectPointer<nvkDbEndbauteil> part(id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        expectPoint(part->startPoint(), start);
        expectPoint(part->endPoint(), end);
        expectPoint(part->bezugPointAtMidPoint(), edge);
        EXPECT_EQ(part->getIsostaerke(), thickness);
        EXPECT_EQ(part->rowLength(), length);
    }
}

// The end snap offers the port as well as the far end, as every fitting offers its ports; the
// midpoint snap the port, the centre snap the far end, other snaps nothing.
TEST(EndpartStates, SnapsOfferThePortAndTheFarEnd)
{
    EndpartDrawing sample;
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.table);
        std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(slantedPlacement(sample, kind, true)));
        const AcGePoint3d port = part->port().getPosition();
        const AcGePoint3d far = part->endPoint();
        ASSERT_GT(port.distanceTo(far), 1.0);
        struct Case {
            AcDb::OsnapMode mode;
            std::vector<AcGePoint3d> points;
        };
        const Case cases[] = {
            {AcDb::kOsModeEnd, {port, far}},
            {AcDb::kOsModeMid, {port}},
            {AcDb::kOsModeCen, {far}},
            {AcDb::kOsModeNear, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(static_cast<int>(c.mode));
            AcGePoint3dArray snaps;
            AcDbIntArray ids;
            EXPECT_EQ(part->getOsnapPoints(c.mode, 0, port, port, AcGeMatrix3d(), snaps, ids), Acad::eOk);
            ASSERT_EQ(snaps.length(), static_cast<int>(c.points.size()));
            for (int i = 0; i < snaps.length(); ++i) expectPoint(snaps[i], c.points[static_cast<std::size_t>(i)]);
        }
    }
}

// Turned about a slanted axis, scaled with it, or moved far: the end part read back from its
// record (which keeps only the port and the insulation) lies where it was.
TEST(EndpartStates, TurnedScaledOrMovedPartsReadBackWhereTheyWere)
{
    EndpartDrawing sample;
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(5, 6, 7));
    const AcGeMatrix3d moves[] = {turn, AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 1)) * turn,
                                  AcGeMatrix3d::translation(AcGeVector3d(1e3, -2e3, 7))};
    for (const Kind& kind : kKinds) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(testing::Message() << kind.table << ", move " << m);
            EndpartPlacement placement = slantedPlacement(sample, kind, true);
            placement.bezugType = kBezugMitteLinks;
            std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
            ASSERT_EQ(part->transformBy(moves[m]), Acad::eOk);
            DwgMemoryFiler filer(AcDb::kFileFiler, sample.drawing.db());
            ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            nvkDbEndbauteil read;
            ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
            expectPoint(read.startPoint(), part->startPoint());
            expectPoint(read.endPoint(), part->endPoint());
            expectPoint(read.bezugPointAtMidPoint(), part->bezugPointAtMidPoint());
        }
    }
}
