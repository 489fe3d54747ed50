// The reducer through a planner's states: mirrored across slanted planes, turned by absurd
// angles and saved, changes taken back by UNDO, and PCF text written from a damaged row.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "nvkBezug.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

constexpr double kFullTurn = 6.283185307179586476925286766559;

}  // namespace

// Every point of a mirrored reducer lies where the mirror puts it, whatever the plane, the kind,
// the placing end and the turn; the part itself stays unmirrored and unscaled.
TEST_F(ReducerTest, MirroredAcrossSlantedPlanesEveryPointLiesAtItsMirrorImage)
{
    const AcGeMatrix3d mirrors[] = {
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 1, 1).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 2).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 0, 1))),
    };
    for (const AcDbObjectId& table : {m_konz, m_exz}) {
        for (bool byEnd : {false, true}) {
            for (double rotation : {0.0, 1.0}) {
                for (int m = 0; m < 3; ++m) {
                    SCOPED_TRACE(testing::Message() << "eccentric " << (table == m_exz) << ", by end " << byEnd
                                                    << ", turn " << rotation << ", mirror " << m);
                    Placement p;
                    p.point = AcGePoint3d(300, -200, 50);
                    p.dir = AcGeVector3d(0, 1, 0);
                    p.byEnd = byEnd;
                    p.t0 = 20;
                    p.t1 = 10;
                    p.bezug = kBezugUntenMitte;
                    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(table, {100, 80}), p));
                    ASSERT_EQ(part->changeRotationExzAt(0, rotation), 1);
                    const AcGePoint3d start = AcGePoint3d(part->startPoint()).transformBy(mirrors[m]);
                    const AcGePoint3d end = AcGePoint3d(part->endPoint()).transformBy(mirrors[m]);
                    const AcGePoint3d mid = AcGePoint3d(part->midPoint()).transformBy(mirrors[m]);
                    const AcGePoint3d edge = AcGePoint3d(part->bezugPointAtMidPoint()).transformBy(mirrors[m]);
                    ASSERT_EQ(part->transformBy(mirrors[m]), Acad::eOk);
                    expectPoint(part->startPoint(), start, 1e-7);
                    expectPoint(part->endPoint(), end, 1e-7);
                    expectPoint(part->getAnschluss(1)->getPosition(), end, 1e-7);
                    expectPoint(part->midPoint(), mid, 1e-7);
                    expectPoint(part->bezugPointAtMidPoint(), edge, 1e-7);
                    const NvkAnschluss* a = part->getAnschluss(0);
                    expectVector(a->getXVec().crossProduct(a->getYVec()), a->getNormal());
                    EXPECT_DOUBLE_EQ(part->objZeinh(), 1.0);
                }
            }
        }
    }
}

// A turn summed up beyond any bound or typed absurdly: the part ends where the same turn within
// one full turn puts it and reads back after saving; a turn that is no number changes nothing.
TEST_F(ReducerTest, AbsurdTurnsKeepTheEndAtAPlaceThatReadsBack)
{
    struct Case {
        double angle;
        int answer;
        double sameAs;  // the turn within one full turn that gives the same end
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {7.0, 1, 7.0 - kFullTurn},
        {-1e12, 1, std::fmod(-1e12, kFullTurn)},
        {1e11, 1, std::fmod(1e11, kFullTurn)},
        {1e300, 1, std::fmod(1e300, kFullTurn)},
        {nan, 0, 0.5},
        {inf, 0, 0.5},
        {-inf, 0, 0.5},
    };
    const AcDbObjectId row = TestDrawing::row(m_exz, {100, 80});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(row));
        ASSERT_EQ(part->changeRotationExzAt(0, 0.5), 1);
        EXPECT_EQ(part->changeRotationExzAt(0, c.angle), c.answer);
        std::unique_ptr<nvkDbUebergang> same(makeReducer(row));
        ASSERT_EQ(same->changeRotationExzAt(0, c.sameAs), 1);
        expectPoint(part->endPoint(), same->endPoint(), 1e-6);
        EXPECT_LE(std::fabs(part->getRotationExz()), kFullTurn);

        DwgMemoryFiler filer(AcDb::kFileFiler, db());
        ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        nvkDbUebergang read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        expectPoint(read.endPoint(), part->endPoint(), 1e-9);
    }
}

