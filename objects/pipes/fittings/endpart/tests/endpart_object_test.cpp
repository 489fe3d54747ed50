// The end part: placement as the pipe UI module does it, ports and geometry from the catalogue
// row, the stored format, transforms, insulation and reference edge, take-over from a changed
// neighbour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "AcDbAuditInfo.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkAnschlussBauteilData.h"
#include "base_test_part.h"
#include "connectedObjectModifyFlags.h"
#include "endpart_test_support.h"
#include "nvkBezug.h"

namespace {

constexpr double kTol = 1e-9;

// Points are compared less strictly than vectors: their coordinates run into the thousands in
// these tests, where the same relative rounding error is larger.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-7);
    EXPECT_NEAR(actual.y, expected.y, 1e-7);
    EXPECT_NEAR(actual.z, expected.z, 1e-7);
}

void expectVector(const AcGeVector3d& actual, const AcGeVector3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// Everything a save and a reopen must keep.
void expectSameGeometry(const nvkDbEndbauteil& a, const nvkDbEndbauteil& b)
{
    expectPoint(a.startPoint(), b.startPoint());
    expectPoint(a.endPoint(), b.endPoint());
    expectVector(a.normal(), b.normal());
    expectVector(a.bodyDirection(), b.bodyDirection());
    expectVector(a.bezugOffset(), b.bezugOffset());
    EXPECT_EQ(a.kind(), b.kind());
    // Lengths and radii are kept in row units and not scaled, so they must agree to within a few
    // units in the last place, without a tolerance.
    EXPECT_DOUBLE_EQ(a.pipeRadius(), b.pipeRadius());
    EXPECT_DOUBLE_EQ(a.bodyRadius(), b.bodyRadius());
    EXPECT_DOUBLE_EQ(a.rowLength(), b.rowLength());
    EXPECT_DOUBLE_EQ(a.getIsostaerke(), b.getIsostaerke());
    EXPECT_DOUBLE_EQ(a.objZeinh(), b.objZeinh());
    const NvkAnschluss& pa = a.port();
    const NvkAnschluss& pb = b.port();
    expectPoint(pa.getPosition(), pb.getPosition());
    expectVector(pa.getXVec(), pb.getXVec());
    expectVector(pa.getYVec(), pb.getYVec());
    EXPECT_EQ(pa.data(), pb.data());
}

}  // namespace

