// A bend read back while its catalogue row cannot be opened keeps its ports as stored and
// stays finite until audit brings the row back.
#include <gtest/gtest.h>

#include <cmath>

#include "AcDbAuditInfo.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "bend_test_support.h"

namespace {

using BendLostRow = BendDrawing;

bool finite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

TEST_F(BendLostRow, ReadWithoutItsRowKeepsThePortsAsStored)
{
    const AcDbObjectId row = TestDrawing::row(variableTable, {15});
    ASSERT_FALSE(row.isNull());
    // Unit factor 2: the unset straight ends would overflow to infinity.
    const AcDbObjectId id =
        makeBend(row, AcGePoint3d(10, 20, 30), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, degrees(90), false, 2.0);
    DwgMemoryFiler dwg(AcDb::kCopyFiler, drawing.db());
    DxfItemFiler dxf(AcDb::kCopyFiler, drawing.db());
    AcGePoint3d start, end;
    {
        OpenBend bend(id);
        start = bend->startPoint();
        end = bend->endPoint();
        ASSERT_EQ(bend->dwgOutFields(&dwg), Acad::eOk);
        ASSERT_EQ(bend->dxfOutFields(&dxf), Acad::eOk);
    }
    {
        nvkDbBogenDataDictRecord* r = nullptr;
        ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
        ASSERT_EQ(r->erase(), Acad::eOk);
        r->close();
    }
    dwg.rewind();
    dxf.rewind();
    struct Case {
        const char* name;
        bool useDxf;
    };
    for (const Case& c : {Case{"DWG", false}, Case{"DXF", true}}) {
        SCOPED_TRACE(c.name);
        nvkDbBogen copy;
        ASSERT_EQ(c.useDxf ? copy.dxfInFields(&dxf) : copy.dwgInFields(&dwg), Acad::eOk);
        expectPoint(copy.startPoint(), start);
        expectPoint(copy.endPoint(), end);
        EXPECT_TRUE(finite(copy.bogenStart()));
        EXPECT_TRUE(finite(copy.bogenEnde()));
        EXPECT_TRUE(finite(copy.midpoint()));
        EXPECT_TRUE(finite(copy.achsenZentrum()));
        EXPECT_TRUE(finite(copy.bezugPointAtMidpoint()));
        // MIRROR of such a bend, across a slanted plane: its ports go where the mirror puts them.
        const AcGeMatrix3d mirror =
            AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5, 0, 0), AcGeVector3d(1, 0.3, 0.2)));
        ASSERT_EQ(copy.transformBy(mirror), Acad::eOk);
        AcGePoint3d mirroredStart = start, mirroredEnd = end;
        expectPoint(copy.startPoint(), mirroredStart.transformBy(mirror), 1e-6);
        expectPoint(copy.endPoint(), mirroredEnd.transformBy(mirror), 1e-6);
        EXPECT_TRUE(finite(copy.bogenStart()));
        EXPECT_TRUE(finite(copy.bogenEnde()));
        EXPECT_TRUE(finite(copy.midpoint()));
        // The port frames stay right-handed: the normal X x Y points out of the part.
        for (int port = 0; port < 2; ++port) {
            const NvkAnschluss* p = copy.getAnschluss(port);
            EXPECT_TRUE(p->getNormal().isUnitLength());
        }
        expectVector(copy.getAnschluss(0)->getNormal(), AcGeVector3d(-1, 0, 0).transformBy(mirror), 1e-9);
        expectVector(copy.getAnschluss(1)->getNormal(), AcGeVector3d(0, 1, 0).transformBy(mirror), 1e-9);
    }
}


// AUDIT of a bend whose row is lost and cannot be loaded again (its table is in no catalogue
// file) reports the material as not loadable; the bend stays where it was read, finite.
TEST_F(BendLostRow, AuditThatCannotLoadTheRowKeepsThePortsAsStored)
{
    struct Case {
        const char* name;
        double dn, unitFactor;
    };
    for (const Case& c : {Case{"DN 15, unit factor 1", 15, 1.0}, Case{"DN 20, unit factor 2", 20, 2.0}}) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId row = TestDrawing::row(variableTable, {c.dn});
        ASSERT_FALSE(row.isNull());
        const AcDbObjectId id = makeBend(row, AcGePoint3d(10, 20, 30), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                         degrees(90), false, c.unitFactor);
        // A file record carries the catalogue names the recovery goes by.
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        AcGePoint3d start, end;
        {
            OpenBend bend(id);
            start = bend->startPoint();
            end = bend->endPoint();
            ASSERT_EQ(bend->dwgOutFields(&filer), Acad::eOk);
        }
        {
            nvkDbBogenDataDictRecord* r = nullptr;
            ASSERT_EQ(acdbOpenObject(r, row, AcDb::kForWrite), Acad::eOk);
            ASSERT_EQ(r->erase(), Acad::eOk);
            r->close();
        }
        filer.rewind();
        nvkDbBogen lost;
        ASSERT_EQ(lost.dwgInFields(&filer), Acad::eOk);
        lost.setPartRecId(AcDbObjectId());  // the drawing's row was not found when it was opened
        AcDbAuditInfo info(true);
        lost.audit(&info);
        EXPECT_TRUE(lost.getPartRecId().isNull());
        expectPoint(lost.startPoint(), start);
        expectPoint(lost.endPoint(), end);
        EXPECT_TRUE(finite(lost.bogenStart()));
        EXPECT_TRUE(finite(lost.bogenEnde()));
        EXPECT_TRUE(finite(lost.midpoint()));
        EXPECT_TRUE(finite(lost.bezugPointAtMidpoint()));
    }
}

}  // namespace