// The PCF text writes each port's DN as a whole number, also when a damaged row holds a DN no
// int can hold or one that is no number.
TEST_F(ReducerTest, PcfTextWritesEveryDnOfADamagedRowAsAWholeNumber)
{
    struct Case {
        double dn;
        const wchar_t* written;
    };
    const Case cases[] = {
        {125.7, L" 125"},
        {5e9, L" 5000000000"},
        {-3e9, L" -3000000000"},
        {-0.5, L" 0"},
        {std::numeric_limits<double>::quiet_NaN(), L" 0"},
        {std::numeric_limits<double>::infinity(), L" 0"},
    };
    const AcDbObjectId rowId = TestDrawing::row(m_konz, {100, 80});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dn);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId));
        {
            AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            row->dn1 = c.dn;
        }
        part->recompute();
        const std::wstring text = part->getPcfText();
        const std::wstring firstLine = text.substr(0, text.find(L'\n', 1));
        const std::wstring tail(c.written);
        ASSERT_GE(firstLine.size(), tail.size());
        EXPECT_EQ(firstLine.substr(firstLine.size() - tail.size()), tail) << firstLine.c_str();
        EXPECT_NE(text.find(L" 102.00 0.00 0.00 80\n"), std::wstring::npos) << "port 1 as before";
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
        row->dn1 = 100.0;
    }
}

// A change made inside one command and taken back leaves the reducer as it was before: ports,
// turn, insulation, reference edge and the row's radii.
TEST_F(ReducerTest, UndoneChangesLeaveThePartAsBefore)
{
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d(1, 1, 0).normal()));
    const AcDbObjectId otherRow = TestDrawing::row(m_exz, {150, 100});
    for (int change = 0; change < 5; ++change) {
        SCOPED_TRACE(change);
        Placement p;
        p.point = AcGePoint3d(10, 20, 30);
        p.t0 = 20;
        p.t1 = 10;
        p.bezug = kBezugUntenMitte;
        const AcDbObjectId id = addToModelSpace(db(), makeReducer(TestDrawing::row(m_exz, {100, 80}), p));
        AcGePoint3d start, end, edge;
        double rotation = 0.0, t0 = 0.0;
        {
            AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForWrite);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            ASSERT_EQ(part->changeRotationExzAt(0, 0.7), 1);
            start = part->startPoint();
            end = part->endPoint();
            edge = part->bezugPointAtMidPoint();
            rotation = part->getRotationExz();
            t0 = part->getIsostaerke0();
        }
        db()->beginUndoGroup();
        {
            AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForWrite);
            double a = 40.0, b = 30.0;
            if (change == 0) EXPECT_EQ(part->changeRotationExzAt(1, 2.0), 1);
            if (change == 1) EXPECT_EQ(part->transformBy(mirror), Acad::eOk);
            if (change == 2) EXPECT_EQ(part->applyIsostaerke(a, b), 1);
            if (change == 3) EXPECT_EQ(part->changeRowKeepingPosition(otherRow), 1);
            if (change == 4) EXPECT_EQ(part->setBezugFromNeighbour(0, kBezugObenMitte), 1);
        }
        db()->endUndoGroup();
        ASSERT_TRUE(db()->undoLastGroup());
        AcDbObjectPointer<nvkDbUebergang> part(id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        expectPoint(part->startPoint(), start);
        expectPoint(part->endPoint(), end);
        expectPoint(part->getAnschluss(1)->getPosition(), end);
        expectPoint(part->bezugPointAtMidPoint(), edge);
        EXPECT_EQ(part->getRotationExz(), rotation);
        EXPECT_EQ(part->getIsostaerke0(), t0);
        EXPECT_DOUBLE_EQ(part->getRadius0(), kR0);
    }
}