// Each head kind of the sample sets, placed as the pipe UI module places it: the port lies
// where the row puts it and carries the row's and the table's connection data.
TEST(EndpartPlacement, PortsAndBodyComeFromTheHeadTables)
{
    EndpartDrawing sample;
    // The press type is looked up by name, so the test asks for the number instead of fixing it.
    const int pressType = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"CU_PRESS_V");
    struct Case {
        const char* name;
        std::wstring table;
        double dn;
        double unitFactor;
        bool atEndPoint;
        int kind;
        // Row units throughout. The unit factor applies to the placed points and to length(), not
        // to these values.
        double diameter, length, bodyRadius, minPn, pn;
        int connectionType;
        std::wstring description;
    };
    // Kinds 0, 1 and 2 all occur. For heads and cap the body radius is half the diameter; the
    // blind flange has a disc of radius 79 on a pipe of radius 57.15.
    const Case cases[] = {
        {"torispherical head DIN 28011", L"RWB_BODEN_28011", 100, 1.0, false, 0, 114.3, 38.27, 57.15, 1, 16, 1,
         L"Schweißende (SE)"},
        {"semi-ellipsoidal head DIN 28013 in metres", L"RWB_BODEN_28013", 150, 0.001, false, 0, 168.3, 59.84, 84.15,
         1, 16, 1, L"Schweißende (SE)"},
        {"semi-ellipsoidal head placed by its far end", L"RWB_BODEN_28013", 65, 1.0, true, 0, 76.1, 29.61, 38.05, 1,
         16, 1, L"Schweißende (SE)"},
        {"flat press cap", L"KPM_KAPPE", 20, 1.0, false, 2, 22, 26, 11, 1, 16, pressType, L""},
        {"blind flange: disc radius and both sections", L"RWB_BLINDFLANSCH_PN16", 100, 1.0, false, 1, 114.3, 20, 79,
         16, 16, 0, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndpartPlacement placement;
        placement.row = sample.row(c.table, c.dn);
        ASSERT_FALSE(placement.row.isNull());
        placement.unitFactor = c.unitFactor;
        placement.atEndPoint = c.atEndPoint;
        std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));

        const double z = c.unitFactor;
        // A part placed by its far end starts one scaled length back: for DN 65 that is 29.61
        // against the body direction.
        const AcGePoint3d start =
            c.atEndPoint ? placement.point - placement.dir * c.length * z : placement.point;
        const AcGePoint3d end = start + placement.dir * c.length * z;
        EXPECT_EQ(part->kind(), c.kind);
        EXPECT_EQ(part->getPartRecId(), placement.row);
        EXPECT_EQ(part->getPartDictId(), sample.tableOf(c.table));
        expectPoint(part->startPoint(), start);
        expectPoint(part->endPoint(), end);
        // midPoint answers the start, where the port is, and axisPoint the far end of the body.
        expectPoint(part->midPoint(), start);
        expectPoint(part->axisPoint(), end);
        // length() is in drawing units: the DN 150 head in metres gives 59.84 * 0.001 = 0.05984.
        EXPECT_NEAR(part->length(), c.length * z, kTol);
        EXPECT_DOUBLE_EQ(part->pipeRadius(), c.diameter / 2);
        EXPECT_DOUBLE_EQ(part->bodyRadius(), c.bodyRadius);

        // One own port at the start, facing out of the body; Y is the part's normal.
        ASSERT_EQ(part->anschlussAnzahl(true), 1);
        const NvkAnschluss* port = part->getAnschluss(0);
        ASSERT_EQ(port, &part->port());
        expectPoint(port->getPosition(), start);
        // The port looks away from the body, against the direction the part was placed in.
        expectVector(port->getNormal(), -placement.dir);
        expectVector(port->getYVec(), placement.normal);
        expectVector(part->normal(), placement.normal);
        expectVector(part->eingangVec(), placement.dir);
        EXPECT_DOUBLE_EQ(port->getDn(), c.dn);
        EXPECT_DOUBLE_EQ(part->getDimValue1(), c.dn);
        EXPECT_DOUBLE_EQ(port->getDurchmesser(), c.diameter);
        EXPECT_DOUBLE_EQ(port->data().getMinPn(), c.minPn);
        EXPECT_DOUBLE_EQ(port->getPn(), c.pn);
        // The system pressure comes from the placement, while both PN values come from the
        // catalogue.
        EXPECT_DOUBLE_EQ(port->getSystemDruck(), placement.pressure);
        EXPECT_EQ(port->getVerbindungsTyp(), c.connectionType);
        EXPECT_EQ(port->data().getDimensionBezeichnung(), c.description);
        // The port must point back at this very part, not at a temporary it was copied from.
        EXPECT_EQ(port->getParent(), part.get());
        // An end part has no lines of its own in a piping component file.
        EXPECT_TRUE(part->getPcfText().empty());
    }
}

// The cap's socket depth is answered for its own port, index 0. Another index answers 0 and is no
// error.
TEST(EndpartPlacement, SocketDepthOfThePortOnly)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"KPM_KAPPE", 20);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    EXPECT_DOUBLE_EQ(part->getMuffenTiefeAt(0), 21.0);
    EXPECT_DOUBLE_EQ(part->getMuffenTiefeAt(1), 0.0);
}

TEST(EndpartPlacement, SameRowOnlyMovesAndTurns)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    {
        // The row changes behind the part's back; moving with the same row does not look.
        AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(placement.row, AcDb::kForWrite);
        ASSERT_TRUE(row);
        // 500 would move the end far away if the row were read again, so the 38.27 expected below
        // proves that it was not.
        row->laenge = 500.0;
    }
    const AcGePoint3d point(0, 0, 100);
    const AcGeVector3d dir(0, 1, 0), normal(1, 0, 0);
    // The same row id takes the short way: the points and the port frame are set anew from the
    // length the part already holds.
    EXPECT_EQ(part->setDataWithStartPoint(placement.row, point, dir, normal), 1);
    expectPoint(part->startPoint(), point);
    expectPoint(part->endPoint(), point + dir * 38.27);
    expectVector(part->port().getNormal(), -dir);
    expectVector(part->port().getYVec(), normal);
    expectVector(part->normal(), normal);
    EXPECT_DOUBLE_EQ(part->rowLength(), 38.27);

    // Another row is read: from there on the part follows it.
    const AcDbObjectId other = sample.row(L"RWB_BODEN_28011", 150);
    EXPECT_EQ(part->setDataWithStartPoint(other, point, dir, normal), 1);
    EXPECT_DOUBLE_EQ(part->getDimValue1(), 150.0);
    EXPECT_DOUBLE_EQ(part->rowLength(), 53.24);
}

TEST(EndpartFiling, SavedAndReopenedUnchanged)
{
    // The path is made outside the block below because both the save and the reopen use it.
    const std::filesystem::path file = tubecoreTempFolder("endpart") / "heads.dwg";
    std::vector<std::unique_ptr<nvkDbEndbauteil>> originals;
    std::vector<AcDbHandle> handles;
    {
        // The sample drawing lives only in this block, so what is compared afterwards can only
        // come from the file. The twins outlive it, which works because expectSameGeometry reads
        // values the parts hold themselves.
        EndpartDrawing sample;
        const std::pair<std::wstring, double> rows[] = {
            {L"RWB_BODEN_28011", 100}, {L"RWB_BODEN_28013", 150}, {L"KPM_KAPPE", 20}, {L"RWB_BLINDFLANSCH_PN16", 80}};
        double x = 0.0;
        for (const auto& [table, dn] : rows) {
            EndpartPlacement placement;
            placement.row = sample.row(table, dn);
            ASSERT_FALSE(placement.row.isNull());
            // Position, direction, normal, edge type, insulation and unit factor are all set
            // explicitly, so that a field lost in the file shows up as a difference.
            placement.point = AcGePoint3d(x, 10, 20);
            placement.dir = AcGeVector3d(0, -1, 0);
            placement.normal = AcGeVector3d(0, 0, 1);
            placement.bezugType = kBezugUntenMitte;
            placement.insulation = 30.0;
            placement.unitFactor = 0.5;
            x += 1000.0;
            nvkDbEndbauteil* part = makeEndpart(placement);
            // From here the drawing owns the part; only its id is used afterwards.
            const AcDbObjectId id = addToModelSpace(sample.drawing.db(), part);
            ASSERT_FALSE(id.isNull());
            AcDbObjectPointer<nvkDbEndbauteil> opened(id, AcDb::kForRead);
            // A twin kept outside the drawing holds what the part should read back.
            auto* twin = makeEndpart(placement);
            originals.emplace_back(twin);
            // Object ids hold only for the open database, while handles are stored in the file.
            // The handle is what finds the part again after the reopen.
            handles.push_back(opened->getDbHandle());
            expectSameGeometry(*opened.object(), *twin);
        }
        // The holders of the loop are gone by now, so no part is still open when the drawing is
        // saved.
        ASSERT_EQ(sample.drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // Built without the default drawing, as readDwgFile needs a database that is still empty.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        AcDbObjectId id;
        ASSERT_EQ(reopened.getAcDbObjectId(id, false, handles[i]), Acad::eOk);
        AcDbObjectPointer<nvkDbEndbauteil> part(id, AcDb::kForRead);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->readVersion(), 1);
        EXPECT_EQ(part->getBezugType(), kBezugUntenMitte);
        EXPECT_FALSE(part->getPartRecId().isNull());
        // The twin never went through a file, so it is the reference for the part read back.
        expectSameGeometry(*part.object(), *originals[i]);
    }
}

TEST(EndpartFiling, ReadingFollowsTheCatalogueRow)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28013", 100);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    // The record keeps the port as it was placed, with the old diameter of 114.3.
    DwgMemoryFiler filer(AcDb::kCopyFiler, sample.drawing.db());
    ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
    {
        // Changes the row between writing and reading. The block closes it again, since
        // dwgInFields has to open it.
        AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> row(placement.row, AcDb::kForWrite);
        row->laenge = 50.0;
        row->durchmesser = 120.0;
        row->aussenRadius = 60.0;
    }
    filer.rewind();
    nvkDbEndbauteil read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    // Reading ends with takeRowData and recomputeGeometry, so the row's present values replace the
    // stored port data, and the end point moves to 50 from the start.
    EXPECT_DOUBLE_EQ(read.rowLength(), 50.0);
    EXPECT_DOUBLE_EQ(read.port().getDurchmesser(), 120.0);
    EXPECT_DOUBLE_EQ(read.pipeRadius(), 60.0);
    expectPoint(read.endPoint(), placement.point + placement.dir * 50.0);
}