// Turned about a slanted axis, scaled with it, or moved far: the reducer read back from its
// record (which keeps only port 0, the turn and the insulation) lies where it was.
TEST_F(ReducerTest, TurnedScaledOrMovedPartsReadBackWhereTheyWere)
{
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(0.9, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(5, 6, 7));
    const AcGeMatrix3d moves[] = {turn, AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 1)) * turn,
                                  AcGeMatrix3d::translation(AcGeVector3d(1e3, -2e3, 7))};
    for (const AcDbObjectId& table : {m_konz, m_exz}) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(testing::Message() << "eccentric " << (table == m_exz) << ", move " << m);
            Placement p;
            p.t0 = 20;
            p.t1 = 10;
            p.bezug = kBezugMitteLinks;
            p.z = 0.001;
            std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(table, {100, 80}), p));
            ASSERT_EQ(part->changeRotationExzAt(0, 1.0), 1);
            ASSERT_EQ(part->transformBy(moves[m]), Acad::eOk);
            DwgMemoryFiler filer(AcDb::kFileFiler, db());
            ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            nvkDbUebergang read;
            ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
            expectPoint(read.startPoint(), part->startPoint(), 1e-7);
            expectPoint(read.endPoint(), part->endPoint(), 1e-7);
            expectPoint(read.midPoint(), part->midPoint(), 1e-7);
            expectPoint(read.bezugPointAtMidPoint(), part->bezugPointAtMidPoint(), 1e-7);
            expectPoint(read.bezugPointAt(1), part->bezugPointAt(1), 1e-7);
            expectVector(read.normal(), part->normal(), 1e-9);
        }
    }
}

// An eccentric reducer whose row enlarges (port 0 the smaller end) has its offset against the
// direction of its turn: mirrored, its far port still lies at the mirror image. Every kind
// mirrored twice is back where it was, turn included, so its catalogue block is too.
TEST_F(ReducerTest, MirroredEnlargingReducerKeepsItsPortAndMirroringTwiceGivesItBack)
{
    const AcDbObjectId enlarging = TestDrawing::row(m_exz, {150, 100});
    {
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(enlarging, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        std::swap(row->durchmesser1, row->durchmesser2);
    }
    struct Case {
        const char* name;
        AcDbObjectId row;
        double rotation;
    };
    const Case cases[] = {
        {"enlarging eccentric, not turned", enlarging, 0.0},
        {"enlarging eccentric, turned", enlarging, 1.0},
        {"reducing eccentric, turned", TestDrawing::row(m_exz, {100, 80}), 2.5},
        {"concentric", TestDrawing::row(m_konz, {100, 80}), 0.0},
        {"concentric, turned", TestDrawing::row(m_konz, {100, 80}), 0.4},
        {"gasket", TestDrawing::row(m_gasket, {100, 100}), 0.0},
    };
    const AcGeMatrix3d mirrors[] = {
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 1, 1).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 2).normal())),
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 0, 0))),
    };
    for (const Case& c : cases) {
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE(testing::Message() << c.name << ", mirror " << m);
            ASSERT_FALSE(c.row.isNull());
            Placement p;
            p.point = AcGePoint3d(300, -200, 50);
            p.dir = AcGeVector3d(0, 1, 1).normal();
            p.normal = AcGeVector3d(0, -1, 1).normal();
            std::unique_ptr<nvkDbUebergang> part(makeReducer(c.row, p));
            ASSERT_EQ(part->changeRotationExzAt(0, c.rotation), 1);
            const AcGePoint3d end = part->endPoint();
            AcGeMatrix3d block;
            ASSERT_EQ(part->getCompoundObjectTransform(block), Acad::eOk);
            ASSERT_EQ(part->transformBy(mirrors[m]), Acad::eOk);
            expectPoint(part->getAnschluss(1)->getPosition(), AcGePoint3d(end).transformBy(mirrors[m]), 1e-7);
            ASSERT_EQ(part->transformBy(mirrors[m]), Acad::eOk);
            expectPoint(part->getAnschluss(1)->getPosition(), end, 1e-7);
            EXPECT_NEAR(std::remainder(part->getRotationExz() - c.rotation, kFullTurn), 0.0, 1e-9);
            AcGeMatrix3d again;
            ASSERT_EQ(part->getCompoundObjectTransform(again), Acad::eOk);
            for (int r = 0; r < 3; ++r) {
                for (int col = 0; col < 4; ++col) EXPECT_NEAR(again(r, col), block(r, col), 1e-7) << r << "," << col;
            }
        }
    }
}