// The class's own block after the pipe-part base: version, kind, port, insulation.
TEST(EndpartFiling, VersionsAndDamage)
{
    tubecoreInit();
    nvkDbEndbauteil source;
    // The base block carries 25 and the class block below 40, which shows whose thickness the part
    // ends up with.
    source.setIsostaerke(25.0);
    DwgMemoryFiler base(AcDb::kFileFiler, nullptr);
    // The qualified call writes the base's block alone, so that each case can append a class block
    // of its own.
    ASSERT_EQ(source.nvkDbPipeBaseObject::dwgOutFields(&base), Acad::eOk);
    struct Case {
        const char* name;
        Adesk::Int32 version;
        bool truncate;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {"current version", 1, false, Acad::eOk},
        {"newer version refused", 2, false, Acad::eNewerVersion},
        // One layout: a version of 0 or below is read as it is; only a newer one is refused.
        {"version 0 read", 0, false, Acad::eOk},
        {"negative version read", -4, false, Acad::eOk},
        {"record ends inside the port", 1, true, Acad::eEndOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        filer.setBytes(base.bytes());
        // Must keep the order of dwgOutFields: version, kind, port, thickness. The filer has no
        // field names, so another order would be read as wrong values.
        filer.writeInt32(c.version);
        filer.writeInt32(nvkDbEndbauteil::kBlindflansch);
        // The damaged record stops after the kind, so reading the port runs into the end of the
        // data.
        if (!c.truncate) {
            NvkAnschluss port(1, 16.0, 50.0, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
            port.writeDwgFields(&filer);
            filer.writeDouble(40.0);
        }
        filer.rewind();
        nvkDbEndbauteil part;
        const Acad::ErrorStatus status = part.dwgInFields(&filer);
        if (c.expected == Acad::eEndOfFile) {
            // Any failure will do here; what counts is the state the part is left in.
            EXPECT_NE(status, Acad::eOk);
            // The class's own fields stay as they were; the base read its own thickness.
            EXPECT_DOUBLE_EQ(part.getIsostaerke(), 25.0);
            // Kind and port are read into locals and assigned only after the last read has
            // succeeded, so the blind flange read before the failure does not show.
            EXPECT_EQ(part.kind(), nvkDbEndbauteil::kBoden);
            EXPECT_DOUBLE_EQ(part.port().getDn(), 0.0);
            continue;
        }
        EXPECT_EQ(status, c.expected);
        // The version is kept for a refused newer record too, so a caller can see what was found.
        EXPECT_EQ(part.readVersion(), c.version);
        if (c.expected == Acad::eOk) {
            // There is no catalogue row behind this part, so the stored kind, port and thickness
            // are what remains.
            EXPECT_EQ(part.kind(), nvkDbEndbauteil::kBlindflansch);
            EXPECT_DOUBLE_EQ(part.getIsostaerke(), 40.0);
            EXPECT_DOUBLE_EQ(part.port().getDn(), 50.0);
        }
    }
}

TEST(EndpartFiling, NewPartFiledBeforePlacementReadsKindZero)
{
    tubecoreInit();
    nvkDbEndbauteil source;
    DwgMemoryFiler filer(AcDb::kUndoFiler, nullptr);
    // A part without row or placement must still go through the undo filer and back, with its
    // defaults of kind 0 and connection type 1.
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbEndbauteil read;
    ASSERT_EQ(read.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(read.kind(), 0);
    EXPECT_EQ(read.port().getVerbindungsTyp(), 1);
    expectPoint(read.startPoint(), AcGePoint3d::kOrigin);
}

TEST(EndpartFiling, DxfFilesRefusedListsCarryMarkerAndVersion)
{
    tubecoreInit();
    nvkDbEndbauteil part;
    // A file filer stands for a DXF file, which is refused both ways but with different codes:
    // writing is not implemented, reading reports an invalid code.
    DxfItemFiler fileOut(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(part.dxfOutFields(&fileOut), Acad::eNotImplementedYet);
    DxfItemFiler fileIn(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(part.dxfInFields(&fileIn), Acad::eInvalidDxfCode);

    // With a copy filer the same functions pass a list in memory, and that must work.
    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(part.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    nvkDbEndbauteil back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(back.readVersion(), 1);

    // Only a newer version in the list is refused.
    for (const auto& [version, status] : {std::pair{0, Acad::eOk}, std::pair{-1, Acad::eOk},
                                          std::pair{2, Acad::eNewerVersion}}) {
        SCOPED_TRACE(version);
        DxfItemFiler list(AcDb::kCopyFiler, nullptr);
        // The base's items come first, then the class marker and the version by hand, in the order
        // dxfInFields expects them.
        ASSERT_EQ(part.nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbEndbauteil");
        list.writeInt32(AcDb::kDxfInt32, version);
        list.rewind();
        nvkDbEndbauteil read;
        EXPECT_EQ(read.dxfInFields(&list), status);
        // Checked on success only: unlike the DWG reading, dxfInFields does not record the version
        // of a refused list.
        if (status == Acad::eOk) EXPECT_EQ(read.readVersion(), version);
    }
}

TEST(EndpartInsulation, VirtualSetterKeepsTheReferencePointSetterStoresOnly)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.bezugType = kBezugUntenMitte;
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    // Bottom edge: the normal is +Z, so the edge lies R below the axis.
    expectVector(part->bezugOffset(), AcGeVector3d(0, 0, -57.15));
    // Remembered before the thickness changes, since this is the point that applyIsostaerke has to
    // hold.
    const AcGePoint3d edge = part->bezugPointAt(0);

    double thickness = 30.0;
    EXPECT_EQ(part->applyIsostaerke(thickness), 1);
    EXPECT_DOUBLE_EQ(part->getIsostaerke(), 30.0);
    // The offset grows by the insulation: 57.15 + 30 = 87.15. As the edge stays where it was, the
    // axis rises by the same 30.
    expectVector(part->bezugOffset(), AcGeVector3d(0, 0, -87.15));
    expectPoint(part->bezugPointAt(0), edge);
    expectPoint(part->startPoint(), placement.point + AcGeVector3d(0, 0, 30));

    const AcGePoint3d start = part->startPoint();
    // This setter stores the value and does no more: start point and offset stay at the 30 of
    // before, so 87.15 and not 107.15.
    part->setIsostaerke(50.0);
    EXPECT_DOUBLE_EQ(part->getIsostaerke(), 50.0);
    expectPoint(part->startPoint(), start);
    expectVector(part->bezugOffset(), AcGeVector3d(0, 0, -87.15));

    AcDbObjectId isoRec;
    double t = 0.0;
    std::wstring description;
    // Reports the stored thickness of 50, whichever setter it came from, along with the default
    // description.
    EXPECT_EQ(part->getIsoData(0, isoRec, t, description), 1);
    EXPECT_DOUBLE_EQ(t, 50.0);
    EXPECT_EQ(description, L"Daemmung");
}

TEST(EndpartReferenceEdge, OnlyPortZeroSetsTheType)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    // An index other than 0 answers 1 as well but changes nothing, so the result does not tell
    // whether the type was set.
    EXPECT_EQ(part->setBezugTypeAt(1, kBezugObenMitte), 1);
    EXPECT_EQ(part->getBezugTypeAt(0), kBezugAchse);
    EXPECT_EQ(part->setBezugTypeAt(0, kBezugObenMitte), 1);
    EXPECT_EQ(part->getBezugTypeAt(0), kBezugObenMitte);
    // The getters do not look at the index: 5, 3 and 2 give the values of port 0.
    EXPECT_EQ(part->getBezugTypeAt(5), kBezugObenMitte);
    // The top edge lies along the normal, here +Z. Without insulation the offset is the pipe
    // radius alone, 114.3 / 2 = 57.15.
    expectVector(part->bezugOffsetAt(3), AcGeVector3d(0, 0, 57.15));
    expectPoint(part->bezugPointAt(2), placement.point + AcGeVector3d(0, 0, 57.15));
}

TEST(EndpartTransform, MirrorScaleAndMove)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(100, 50, 0);

    {
        SCOPED_TRACE("mirror at the YZ plane: unmirrored part at the mirrored place");
        std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
        const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
        ASSERT_EQ(part->transformBy(mirror), Acad::eOk);
        expectPoint(part->startPoint(), AcGePoint3d(-100, 50, 0));
        // The end was at 100 + 38.27 = 138.27 and lands at the negative of that.
        expectPoint(part->endPoint(), AcGePoint3d(-138.27, 50, 0));
        expectVector(part->bodyDirection(), AcGeVector3d(-1, 0, 0));
        expectVector(part->normal(), AcGeVector3d(0, 0, 1));
        // Still a right-handed port frame whose normal points out of the body.
        const NvkAnschluss& port = part->port();
        // A plain reflection would turn the frame left-handed. X cross Y must still give the port
        // normal, which is +X now that the body runs towards -X.
        expectVector(port.getXVec().crossProduct(port.getYVec()), AcGeVector3d(1, 0, 0));
        EXPECT_DOUBLE_EQ(part->objZeinh(), 1.0);
    }
    {
        SCOPED_TRACE("uniform scaling by 2 doubles the unit factor only");
        std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
        ASSERT_EQ(part->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
        // The row values stay as the catalogue has them and the factor takes the scale, so the end
        // lies at 200 + 2 * 38.27 = 276.54.
        EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
        EXPECT_DOUBLE_EQ(part->rowLength(), 38.27);
        EXPECT_DOUBLE_EQ(part->pipeRadius(), 57.15);
        expectPoint(part->startPoint(), AcGePoint3d(200, 100, 0));
        expectPoint(part->endPoint(), AcGePoint3d(200 + 2 * 38.27, 100, 0));
    }
    {
        SCOPED_TRACE("moving an end onto a point translates the part");
        std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
        // The whole part moves, so with its end at the origin the start lies one length before it,
        // at -38.27.
        EXPECT_EQ(part->moveEndPoint(AcGePoint3d(0, 0, 0)), 1);
        expectPoint(part->startPoint(), AcGePoint3d(-38.27, 0, 0));
        // Moving the start to where it already is counts as success and changes nothing.
        EXPECT_EQ(part->moveStartPoint(part->startPoint()), 1);
        expectPoint(part->startPoint(), AcGePoint3d(-38.27, 0, 0));
    }
}

TEST(EndpartTransform, MirroringTakesTheCutOutsAlong)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(100, 0, 0);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    int index = -1;
    // The cut-out lies at 120, on the axis between the start at 100 and the end at 138.27.
    NvkAnschluss* cut = makeCutOut(AcGePoint3d(120, 0, 0));
    ASSERT_EQ(part->appendAusschnitt(cut, index), 1);
    // Index 0 is the part's own port, so cut-outs count from 1.
    EXPECT_EQ(index, 1);
    // The flag decides whether cut-outs are counted: 2 with them, 1 without.
    EXPECT_EQ(part->anschlussAnzahl(true), 2);
    EXPECT_EQ(part->anschlussAnzahl(false), 1);
    // The part holds the very pointer it was given, not a copy.
    EXPECT_EQ(part->getAnschluss(1), cut);

    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    ASSERT_EQ(part->transformBy(mirror), Acad::eOk);
    // Cut-outs have positions of their own and must be transformed with the part, or this one
    // would stay at 120, outside the mirrored body.
    expectPoint(part->getAnschluss(1)->getPosition(), AcGePoint3d(-120, 0, 0));
    // On the mirrored axis between start and end, so the purge test keeps it (when joined).
    EXPECT_GT(part->getAnschluss(1)->getPosition().x, part->endPoint().x);
    EXPECT_LT(part->getAnschluss(1)->getPosition().x, part->startPoint().x);
}

TEST(EndpartGeometry, ExtentsSnapsAndCompoundTransform)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BLINDFLANSCH_PN16", 100);
    placement.point = AcGePoint3d(1000, 0, 0);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));

    AcDbExtents extents;
    // The box begins as a single point at the origin. A minimum of x = 1000 shows that the call
    // replaces the box rather than extending it.
    extents.set(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    ASSERT_EQ(part->getGeomExtents(extents), Acad::eOk);
    // The disc radius 79 around the axis from x = 1000 to 1020.
    expectPoint(extents.minPoint(), AcGePoint3d(1000, -79, -79));
    expectPoint(extents.maxPoint(), AcGePoint3d(1020, 79, 79));

    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    // The midpoint snap answers the start of the part and the centre snap further down the far
    // end, one point each.
    ASSERT_EQ(part->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids),
              Acad::eOk);
    ASSERT_EQ(snaps.length(), 1);
    expectPoint(snaps[0], AcGePoint3d(1000, 0, 0));
    // The snap functions append, so the first point must go before the next call is counted.
    snaps.setLogicalLength(0);
    part->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), snaps, ids);
    ASSERT_EQ(snaps.length(), 1);
    expectPoint(snaps[0], AcGePoint3d(1020, 0, 0));

    AcGeMatrix3d transform;
    ASSERT_EQ(part->subGetCompoundObjectTransform(transform), Acad::eOk);
    // A block drawn along its +X axis lies along the part's body.
    AcGePoint3d tip(20, 0, 0);
    tip.transformBy(transform);
    expectPoint(tip, AcGePoint3d(1020, 0, 0));
    // This part offers no subentity, and a null pointer is the expected answer.
    EXPECT_EQ(part->subSubentPtr(), nullptr);
}

TEST(EndpartTakeOver, NeighbourChangesItsSize)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(1000, 0, 0);
    struct Case {
        const char* name;
        double otherDn;
        int otherType;
        int expected;
        double dn;
        std::wstring message;
    };
    const Case cases[] = {
        {"a row of the new size", 150, 1, 1, 150, L""},
        {"no row of that size", 90, 1, 0, 100, L"Kein Endbauteil mit passender Dimension (DN 90) vorhanden."},
        {"connection type does not fit", 150, 0, 0, 100, L"Verbindungstyp der Bauteile unpassend."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId partId = addToModelSpace(sample.drawing.db(), makeEndpart(placement));
        // The pipe ends at the part's start point, so its port 1 meets the part's port 0.
        auto* pipe = new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), c.otherDn, 168.3);
        const AcDbObjectId pipeId = addToModelSpace(sample.drawing.db(), pipe);
        // Joined by ids while neither object is open here; both are opened for write only
        // afterwards.
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, partId, 0), Acad::eOk);

        AcDbObjectPointer<nvkDbEndbauteil> part(partId, AcDb::kForWrite);
        AcDbObjectPointer<nvkDbPipeBaseObject> other(pipeId, AcDb::kForWrite);
        other->getAnschluss(1)->setVerbindungsTyp(c.otherType);
        // A copy, taken after the connection type was set so that it carries it; the DN is then
        // set to the neighbour's new size.
        NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
        data.setDn(c.otherDn);
        connectedObjectModifyFlags flags;
        // Reports a change of size alone, so the part looks for a row of that DN and has no reason
        // to move.
        flags.dimension = 1;
        std::wstring message;
        // DN 150 has a row and is taken. DN 90 has none, and connection type 0 does not fit
        // although the size exists; both answer 0 with a message and keep DN 100.
        EXPECT_EQ(part->takeOverNeighbourChange(flags, other.object(), &data, message), c.expected);
        EXPECT_EQ(message, c.message);
        EXPECT_DOUBLE_EQ(part->getDimValue1(), c.dn);
        expectPoint(part->startPoint(), AcGePoint3d(1000, 0, 0));
        // 168.3 is the diameter in the DN 150 row, so the port was filled from the new row.
        if (c.expected) {
            EXPECT_DOUBLE_EQ(part->port().getDurchmesser(), 168.3);
        }
    }
}