// A reducer read while its catalogue row cannot be opened (until audit brings it back) knows
// neither its length nor its radii: turning it, mirroring it or letting it follow a neighbour's
// reference edge must not pull port 1 onto port 0. Once the row is back, the mirrored part is
// the mirror image of the original.
TEST_F(ReducerTest, PartReadWithoutItsRowKeepsItsFarPortThroughTurnsAndMirrors)
{
    const AcDbObjectId rowId = TestDrawing::row(m_exz, {150, 100});
    Placement p;
    p.point = AcGePoint3d(100, 200, 300);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(rowId, p));
    ASSERT_EQ(part->changeRotationExzAt(0, 1.0), 1);
    DwgMemoryFiler filer(AcDb::kCopyFiler, db());
    ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        ASSERT_EQ(row->erase(), Acad::eOk);
    }
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(7, 0, 0), AcGeVector3d(1, 1, 1).normal()));
    struct Case {
        const char* name;
        int change;
        int answer;
    };
    const Case cases[] = {
        {"turned", 0, 0},
        {"following a neighbour's bottom edge", 1, 1},
        {"mirrored", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filer.rewind();
        nvkDbUebergang read;
        ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
        AcGePoint3d start = part->startPoint();
        AcGePoint3d end = part->endPoint();
        if (c.change == 0) EXPECT_EQ(read.changeRotationExzAt(0, 2.0), c.answer);
        if (c.change == 1) EXPECT_EQ(read.setBezugFromNeighbour(0, kBezugUntenMitte), c.answer);
        if (c.change == 2) {
            EXPECT_EQ(read.transformBy(mirror), Acad::eOk);
            start.transformBy(mirror);
            end.transformBy(mirror);
        }
        expectPoint(read.startPoint(), start, 1e-7);
        expectPoint(read.getAnschluss(1)->getPosition(), end, 1e-7);
        expectPoint(read.endPoint(), end, 1e-7);
        const NvkAnschluss* a = read.getAnschluss(0);
        expectVector(a->getXVec().crossProduct(a->getYVec()), a->getNormal());
        expectVector(read.getAnschluss(1)->getNormal(), -a->getNormal());
        // Saved again, it still holds that end.
        DwgMemoryFiler again(AcDb::kCopyFiler, db());
        ASSERT_EQ(read.dwgOutFields(&again), Acad::eOk);
        again.rewind();
        nvkDbUebergang second;
        ASSERT_EQ(second.dwgInFields(&again), Acad::eOk);
        expectPoint(second.getAnschluss(1)->getPosition(), end, 1e-7);
        if (c.change != 2) continue;
        // The row back: the mirrored part recomputed from it lies at the mirror image.
        {
            AcDbObjectPointer<nvkDbUebergangDataDictRecord> row(rowId, AcDb::kForWrite, true);
            ASSERT_EQ(row.openStatus(), Acad::eOk);
            ASSERT_EQ(row->erase(false), Acad::eOk);
        }
        read.recompute();
        expectPoint(read.getAnschluss(1)->getPosition(), end, 1e-7);
    }
}