TEST(EndpartTakeOver, MissingDataOrNeighbourAnswersZero)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    std::unique_ptr<nvkDbEndbauteil> part(makeEndpart(placement));
    BaseTestPart other;
    std::wstring message;
    connectedObjectModifyFlags flags;
    // A pressure change without the neighbour's data has nothing to take the new value from.
    flags.druck = 1;
    EXPECT_EQ(part->takeOverNeighbourChange(flags, &other, nullptr, message), 0);
    flags = connectedObjectModifyFlags();
    // No flag is set and there is no neighbour either; this answers 0 as well, without following
    // the null pointer.
    EXPECT_EQ(part->takeOverNeighbourChange(flags, nullptr, nullptr, message), 0);
    EXPECT_DOUBLE_EQ(part->getDimValue1(), 100.0);
}

// The neighbour moved: the part follows to the neighbour's port, and takes its insulation.
TEST(EndpartTakeOver, FollowsTheNeighbourAndItsInsulation)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(1000, 0, 0);
    const AcDbObjectId partId = addToModelSpace(sample.drawing.db(), makeEndpart(placement));
    auto* pipe = new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 100.0, 114.3);
    pipe->setTestIso(40.0);
    pipe->setIsoDescription(L"Mineralwolle");
    const AcDbObjectId pipeId = addToModelSpace(sample.drawing.db(), pipe);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, partId, 0), Acad::eOk);
    {
        AcDbObjectPointer<nvkDbPipeBaseObject> other(pipeId, AcDb::kForWrite);
        // Moves the pipe's port directly, which leaves the joined part 200 behind. The block
        // closes the pipe so that it can be opened for read below.
        other->getAnschluss(1)->setPosition(AcGePoint3d(1200, 0, 0));
    }
    AcDbObjectPointer<nvkDbEndbauteil> part(partId, AcDb::kForWrite);
    AcDbObjectPointer<nvkDbPipeBaseObject> other(pipeId, AcDb::kForRead);
    connectedObjectModifyFlags flags;
    // Position and insulation are reported in one call, and both must be handled.
    flags.position = 1;
    flags.isostaerke = 1;
    NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
    std::wstring message;
    EXPECT_EQ(part->takeOverNeighbourChange(flags, other.object(), &data, message), 1);
    expectPoint(part->startPoint(), AcGePoint3d(1200, 0, 0));
    EXPECT_DOUBLE_EQ(part->getIsostaerke(), 40.0);
    // The description comes along with the thickness, so the two still belong together.
    EXPECT_EQ(part->getIsoDescription(), L"Mineralwolle");
}

// COPY of an end part alone: the copy's port comes out free, while a copy made together with
// its neighbour (here a second end part facing it) is joined to the neighbour's copy.
TEST(EndpartCopy, PortOfACopyIsJoinedOnlyToCopiedPartners)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28011", 100);
    placement.point = AcGePoint3d(1000, 0, 0);
    const AcDbObjectId partId = addToModelSpace(sample.drawing.db(), makeEndpart(placement));
    // The second part starts at the same point but runs the other way, so the two ports face each
    // other.
    placement.dir = AcGeVector3d(-1, 0, 0);
    const AcDbObjectId otherId = addToModelSpace(sample.drawing.db(), makeEndpart(placement));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(otherId, 0, partId, 0), Acad::eOk);

    struct Case {
        const char* name;
        bool withNeighbour;
    };
    for (const Case& c : {Case{"copied alone", false}, Case{"copied with its neighbour", true}}) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray ids;
        // The neighbour goes first, so its copy exists by the time the part is cloned; the joint
        // must still come out between the two copies.
        if (c.withNeighbour) ids.append(otherId);
        ids.append(partId);
        AcDbIdMapping idMap;
        ASSERT_EQ(sample.drawing.db()->deepCloneObjects(ids, sample.drawing.db()->modelSpaceId(), idMap), Acad::eOk);
        // compute looks up the source id and fills in the id of its copy, which is why the pairs
        // start with a null value.
        AcDbIdPair pair(partId, AcDbObjectId::kNull, false), otherPair(otherId, AcDbObjectId::kNull, false);
        ASSERT_TRUE(idMap.compute(pair));
        AcDbObjectPointer<nvkDbEndbauteil> copied(pair.value(), AcDb::kForRead);
        ASSERT_TRUE(copied);
        expectPoint(copied->startPoint(), AcGePoint3d(1000, 0, 0));
        EXPECT_DOUBLE_EQ(copied->rowLength(), 38.27);
        if (c.withNeighbour) {
            ASSERT_TRUE(idMap.compute(otherPair));
            // The joint must lead to the neighbour's copy. The original's id here would tie the
            // copy to a part outside the copied group.
            EXPECT_EQ(copied->port().getConBauteilId(), otherPair.value());
            EXPECT_EQ(copied->port().getConAnsNr(), 0);
        } else {
            EXPECT_TRUE(copied->port().getConBauteilId().isNull());
        }
        AcDbObjectPointer<nvkDbEndbauteil> original(partId, AcDb::kForRead);
        // Copying must not touch the original, which stays joined to its own neighbour after
        // either case.
        EXPECT_EQ(original->port().getConBauteilId(), otherId);
    }
}

// AUDIT of an end part that lost its row: the row is found again by the stored catalogue
// names and the DN, and the part takes its data from it once more.
TEST(EndpartAudit, RecoveredRowIsTakenAgain)
{
    EndpartDrawing sample;
    EndpartPlacement placement;
    placement.row = sample.row(L"RWB_BODEN_28013", 100);
    std::unique_ptr<nvkDbEndbauteil> source(makeEndpart(placement));
    DwgMemoryFiler filer(AcDb::kFileFiler, sample.drawing.db());
    ASSERT_EQ(source->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbEndbauteil part;
    ASSERT_EQ(part.dwgInFields(&filer), Acad::eOk);
    // The table's name is kept in the part itself, and the search for the lost row starts from it.
    EXPECT_EQ(part.storedDictStrId(), L"RWB_BODEN_28013");
    part.setPartRecId(AcDbObjectId());
    // A wrong diameter on purpose: finding the row id again would not correct it, only taking the
    // row's data once more does.
    part.getAnschluss(0)->data().setDurchmesser(1.0);

    // The true asks the audit to repair what it finds, not merely to report it.
    AcDbAuditInfo info(true);
    EXPECT_EQ(part.audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(part.getPartRecId(), placement.row);
    EXPECT_DOUBLE_EQ(part.port().getDurchmesser(), 114.3);
    expectPoint(part.endPoint(), placement.point + placement.dir * 42.72);
}

// A neighbour's insulation thickness beyond any insulation (damaged data) is not taken over: the
// part keeps its thickness and its description, and still reads back after a save.
TEST(EndpartTakeOver, ADamagedNeighbourThicknessIsNotTaken)
{
    // 40 is an ordinary thickness and is taken. The other four must be refused: too large, far too
    // large, infinite and not a number.
    const double cases[] = {40.0, 5000.0, 1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double found : cases) {
        SCOPED_TRACE(found);
        EndpartDrawing sample;
        EndpartPlacement placement;
        placement.row = sample.row(L"RWB_BODEN_28011", 100);
        placement.point = AcGePoint3d(1000, 0, 0);
        const AcDbObjectId partId = addToModelSpace(sample.drawing.db(), makeEndpart(placement));
        auto* pipe = new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 100.0, 114.3);
        pipe->setTestIso(found);
        pipe->setIsoDescription(L"Mineralwolle");
        const AcDbObjectId pipeId = addToModelSpace(sample.drawing.db(), pipe);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, partId, 0), Acad::eOk);
        AcDbObjectPointer<nvkDbEndbauteil> part(partId, AcDb::kForWrite);
        // The part gets values of its own first, so a refusal shows as 20 and "eigene" and cannot
        // be mistaken for the defaults.
        ASSERT_EQ(part->setIsostaerke(20.0), Acad::eOk);
        part->setIsoDescription(L"eigene");
        AcDbObjectPointer<nvkDbPipeBaseObject> other(pipeId, AcDb::kForRead);
        connectedObjectModifyFlags flags;
        flags.isostaerke = 1;
        NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
        std::wstring message;
        // A refused thickness does not make the take-over fail: the call still answers 1.
        EXPECT_EQ(part->takeOverNeighbourChange(flags, other.object(), &data, message), 1);
        // A NaN equals nothing, so it ends up on the refused side like the oversized values.
        const bool taken = found == 40.0;
        EXPECT_EQ(part->getIsostaerke(), taken ? 40.0 : 20.0);
        EXPECT_EQ(part->getIsoDescription(), taken ? L"Mineralwolle" : L"eigene");
        // Writes the part after the take-over and reads it again: a damaged thickness that had
        // slipped in would reach the record.
        DwgMemoryFiler filer(AcDb::kFileFiler, sample.drawing.db());
        ASSERT_EQ(part->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        nvkDbEndbauteil again;
        EXPECT_EQ(again.dwgInFields(&filer), Acad::eOk) << "the part reads back";
    }
}
