// The straight pipe as the pipe UI module uses it: creation, placement, the row, saving and
// reopening, old and damaged records, cut-outs, transforms and the take-over of a neighbour.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <utility>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "AcDbAuditInfo.h"
#include "AcDbIdMapping.h"
#include "AcDbObject.h"
#include "AcGeScale3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "base_test_part.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDynDimSeam.h"
#include "nvkIsoDictRec.h"
#include "straight_test_support.h"

namespace {

// Positions, axes and sizes are compared one by one so that a failure names the value that was
// lost. Points and vectors go through isEqualTo and its tolerance, while DN, diameter and pressure
// must come back exactly. The parent pointer is left out because two ports under comparison belong
// to different pipe objects; callers check it on their own.
void expectSamePort(const NvkAnschluss& a, const NvkAnschluss& b)
{
    EXPECT_TRUE(a.getPosition().isEqualTo(b.getPosition()));
    EXPECT_TRUE(a.getXVec().isEqualTo(b.getXVec()));
    EXPECT_TRUE(a.getYVec().isEqualTo(b.getYVec()));
    EXPECT_EQ(a.getVerbindungsTyp(), b.getVerbindungsTyp());
    EXPECT_EQ(a.getDn(), b.getDn());
    EXPECT_EQ(a.getDurchmesser(), b.getDurchmesser());
    EXPECT_EQ(a.getPn(), b.getPn());
    EXPECT_EQ(a.data().getDimensionBezeichnung(), b.data().getDimensionBezeichnung());
    EXPECT_EQ(a.getConBauteilId(), b.getConBauteilId());
}

// The database takes ownership of the new record in addAcDbObject, so it is closed here and not
// deleted. Closing it also lets a pipe open the record later through the returned id. The same
// text serves as name and as Bezeichnung.
AcDbObjectId addIsoRecord(AcDbDatabase* db, const std::wstring& name)
{
    auto* record = new nvkIsoDictRec();
    record->setName(name);
    record->setBezeichnung(name);
    AcDbObjectId id;
    db->addAcDbObject(id, record);
    record->close();
    return id;
}

}  // namespace

// Runs in two halves: a pipe is built, checked and saved inside the inner block, then the file is
// read into a second database and compared with the values noted before. Whatever the second half
// needs must therefore be held outside the block, as the first drawing and its pipe are gone by
// then.
TEST(StraightObject, CreatedAsTheUiDoesThenSavedAndReopened)
{
    const auto folder = tubecoreTempFolder("straight_reopen");
    const std::wstring path = (folder / "pipe.dwg").wstring();
    StraightPipeSpec spec;
    // Ports are kept by value, not by pointer, because they have to outlive the pipe they are
    // copied from.
    std::vector<NvkAnschluss> portsBefore;
    AcGeVector3d offsetBefore;
    {
        StraightDrawing d;
        StraightRowValues v;
        v.dn = 4750;
        v.desc0 = L"Muffe";
        v.desc1 = L"Spitzende";
        spec.row = d.row(v);
        spec.bezug = 3;
        spec.isoRecId = addIsoRecord(d.drawing.db(), L"Mineralwolle");
        spec.isoDescription = L"MW 20";
        spec.isostaerke = 20.0;
        spec.end = AcGePoint3d(2000, 500, 0);
        // The raw pointer is used only until addToModelSpace hands the pipe to the drawing; all
        // checks on the new pipe have to come before that call.
        nvkDbRohr* pipe = makePipe(spec);
        EXPECT_EQ(pipe->dn(), 4750.0);
        EXPECT_EQ(pipe->durchmesser(), 54.0);
        // Radius is half the row's diameter, 54 / 2 = 27. The insulation of 20 is kept apart and
        // does not count towards it.
        EXPECT_EQ(pipe->radius(), 27.0);
        EXPECT_EQ(pipe->isostaerke(), 20.0);
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 6.0);
        // Port normals point out of the pipe, the Y axes are the up vector.
        const AcGeVector3d dir = (spec.end - spec.start).normal();
        EXPECT_TRUE(pipe->getAnschluss(0)->getNormal().isEqualTo(-dir));
        EXPECT_TRUE(pipe->getAnschluss(1)->getNormal().isEqualTo(dir));
        EXPECT_TRUE(pipe->getAnschluss(0)->getYVec().isEqualTo(AcGeVector3d::kZAxis));
        EXPECT_TRUE(pipe->normal().isEqualTo(AcGeVector3d::kZAxis));
        EXPECT_TRUE(pipe->richtVec().isEqualTo(dir));
        EXPECT_EQ(pipe->getAnschluss(0)->data().getDimensionBezeichnung(), L"Muffe");
        // Type 3 is the top of the pipe: radius plus insulation above the axis.
        EXPECT_TRUE(pipe->bezugOffsetAt(0).isEqualTo(AcGeVector3d(0, 0, 47)));
        // The pipe has two ends, 0 and 1. Asking for the offset at index 2 gives a zero vector,
        // not the offset shared by the ends.
        EXPECT_TRUE(pipe->bezugOffsetAt(2).isZeroLength());
        EXPECT_EQ(pipe->getBezugTypeAt(1), 3);
        // The run goes 2000 along X and 500 along Y, so the length is about 2061.55. It is
        // measured along the sloping axis and not along X alone.
        EXPECT_NEAR(pipe->length(true), std::sqrt(2000.0 * 2000.0 + 500.0 * 500.0), 1e-9);
        portsBefore = {*pipe->getAnschluss(0), *pipe->getAnschluss(1)};
        offsetBefore = pipe->bezugOffsetAt(0);
        addToModelSpace(d.drawing.db(), pipe);
        ASSERT_EQ(d.drawing.db()->saveAs(path.c_str()), Acad::eOk);
    }
    // The first argument leaves out the default drawing contents, as a database that is to be
    // filled by readDwgFile requires.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    // The ids are copied out before the block table record is closed, so no iterator into it is
    // used afterwards.
    std::vector<AcDbObjectId> ids(space->entityIds().begin(), space->entityIds().end());
    space->close();
    ASSERT_EQ(ids.size(), 1u);
    Held<nvkDbRohr> pipe(ids[0], AcDb::kForRead);
    ASSERT_TRUE(pipe);
    EXPECT_EQ(pipe->storedClassVersion(), 3);
    ASSERT_EQ(pipe->anschlussAnzahl(true), 2);
    expectSamePort(*pipe->getAnschluss(0), portsBefore[0]);
    expectSamePort(*pipe->getAnschluss(1), portsBefore[1]);
    // A port's parent is a pointer into memory, so it has to be set anew when the pipe is read. It
    // must name the reopened object that holds the port.
    EXPECT_EQ(pipe->getAnschluss(0)->getParent(), pipe.object);
    // End 1 is compared with the offset noted at end 0: both ends carry the same reference offset.
    EXPECT_TRUE(pipe->bezugOffsetAt(1).isEqualTo(offsetBefore));
    EXPECT_EQ(pipe->isostaerke(), 20.0);
    EXPECT_EQ(pipe->radius(), 27.0);
    EXPECT_EQ(pipe->getIsoDescription(), L"MW 20");
    EXPECT_TRUE(pipe->hasInsulationToDraw());
    EXPECT_EQ(pipe->getBezugType(), 3);
    std::filesystem::remove_all(folder);
}

// Shows which values win on reading: the record is written with the old row data, the row is
// changed, and the pipe read back must show the row's new values. The geometry still comes from
// the record.
TEST(StraightObject, ReadingACurrentRecordFollowsTheRow)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4760;
    const AcDbObjectId row = d.row(v);
    StraightPipeSpec spec;
    spec.row = row;
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    DwgMemoryFiler filer(AcDb::kCopyFiler, d.drawing.db());
    ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    {
        // The braces matter: the row is open for writing here and has to be closed again before
        // dwgInFields below looks it up.
        Held<nvkDbRohrDataDictRecord> open(row, AcDb::kForWrite);
        ASSERT_TRUE(open);
        open->durchmesser = 60.0;
        // Only entry 1 of the row is changed, so the new DN and description are looked for at port
        // 1.
        open->setDimValue(1, 4761);
        open->setAnsDesc(1, L"neu");
    }
    nvkDbRohr again;
    ASSERT_EQ(again.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(again.durchmesser(), 60.0);
    EXPECT_EQ(again.radius(), 30.0);
    EXPECT_EQ(again.getAnschluss(1)->getDn(), 4761.0);
    EXPECT_EQ(again.getAnschluss(1)->data().getDimensionBezeichnung(), L"neu");
    // Position is not row data. The end stays where the record put it although diameter, DN and
    // description have changed.
    EXPECT_TRUE(again.endPoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
}

namespace {

// Reads a record as a drawing file does, but hands back another value in place of every double
// that holds the marker value (the insulation thickness the record was written with).
class ThicknessSwapFiler : public DwgMemoryFiler {
public:
    ThicknessSwapFiler(AcDbDatabase* db, double marker, double replacement)
        : DwgMemoryFiler(AcDb::kFileFiler, db), m_marker(marker), m_replacement(replacement)
    {
    }
    // The base class reads first, so the read position moves on as in a normal read and the bytes
    // stay untouched. Only the value handed to the caller is exchanged, and the base class's
    // status is passed on as it is.
    Acad::ErrorStatus readDouble(double* value) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readDouble(value);
        // An exact comparison of doubles works here because the marker is written and read back
        // without any arithmetic in between.
        if (*value == m_marker) {
            *value = m_replacement;
            // The count lets a test prove that exactly one double was exchanged, so that no
            // coordinate or size happened to equal the marker too.
            ++swapped;
        }
        return es;
    }
    int swapped = 0;

private:
    double m_marker;
    double m_replacement;
};

}  // namespace

// A stored insulation thickness below 0 is no insulation a planner could give (the setters
// refuse it): a drawing holding one is damaged, as with a thickness that is no number. Read as
// stored it drew the insulation inside the pipe and cut the pipe's extents short. A thickness
// above the setters' largest but within any drawing is read as stored.
TEST(StraightObject, StoredInsulationThicknessBelowZeroIsDamage)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4765;
    // 37.3125 is 37 + 5/16, which a double holds exactly. It is also unlike the round lengths and
    // diameters in the record, so it marks the thickness alone.
    constexpr double kMarker = 37.3125;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.isostaerke = kMarker;
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    // If the setter had refused or altered the marker, no value in the record would match it and
    // the cases below would test nothing.
    ASSERT_DOUBLE_EQ(pipe->isostaerke(), kMarker);
    // The pipe is written once and each case reads the same bytes through its own filer. The cases
    // differ in nothing but the thickness handed back.
    DwgMemoryFiler written(AcDb::kFileFiler, d.drawing.db());
    ASSERT_EQ(pipe->dwgOutFields(&written), Acad::eOk);
    struct Case {
        const char* name;
        double stored;
        bool damaged;
    };
    // Zero is the border. Negative zero is not less than zero and so counts as no insulation,
    // while -1e-9 is already damage. 5000 shows that reading has a wider upper range than the
    // setters.
    const Case cases[] = {{"a length", 25.0, false},    {"zero", 0.0, false},          {"negative zero", -0.0, false},
                          {"slightly below zero", -1e-9, true}, {"below zero", -20.0, true}, {"far below zero", -1e9, true},
                          {"above the setters' largest", 5000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThicknessSwapFiler filer(d.drawing.db(), kMarker, c.stored);
        filer.setBytes(written.bytes());
        nvkDbRohr again;
        const Acad::ErrorStatus es = again.dwgInFields(&filer);
        // Checked for the damaged cases too: it shows that the thickness was really reached, so
        // the error is not one raised earlier in the record.
        EXPECT_EQ(filer.swapped, 1);
        if (c.damaged) {
            EXPECT_EQ(es, Acad::eDwgCorrupt);
        } else {
            EXPECT_EQ(es, Acad::eOk);
            EXPECT_EQ(again.isostaerke(), c.stored);
        }
    }
}

// With 500 in zusatzwert2 the row dictates the length. A placement that asks for 3000 along Y is
// accepted, but it only supplies start and direction: the end is set 500 from the start, at (100,
// 500, 0).
TEST(StraightObject, FixedPieceLengthPlacesTheEnd)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4770;
    v.zusatzwert2 = 500;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    nvkDbRohr* pipe = makePipe(spec);
    const AcDbObjectId id = addToModelSpace(d.drawing.db(), pipe);
    Held<nvkDbRohr> open(id, AcDb::kForWrite);
    // Answers 1 when the row fixes the piece length; the test after this one gets 0 for an unset
    // value.
    EXPECT_EQ(open->isCatalogRecordCondition(), 1);
    ASSERT_EQ(open->setGeometry(AcGePoint3d(100, 0, 0), AcGePoint3d(100, 3000, 0), AcGeVector3d::kZAxis), 1);
    EXPECT_TRUE(open->endPoint().isEqualTo(AcGePoint3d(100, 500, 0)));
}

// A fixed piece length the row leaves unset (the largest double) fixes nothing: the end stays
// where it was placed instead of going to infinity.
TEST(StraightObject, UnsetFixedPieceLengthLeavesTheEnd)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4771;
    v.zusatzwert2 = DBL_MAX;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    nvkDbRohr* pipe = makePipe(spec);
    const AcDbObjectId id = addToModelSpace(d.drawing.db(), pipe);
    Held<nvkDbRohr> open(id, AcDb::kForWrite);
    // DBL_MAX in the row must not count as a length. If it did, the placement below would put the
    // end at an overflowing coordinate.
    EXPECT_EQ(open->isCatalogRecordCondition(), 0);
    ASSERT_EQ(open->setGeometry(AcGePoint3d(100, 0, 0), AcGePoint3d(100, 3000, 0), AcGeVector3d::kZAxis), 1);
    EXPECT_TRUE(open->endPoint().isEqualTo(AcGePoint3d(100, 3000, 0)));
}

// Covers the two grounds for refusal in setGeometry: a pipe shorter than 9 times its unit factor,
// and an up vector that gives no direction across the axis. A refusal answers 0 and must leave the
// former geometry untouched.
TEST(StraightObject, PlacementRefusals)
{
    tubecoreInit();
    struct Case {
        const char* name;
        // The unit factor given to setObjZeinh. The shortest length grows with it: with 2 the
        // limit is 18, so an end at 18 is still accepted and one at 17.8 is refused.
        double z;
        AcGePoint3d end;
        AcGeVector3d up;
        int expected;
    };
    const Case cases[] = {
        {"9.5 z", 2.0, AcGePoint3d(19, 0, 0), AcGeVector3d::kZAxis, 1},
        {"9 z", 2.0, AcGePoint3d(18, 0, 0), AcGeVector3d::kZAxis, 1},
        {"8.9 z", 2.0, AcGePoint3d(17.8, 0, 0), AcGeVector3d::kZAxis, 0},
        {"up along the axis", 1.0, AcGePoint3d(1000, 0, 0), AcGeVector3d(-3, 0, 0), 0},
        {"zero up", 1.0, AcGePoint3d(1000, 0, 0), AcGeVector3d(0, 0, 0), 0},
        {"slanted up", 1.0, AcGePoint3d(1000, 0, 0), AcGeVector3d(1, 0, 1), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pipe for each case, so that an accepted placement does not become the starting
        // point of the next one.
        nvkDbRohr pipe;
        pipe.setObjZeinh(c.z);
        // Places a valid pipe first, with another end and another up vector than the cases use.
        // After a refusal the end must still be at 5000.
        ASSERT_EQ(pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(5000, 0, 0), AcGeVector3d::kYAxis), 1);
        EXPECT_EQ(pipe.setGeometry(AcGePoint3d(0, 0, 0), c.end, c.up), c.expected);
        const AcGePoint3d expectedEnd = c.expected ? c.end : AcGePoint3d(5000, 0, 0);
        EXPECT_TRUE(pipe.endPoint().isEqualTo(expectedEnd));
        if (c.expected) {
            // Matters for the slanted case: up (1, 0, 1) is not at right angles to the X axis, yet
            // it is accepted. The normal the pipe keeps must be at right angles to its direction
            // all the same.
            EXPECT_TRUE(pipe.normal().isPerpendicularTo(pipe.richtVec()));
        }
    }
}

// Moving one end keeps the other end and the up vector, so each move has to be checked against
// both. The steps build on each other: the refused moves in the middle must leave the pipe from 0
// to 1000 for the later ones.
TEST(StraightObject, EndMovesRefuseShortAndVerticalPipes)
{
    tubecoreInit();
    nvkDbRohr pipe;
    ASSERT_EQ(pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis), 1);
    // A move to the place where the end already is counts as done and answers 1.
    EXPECT_EQ(pipe.moveEndPoint(AcGePoint3d(1000, 0, 0)), 1);
    // A remaining length of 9 is refused, while 10 is accepted further down, so the shortest
    // length for a move lies between the two.
    EXPECT_EQ(pipe.moveEndPoint(AcGePoint3d(9, 0, 0)), 0);
    // From the origin to (0, 0, 500) the axis would run along the up vector Z. The length is
    // ample; it is the direction that is refused.
    EXPECT_EQ(pipe.moveEndPoint(AcGePoint3d(0, 0, 500)), 0);
    // Moving the start instead leaves 1000 - 995 = 5, which is too short as well.
    EXPECT_EQ(pipe.moveStartPoint(AcGePoint3d(995, 0, 0)), 0);
    EXPECT_TRUE(pipe.startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(pipe.endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_EQ(pipe.moveEndPoint(AcGePoint3d(10, 0, 0)), 1);
    EXPECT_EQ(pipe.moveStartPoint(AcGePoint3d(-500, 0, 0)), 1);
    // The start is now at -500 and the end at 10, so the length is 510.
    EXPECT_NEAR(pipe.length(), 510.0, 1e-9);
}

// Relies on the protocol error count: the pipe is open for reading only, so an attempt to write
// from inside the setter would be counted. Setting the row it already has must answer 1 without
// such an attempt.
TEST(StraightObject, SettersThatChangeNothingDoNotWrite)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4780;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    const AcDbObjectId id = addToModelSpace(d.drawing.db(), makePipe(spec));
    // Clears the count after the pipe has been built and added, so that only the setter call below
    // can raise it.
    arxResetProtocolErrorCount();
    {
        Held<nvkDbRohr> open(id, AcDb::kForRead);
        EXPECT_EQ(open->setDimensions(spec.row), 1);
    }
    EXPECT_EQ(arxProtocolErrorCount(), 0);
    // Without a row the switched flag is only stored.
    nvkDbRohr bare;
    bare.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    bare.setSwitchedRecordUsage(1);
    EXPECT_EQ(bare.getSwitchedRecordUsage(), 1);
    // There is no row to take swapped connection types from, so the port keeps type 1.
    EXPECT_EQ(bare.getAnschluss(0)->getVerbindungsTyp(), 1);
}

// The two ends get different connection types, 23 and 1, so that a swap can be seen. With the
// switched flag set, port 0 is served from the row's side 1 and port 1 from its side 0.
TEST(StraightObject, SwitchedRowServesThePortsCrosswise)
{
    StraightDrawing d;
    {
        // The types belong to the table, not to the row. They are set before makePipe gives the
        // ports their data from the table, and the block closes the table first.
        Held<nvkDbPipeBaseDataDict> table(d.pipeTable, AcDb::kForWrite);
        table->setVerbindungstypAt(0, 23);
        table->setVerbindungstypAt(1, 1);
    }
    StraightRowValues v;
    v.dn = 4790;
    // Only side A gets a socket depth. It shows at port 0 before the switch and at port 1 after
    // it, with 0 at the other end.
    v.muffenTiefeA = 40;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    EXPECT_EQ(pipe->getAnschluss(0)->getVerbindungsTyp(), 23);
    EXPECT_EQ(pipe->getAnschluss(1)->getVerbindungsTyp(), 1);
    EXPECT_EQ(pipe->getMuffenTiefeAt(0), 40.0);
    pipe->setSwitchedRecordUsage(1);
    EXPECT_EQ(pipe->getAnschluss(0)->getVerbindungsTyp(), 1);
    EXPECT_EQ(pipe->getAnschluss(1)->getVerbindungsTyp(), 23);
    EXPECT_EQ(pipe->getMuffenTiefeAt(0), 0.0);
    EXPECT_EQ(pipe->getMuffenTiefeAt(1), 40.0);
    // The descriptions are not swapped.
    EXPECT_EQ(pipe->getAnschluss(0)->data().getDimensionBezeichnung(), L"Anfang");
}

// Builds records by hand: the base class part, a version number of its own choice and one stray
// value. Versions below 3 must be read without error but give default geometry; a version above 3
// must be refused.
TEST(StraightObject, OldAndNewerRecords)
{
    tubecoreInit();
    nvkDbRohr source;
    // Every version below 3 is an old record, 0 and below too.
    for (Adesk::Int32 version : {1, 2, 0, -7, 4}) {
        SCOPED_TRACE(version);
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        // The qualified call writes the base class part alone, so the version number that follows
        // can be chosen freely.
        source.nvkDbPipeBaseObject::dwgOutFields(&filer);
        filer.writeInt32(version);
        // What a newer or older layout might hold: never read.
        filer.writeDouble(1.0);
        filer.rewind();
        nvkDbRohr pipe;
        const Acad::ErrorStatus status = pipe.dwgInFields(&filer);
        if (version == 4) {
            EXPECT_EQ(status, Acad::eNewerVersion);
            continue;
        }
        EXPECT_EQ(status, Acad::eOk);
        // The number is kept just as it was read, also for 0 and -7, and is not raised to the
        // current version.
        EXPECT_EQ(pipe.storedClassVersion(), version);
        // Start at the origin and connection type 1 are the pipe's own defaults, which shows that
        // nothing after the version number was taken over.
        EXPECT_TRUE(pipe.startPoint().isEqualTo(AcGePoint3d::kOrigin));
        EXPECT_EQ(pipe.getAnschluss(1)->getVerbindungsTyp(), 1);
    }
}

// A record that breaks off has to give an error, whether one byte is missing at the very end or
// half of the record. Which error it is stays open; the test only excludes eOk.
TEST(StraightObject, TruncatedRecordsFail)
{
    tubecoreInit();
    nvkDbRohr source;
    source.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    source.setIsostaerke(30);
    DwgMemoryFiler full(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(source.dwgOutFields(&full), Acad::eOk);
    const std::vector<std::uint8_t> bytes = full.bytes();
    // The cuts are counted back from the real size, so the cases keep their meaning if the record
    // grows.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() - 9, bytes.size() / 2}) {
        SCOPED_TRACE(cut);
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
        nvkDbRohr pipe;
        EXPECT_NE(pipe.dwgInFields(&filer), Acad::eOk);
    }
}

// Checks a large number of cut-outs through two routes: an undo record read back directly, then a
// saved and reopened drawing. Cut-outs are ports that follow the two ends, so their indices start
// at 2.
TEST(StraightObject, SixtyCutOutsSurvive)
{
    StraightDrawing d;
    const auto folder = tubecoreTempFolder("straight_cutouts");
    const std::wstring path = (folder / "cutouts.dwg").wstring();
    {
        auto* pipe = new nvkDbRohr();
        pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(6100, 0, 0), AcGeVector3d::kZAxis);
        int index = 0;
        // Cut-outs sit at 100, 200 and so on up to 6000, all within the length of 6100. Each call
        // puts the port index of the new cut-out into index, so after the loop it holds that of
        // the last one.
        for (int i = 0; i < 60; ++i) pipe->appendAusschnitt(makeCutOut(AcGePoint3d(100.0 * (i + 1), 0, 0)), index);
        // Ends take 0 and 1, the first cut-out 2, and the sixtieth 2 + 59 = 61.
        EXPECT_EQ(index, 61);
        // With true the count includes the cut-outs, 2 + 60 = 62; with false it covers just the
        // two ends.
        EXPECT_EQ(pipe->anschlussAnzahl(true), 62);
        EXPECT_EQ(pipe->anschlussAnzahl(false), 2);
        DwgMemoryFiler filer(AcDb::kUndoFiler, nullptr);
        ASSERT_EQ(pipe->dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        nvkDbRohr copy;
        ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(copy.ausschnittAnzahl(), 60);
        addToModelSpace(d.drawing.db(), pipe);
        ASSERT_EQ(d.drawing.db()->saveAs(path.c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const AcDbObjectId id = *space->entityIds().begin();
    space->close();
    Held<nvkDbRohr> pipe(id, AcDb::kForRead);
    ASSERT_TRUE(pipe);
    ASSERT_EQ(pipe->anschlussAnzahl(true), 62);
    // Index 61 is the last cut-out, placed at 100 * 60 = 6000. Its position shows that order and
    // number were both kept.
    EXPECT_TRUE(pipe->getAnschluss(61)->getPosition().isEqualTo(AcGePoint3d(6000, 0, 0)));
    // One past the last port answers a null pointer, so a caller that counts too far has to check
    // for it.
    EXPECT_EQ(pipe->getAnschluss(62), nullptr);
    std::filesystem::remove_all(folder);
}

// A mirror changes the direction of the pipe, and the cut-outs have to move with it. One left
// behind would no longer lie on the axis and could be taken for one to purge.
TEST(StraightObject, MirrorKeepsCutOutsOnTheAxis)
{
    StraightDrawing d;
    auto* pipe = new nvkDbRohr();
    pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    int cut = 0;
    pipe->appendAusschnitt(makeCutOut(AcGePoint3d(400, 0, 0)), cut);
    const AcDbObjectId pipeId = addToModelSpace(d.drawing.db(), pipe);
    const AcDbObjectId branchId =
        addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(400, 0, 0), AcGePoint3d(400, 500, 0)));
    // The join makes the cut-out a used one. The purge below removes free cut-outs, so without the
    // branch it could not show that this one is kept.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(branchId, 0, pipeId, cut), Acad::eOk);
    Held<nvkDbRohr> open(pipeId, AcDb::kForWrite);
    // Mirror at the plane x = 2000, then at the XZ plane.
    const AcGeMatrix3d mirrorX = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(2000, 0, 0), AcGeVector3d::kXAxis));
    // Mirroring at x = 2000 turns x into 4000 - x: the start goes from 0 to 4000, the end from
    // 1000 to 3000 and the cut-out from 400 to 3600.
    ASSERT_EQ(open->transformBy(mirrorX), Acad::eOk);
    EXPECT_TRUE(open->startPoint().isEqualTo(AcGePoint3d(4000, 0, 0)));
    EXPECT_TRUE(open->endPoint().isEqualTo(AcGePoint3d(3000, 0, 0)));
    EXPECT_TRUE(open->getAnschluss(cut)->getPosition().isEqualTo(AcGePoint3d(3600, 0, 0)));
    EXPECT_EQ(open->hasAusschnitteToPurge(), 0);
    open->purgeFreeAusschnitte();
    EXPECT_EQ(open->ausschnittAnzahl(), 1);
    // The pipe now runs towards -X, so the outward normal at its start is +X.
    EXPECT_TRUE(open->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d::kXAxis));
}


// A pipe mirrored, copied and changed then taken back, all in one drawing, is saved and reopened:
// every pipe comes back as it stood, with its insulation, reference edge, row and joins.
TEST(StraightObject, MirroredCopiedAndUndonePipesSurviveSaveAndReopen)
{
    const auto folder = tubecoreTempFolder("straight_mirror_copy_undo");
    const std::wstring path = (folder / "pipes.dwg").wstring();
    // Holds plain values and no pointers, because the pipes go away with the first drawing and the
    // comparison comes after the reopening.
    struct Expected {
        AcGePoint3d start, end;
        AcGeVector3d normal, offset;
        double isostaerke;
    };
    std::vector<Expected> expected;
    {
        StraightDrawing d;
        StraightRowValues v;
        v.dn = 4850;
        StraightPipeSpec spec;
        spec.row = d.row(v);
        spec.bezug = 3;
        spec.isoRecId = addIsoRecord(d.drawing.db(), L"Mineralwolle");
        spec.isostaerke = 20.0;
        spec.end = AcGePoint3d(1000, 0, 0);
        const AcDbObjectId pipeId = addToModelSpace(d.drawing.db(), makePipe(spec));
        AcDbDatabase* db = d.drawing.db();
        // Mirrored at the plane z = 500: the up vector turns down, so the top edge is now below.
        db->beginUndoGroup();
        {
            // The mirror turns z into 1000 - z, which puts the axis at z = 1000. The block closes
            // the pipe before the undo group ends and before it is cloned.
            Held<nvkDbRohr> open(pipeId, AcDb::kForWrite);
            ASSERT_EQ(open->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 500), AcGeVector3d::kZAxis))),
                      Acad::eOk);
        }
        // The mirror has a group of its own. In one group with the later changes to the copy, the
        // undo below would take the mirror back too.
        db->endUndoGroup();
        AcDbObjectIdArray ids;
        ids.append(pipeId);
        AcDbIdMapping idMap;
        ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), idMap), Acad::eOk);
        // Only the key is filled in. compute looks it up in the mapping and puts the id of the
        // copy into the pair, or answers false if the pipe was not cloned.
        AcDbIdPair pair(pipeId, AcDbObjectId::kNull, false);
        ASSERT_TRUE(idMap.compute(pair));
        // The copy is moved, given other insulation and a new end, then all of it taken back.
        db->beginUndoGroup();
        {
            Held<nvkDbRohr> copy(pair.value(), AcDb::kForWrite);
            ASSERT_EQ(copy->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 300, 0))), Acad::eOk);
            double thickness = 40.0;
            ASSERT_EQ(copy->applyIsostaerke(thickness), 1);
            // Changes the end and the up vector as well. Together with the translation and the new
            // insulation, this gives the undo something to restore in each kind of value checked
            // below.
            ASSERT_EQ(copy->setGeometry(copy->startPoint(), AcGePoint3d(2500, 300, 1000), AcGeVector3d::kZAxis), 1);
        }
        db->endUndoGroup();
        // Takes back the last group alone, so the copy returns to its state right after cloning,
        // which is the mirrored one.
        ASSERT_TRUE(db->undoLastGroup());
        // Original and copy are held to the same numbers: cloning does not move the copy, and its
        // own move has been undone.
        for (AcDbObjectId id : {pipeId, pair.value()}) {
            Held<nvkDbRohr> pipe(id, AcDb::kForRead);
            ASSERT_TRUE(pipe);
            EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(0, 0, 1000)));
            EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(1000, 0, 1000)));
            // 27 + 20 = 47 as for any top edge here, but along the mirrored up vector, hence -47.
            // The edge type itself has not changed.
            EXPECT_TRUE(pipe->bezugOffsetAt(0).isEqualTo(AcGeVector3d(0, 0, -47)));
            EXPECT_EQ(pipe->isostaerke(), 20.0);
            expected.push_back({pipe->startPoint(), pipe->endPoint(), pipe->normal(), pipe->bezugOffsetAt(0),
                                pipe->isostaerke()});
        }
        ASSERT_EQ(db->saveAs(path.c_str()), Acad::eOk);
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> ids(space->entityIds().begin(), space->entityIds().end());
    space->close();
    // Must be an ASSERT: the loop below uses the same index for ids and expected, and relies on
    // the pipes coming back in the order they were added.
    ASSERT_EQ(ids.size(), expected.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        Held<nvkDbRohr> pipe(ids[i], AcDb::kForRead);
        ASSERT_TRUE(pipe);
        EXPECT_TRUE(pipe->startPoint().isEqualTo(expected[i].start));
        EXPECT_TRUE(pipe->endPoint().isEqualTo(expected[i].end));
        EXPECT_TRUE(pipe->normal().isEqualTo(expected[i].normal));
        EXPECT_TRUE(pipe->bezugOffsetAt(0).isEqualTo(expected[i].offset));
        EXPECT_EQ(pipe->isostaerke(), expected[i].isostaerke);
        EXPECT_EQ(pipe->dn(), 4850.0);
        EXPECT_EQ(pipe->radius(), 27.0);
        EXPECT_TRUE(pipe->hasInsulationToDraw());
    }
    std::filesystem::remove_all(folder);
}
// A scale is stored in the unit factor and leaves the pipe's nominal values alone. At factor 2 the
// end moves to 4000, while length, DN and radius keep the figures they had before.
TEST(StraightObject, UniformScaleMultipliesTheUnitFactor)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4800;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    ASSERT_EQ(pipe->transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d(0, 0, 0))), Acad::eOk);
    EXPECT_EQ(pipe->objZeinh(), 2.0);
    EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(4000, 0, 0)));
    // length() divides the distance in the drawing by the unit factor: 4000 / 2 = 2000.
    EXPECT_NEAR(pipe->length(), 2000.0, 1e-9);
    EXPECT_EQ(pipe->dn(), 4800.0);
    EXPECT_EQ(pipe->radius(), 27.0);
    // Any other scale than 1 multiplies it too, a distorting one by its largest factor.
    ASSERT_EQ(pipe->transformBy(AcGeMatrix3d::scaling(AcGeScale3d(3.0, 1.0, 1.0))), Acad::eOk);
    // The factor was 2 and the largest of the three scales is 3, so it becomes 6.
    EXPECT_EQ(pipe->objZeinh(), 6.0);
    // A move keeps it.
    ASSERT_EQ(pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(5, 5, 5))), Acad::eOk);
    EXPECT_EQ(pipe->objZeinh(), 6.0);
}

// applyIsostaerke moves the axis so that the chosen edge stays where it is, whereas setIsostaerke
// only stores the value. The difference decides which of the two a caller may use on a placed
// pipe.
TEST(StraightObject, InsulationChangeKeepsTheReferenceEdge)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4810;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.bezug = 5;  // bottom of the pipe
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    const AcGePoint3d edge = pipe->bezugPointAtMidpoint();
    // The middle of the axis is (1000, 0, 0) and the bottom edge lies one radius, 27, below it.
    EXPECT_TRUE(edge.isEqualTo(AcGePoint3d(1000, 0, -27)));
    double thickness = 30.0;
    EXPECT_EQ(pipe->applyIsostaerke(thickness), 1);
    EXPECT_TRUE(pipe->bezugPointAtMidpoint().isEqualTo(edge));
    // The edge distance grows from 27 to 27 + 30 = 57. To leave the edge at z = -27 the axis has
    // to rise to 30.
    EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(0, 0, 30)));
    thickness = -1.0;
    // A negative thickness is refused with 0 and the former 30 stays in force.
    EXPECT_EQ(pipe->applyIsostaerke(thickness), 0);
    EXPECT_EQ(pipe->isostaerke(), 30.0);
    // Setting the thickness alone moves nothing.
    pipe->setIsostaerke(50.0);
    EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(0, 0, 30)));
}

// The same rule as for insulation, but here it is the row that changes the radius. The larger
// diameter needs 57 below the axis instead of 27, so the axis rises by 30 and the edge stays at z
// = -27.
TEST(StraightObject, RowChangeKeepsTheReferencePoint)
{
    StraightDrawing d;
    StraightRowValues small, large;
    small.dn = 4820;
    large.dn = 4821;
    large.durchmesser = 114.0;
    StraightPipeSpec spec;
    spec.row = d.row(small);
    spec.bezug = 5;
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    // Noted before the change, since it has to be compared with what the new row gives.
    const AcGePoint3d edge = pipe->bezugPointAtMidpoint();
    EXPECT_EQ(pipe->changeRowKeepingPosition(d.row(large)), 1);
    EXPECT_EQ(pipe->radius(), 57.0);
    EXPECT_TRUE(pipe->bezugPointAtMidpoint().isEqualTo(edge));
    EXPECT_TRUE(pipe->startPoint().isEqualTo(AcGePoint3d(0, 0, 30)));
}

// The kind of filer decides: a DXF file is refused in both directions, while a list held in memory
// (kCopyFiler) is written and read in full.
TEST(StraightObject, DxfFilesAreRefusedAndListsRoundTrip)
{
    tubecoreInit();
    nvkDbRohr pipe;
    pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    pipe.setIsostaerke(25.0);
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(pipe.dxfOutFields(&file), Acad::eNotImplementedYet);
    // The refusal has to come before the first item is written; otherwise a file would be left
    // with half an entity.
    EXPECT_TRUE(file.atEOF());
    // Reading also leaves a message in the filer, besides the error it returns.
    EXPECT_EQ(pipe.dxfInFields(&file), Acad::eInvalidDxfCode);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(pipe.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    nvkDbRohr again;
    ASSERT_EQ(again.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(again.isostaerke(), 25.0);
    EXPECT_TRUE(again.endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));

    // A list of any version up to 3 is read like version 3; only a newer one is refused.
    for (const auto& [version, status] : {std::pair{0, Acad::eOk}, std::pair{-2, Acad::eOk}, std::pair{2, Acad::eOk},
                                          std::pair{4, Acad::eNewerVersion}}) {
        SCOPED_TRACE(version);
        DxfItemFiler list(AcDb::kCopyFiler, nullptr);
        // The list is put together by hand in the order the reader expects: base class part,
        // subclass marker, version, both ports, reference offset, insulation and two reserved
        // values. The qualified call stops after the base class part so that the version can be
        // chosen.
        ASSERT_EQ(pipe.nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbRohr");
        list.writeInt32(AcDb::kDxfInt32, version);
        pipe.getAnschluss(0)->writeDxfFields(&list);
        pipe.getAnschluss(1)->writeDxfFields(&list);
        list.writePoint3d(10, AcGePoint3d::kOrigin);
        list.writeDouble(40, 15.0);
        list.writeDouble(40, 0.0);
        list.writeDouble(40, 0.0);
        list.rewind();
        nvkDbRohr read;
        EXPECT_EQ(read.dxfInFields(&list), status);
        // A refused list has given no values to check, so the loop goes on with the next version.
        if (status != Acad::eOk) continue;
        EXPECT_EQ(read.isostaerke(), 15.0);
        EXPECT_TRUE(read.endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    }
}

// A list carries no ids: a pipe that reads one keeps the joins its ports had.
TEST(StraightObject, ReadingAListKeepsThePortsJoins)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4860;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.end = AcGePoint3d(1000, 0, 0);
    const AcDbObjectId first = addToModelSpace(d.drawing.db(), makePipe(spec));
    // The second pipe starts where the first one ends, which lets port 1 of the first be joined to
    // port 0 of the second.
    spec.start = AcGePoint3d(1000, 0, 0);
    spec.end = AcGePoint3d(2000, 0, 0);
    const AcDbObjectId second = addToModelSpace(d.drawing.db(), makePipe(spec));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(first, 1, second, 0), Acad::eOk);
    Held<nvkDbRohr> pipe(first, AcDb::kForWrite);
    DxfItemFiler list(AcDb::kCopyFiler, d.drawing.db());
    ASSERT_EQ(pipe->dxfOutFields(&list), Acad::eOk);
    list.rewind();
    // The pipe reads its own list, so its ports are filled again while a join exists. If they were
    // simply replaced by the ports in the list, the partner id would be lost.
    ASSERT_EQ(pipe->dxfInFields(&list), Acad::eOk);
    EXPECT_EQ(pipe->getAnschluss(1)->getConBauteilId(), second);
    EXPECT_EQ(pipe->getAnschluss(1)->getParent(), pipe.object);
    // The other end never had a partner and must not gain one from the reading.
    EXPECT_TRUE(pipe->getAnschluss(0)->isFree());
    EXPECT_TRUE(pipe->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
}

// A list that ends before its last reserved value is refused, and the pipe keeps what it held.
TEST(StraightObject, TruncatedListsFailAndThePipeKeepsItsValues)
{
    tubecoreInit();
    nvkDbRohr source;
    source.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    source.setIsostaerke(15.0);
    DxfItemFiler full(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(source.dxfOutFields(&full), Acad::eOk);
    // The full number of items is the base for the cuts, which are counted from the end of the
    // list.
    const std::size_t items = full.items().size();
    // Without the last reserved value, without all three values, without the offset too, and
    // ending inside the end port's or the start port's fields.
    for (std::size_t dropped : {1u, 3u, 4u, 10u, 20u}) {
        SCOPED_TRACE(dropped);
        DxfItemFiler list(AcDb::kCopyFiler, nullptr);
        // Written as i + dropped < items because the sizes are unsigned: items - dropped would
        // wrap round to a huge number if more were dropped than the list holds.
        for (std::size_t i = 0; i + dropped < items; ++i) list.writeItem(*full.items()[i]);
        list.rewind();
        nvkDbRohr read;
        // Length 500 and insulation 25 differ from the 1000 and 15 in the list. If the reader
        // stored values as it went, a list that breaks off late would leave some of them behind.
        read.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0), AcGeVector3d::kZAxis);
        read.setIsostaerke(25.0);
        EXPECT_NE(read.dxfInFields(&list), Acad::eOk);
        EXPECT_EQ(read.isostaerke(), 25.0);
        EXPECT_TRUE(read.endPoint().isEqualTo(AcGePoint3d(500, 0, 0)));
    }
}

// A list (entity data handed in by a routine, or a copy) whose reference offset, insulation,
// reserved values, port positions or port sizes are no numbers or lie beyond any drawing is
// damaged: it is refused as a damaged saved record is, and the pipe keeps what it held.
TEST(StraightObject, DamagedListsAreRefusedAndThePipeKeepsItsValues)
{
    // Each case spoils one value of an otherwise valid list. All of them must give the same error,
    // and nothing may be taken over, not even the sound values that stand before the spoiled one.
    tubecoreInit();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        AcGePoint3d offset;
        double thickness, reserved1, reserved2;
        AcGePoint3d port1;
        // The defaults are valid sizes, so only the last four cases have to name them.
        double diameter = 54.0, dn = 50.0, pressure = 6.0;
    };
    const AcGePoint3d origin = AcGePoint3d::kOrigin, end(1000, 0, 0);
    // NaN, infinity and 1e300 are separate cases because 1e300 is a finite number: a test for
    // finite values alone would let it pass.
    const Case cases[] = {
        {"offset NaN", AcGePoint3d(nan, 0, 0), 15, 0, 0, end},
        {"offset beyond any drawing", AcGePoint3d(0, 0, 1e300), 15, 0, 0, end},
        {"insulation NaN", origin, nan, 0, 0, end},
        {"insulation infinite", origin, inf, 0, 0, end},
        {"insulation 1e300", origin, 1e300, 0, 0, end},
        {"insulation -1e300", origin, -1e300, 0, 0, end},
        {"reserved value 1 NaN", origin, 15, nan, 0, end},
        {"reserved value 2 infinite", origin, 15, 0, -inf, end},
        {"end port NaN", origin, 15, 0, 0, AcGePoint3d(nan, 0, 0)},
        {"end port beyond any drawing", origin, 15, 0, 0, AcGePoint3d(1e300, 0, 0)},
        {"end port diameter NaN", origin, 15, 0, 0, end, nan},
        {"end port diameter beyond any drawing", origin, 15, 0, 0, end, 1e300},
        {"end port DN infinite", origin, 15, 0, 0, end, 54.0, inf},
        {"end port system pressure NaN", origin, 15, 0, 0, end, 54.0, 50.0, nan},
    };
    nvkDbRohr source;
    source.setGeometry(AcGePoint3d(0, 0, 0), end, AcGeVector3d::kZAxis);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfItemFiler list(AcDb::kCopyFiler, nullptr);
        ASSERT_EQ(source.nvkDbPipeBaseObject::dxfOutFields(&list), Acad::eOk);
        list.writeItem(AcDb::kDxfSubclass, L"nvkDbRohr");
        list.writeInt32(AcDb::kDxfInt32, 3);
        source.getAnschluss(0)->writeDxfFields(&list);
        // A copy is altered, not the source's own port, so damage from one case does not reach the
        // next. The data is likewise copied, changed and then set back as a whole.
        NvkAnschluss far = *source.getAnschluss(1);
        far.setPosition(c.port1);
        NvkAnschlussBauteilData data = far.data();
        data.setDurchmesser(c.diameter);
        data.setDn(c.dn);
        data.setSystemDruck(c.pressure);
        far.setData(data);
        far.writeDxfFields(&list);
        // Offset, insulation and reserved values follow the ports in this fixed order, as in a
        // list the pipe writes itself.
        list.writePoint3d(10, c.offset);
        list.writeDouble(40, c.thickness);
        list.writeDouble(40, c.reserved1);
        list.writeDouble(40, c.reserved2);
        list.rewind();

        nvkDbRohr read;
        read.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(500, 0, 0), AcGeVector3d::kZAxis);
        read.setIsostaerke(25.0);
        EXPECT_EQ(read.dxfInFields(&list), Acad::eInvalidDxfCode);
        EXPECT_EQ(read.isostaerke(), 25.0);
        EXPECT_TRUE(read.endPoint().isEqualTo(AcGePoint3d(500, 0, 0)));
        // The offset is checked too, since it is read after the ports and before the insulation.
        // The pipe had none, so it must still be zero.
        EXPECT_TRUE(read.bezugOffsetAt(0).isZeroLength());
    }
}

// The box must allow for the thickness of the pipe and not just its axis: diameter 100 gives 50 to
// each side, while along X it ends exactly at the pipe's ends.
TEST(StraightObject, ExtentsAndSolid)
{
    tubecoreInit();
    nvkDbRohr pipe;
    pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    // Set straight in the port data because this pipe has no row from which a diameter could come.
    pipe.getAnschluss(0)->data().setDurchmesser(100.0);
    AcDbExtents extents;
    ASSERT_EQ(pipe.getGeomExtents(extents), Acad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(0, -50, -50)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(1000, 50, 50)));
    // The caller owns the solid that create3dSolid returns, hence the unique_ptr.
    std::unique_ptr<AcDb3dSolid> solid(pipe.create3dSolid());
    ASSERT_TRUE(solid);
    AcDbExtents box;
    ASSERT_EQ(solid->getGeomExtents(box), Acad::eOk);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().x, 1000.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().z, 50.0, 1e-6);
}

// --- Take-over of a neighbour's change ---

namespace {

// Each take-over test builds its own setting: a pipe from 0 to 1000 joined at port 1 to a
// neighbour that goes on to 2000. It holds ids and no open objects, because takeOver and the tests
// open the parts themselves.
struct TakeOverSetting {
    StraightDrawing d;
    AcDbObjectId row;
    AcDbObjectId pipeId;
    AcDbObjectId neighbourId;
    TakeOverSetting()
    {
        {
            // Both ends get type 1 before the pipe is made, so its ports already have it when the
            // neighbour is joined. The block closes the table before the row is added.
            Held<nvkDbPipeBaseDataDict> table(d.pipeTable, AcDb::kForWrite);
            table->setVerbindungstypAt(0, 1);
            table->setVerbindungstypAt(1, 1);
        }
        StraightRowValues v;
        v.dn = 4830;
        row = d.row(v);
        StraightPipeSpec spec;
        spec.row = row;
        spec.end = AcGePoint3d(1000, 0, 0);
        pipeId = addToModelSpace(d.drawing.db(), makePipe(spec));
        // The neighbour starts where the pipe ends and has the same DN and diameter, so at first
        // there is no difference to take over.
        auto* neighbour = new BaseTestPart(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0), 4830, 54);
        neighbourId = addToModelSpace(d.drawing.db(), neighbour);
        nvkDbConnectedObject::connectAnschluesse(pipeId, 1, neighbourId, 0);
    }
    // Moves the neighbour's joined port and lets the pipe take the change over.
    int takeOver(const AcGePoint3d& neighbourPort, connectedObjectModifyFlags flags, std::wstring& message)
    {
        // The neighbour stays open during the whole call, because the pipe is given a pointer to
        // the data inside the neighbour's port.
        Held<nvkDbConnectedObject> neighbour(neighbourId, AcDb::kForWrite);
        neighbour->getAnschluss(0)->setPosition(neighbourPort);
        Held<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
        return pipe->takeOverFromNeighbour(flags, neighbour.object, &neighbour->getAnschluss(0)->data(), message);
    }
    // The temporary Held lasts just for this expression and the point is returned by value. Do not
    // call this while the pipe is open for writing.
    AcGePoint3d end() const { return Held<nvkDbRohr>(pipeId, AcDb::kForRead)->endPoint(); }
    AcGePoint3d start() const { return Held<nvkDbRohr>(pipeId, AcDb::kForRead)->startPoint(); }
};

}  // namespace

// The neighbour's port moves along the pipe's axis, so the pipe is lengthened: the joined end
// follows from 1000 to 1500 and the start stays.
TEST(StraightTakeOver, FollowsANeighbourAlongItsAxis)
{
    TakeOverSetting s;
    connectedObjectModifyFlags flags;
    flags.position = 1;
    std::wstring message;
    // On failure the message is printed after a conversion character by character, which is enough
    // for reading a test log.
    EXPECT_EQ(s.takeOver(AcGePoint3d(1500, 0, 0), flags, message), 1) << std::string(message.begin(), message.end());
    EXPECT_TRUE(s.end().isEqualTo(AcGePoint3d(1500, 0, 0)));
    EXPECT_TRUE(s.start().isEqualTo(AcGePoint3d(0, 0, 0)));
}

// The neighbour's port at x = 5 would leave a pipe 5 long, which is too short. The neighbour has
// already moved by then; the refusal concerns the pipe alone, and both of its ends must be as
// before.
TEST(StraightTakeOver, RefusedMoveAnswersZeroAndLeavesThePipe)
{
    TakeOverSetting s;
    connectedObjectModifyFlags flags;
    flags.position = 1;
    std::wstring message;
    EXPECT_EQ(s.takeOver(AcGePoint3d(5, 0, 0), flags, message), 0);
    EXPECT_TRUE(s.end().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(s.start().isEqualTo(AcGePoint3d(0, 0, 0)));
}

// Three steps on one setting, each starting from the position the last one left. They show what
// the follow mode in flags.position decides when the neighbour leaves the axis.
TEST(StraightTakeOver, OffTheAxisThePipeIsTranslated)
{
    TakeOverSetting s;
    connectedObjectModifyFlags flags;
    std::wstring message;
    flags.position = 1;
    // Mode 1: the port moved by 300 in Y, so the whole pipe is shifted by that amount and keeps
    // its length and direction.
    EXPECT_EQ(s.takeOver(AcGePoint3d(1000, 300, 0), flags, message), 1);
    EXPECT_TRUE(s.start().isEqualTo(AcGePoint3d(0, 300, 0)));
    // Mode 2 refuses a shift off the axis. The pipe stays at y = 300, from where the next step
    // goes on.
    flags.position = 2;
    EXPECT_EQ(s.takeOver(AcGePoint3d(1000, 600, 0), flags, message), 0);
    // Follow mode 0 puts the joined end on the neighbour port's axis line.
    flags.position = 0;
    // The neighbour's axis is the line y = 900 along X. The joined end at (1000, 300, 0) goes to
    // the nearest point of that line, so the port's own x of 1200 plays no part.
    EXPECT_EQ(s.takeOver(AcGePoint3d(1200, 900, 0), flags, message), 1);
    EXPECT_TRUE(s.end().isEqualTo(AcGePoint3d(1000, 900, 0)));
}

// The neighbour asks for a DN that has no row in the pipe table. The take-over then answers 0 and
// names the missing DN in a message meant for the user.
TEST(StraightTakeOver, MissingDimensionIsReported)
{
    TakeOverSetting s;
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    {
        // The block ends the write access before takeOver opens the same neighbour again.
        Held<nvkDbConnectedObject> neighbour(s.neighbourId, AcDb::kForWrite);
        neighbour->getAnschluss(0)->data().setDn(4839);
    }
    std::wstring message;
    // The port is put where it already stood, so that the dimension is the only thing to take
    // over.
    EXPECT_EQ(s.takeOver(AcGePoint3d(1000, 0, 0), flags, message), 0);
    EXPECT_EQ(message, L"Keine Rohrleitung mit passender Dimension (DN 4839) vorhanden.");
}

// The reference type is numbered as seen from each part's own port axes, so the neighbour's number
// cannot simply be copied. It is turned into the type that names the same edge in the pipe's axes.
TEST(StraightTakeOver, ReferenceEdgeAndInsulationOfTheNeighbour)
{
    TakeOverSetting s;
    AcDbObjectId isoRec;
    {
        auto* record = new nvkIsoDictRec();
        record->setName(L"MW");
        s.d.drawing.db()->addAcDbObject(isoRec, record);
        record->close();
        Held<nvkDbConnectedObject> held(s.neighbourId, AcDb::kForWrite);
        ASSERT_TRUE(held);
        // The cast holds because the setting created this object as a BaseTestPart; the test
        // setters are not reachable through the base class pointer.
        auto* neighbour = static_cast<BaseTestPart*>(held.object);
        neighbour->setBezugType(0);
        neighbour->setIsoDictRecId(isoRec);
        neighbour->setIsoDescription(L"MW 30");
        neighbour->setTestIso(30.0);
    }
    connectedObjectModifyFlags flags;
    flags.bezug = 1;
    flags.isostaerke = 1;
    flags.isoDictRec = 1;
    std::wstring message;
    ASSERT_EQ(s.takeOver(AcGePoint3d(1000, 0, 0), flags, message), 1) << std::string(message.begin(), message.end());
    Held<nvkDbRohr> pipe(s.pipeId, AcDb::kForRead);
    // The test part's port 0 has X = +Y and Y = -Z: its type 0 (top left) is the point at
    // (0, -r, -r), which seen from this pipe's end (X = +Y, Y = +Z) is bottom left, type 2.
    EXPECT_EQ(pipe->getBezugTypeAt(1), 2);
    // 27 + 30 = 57 towards -Y and -Z. The offset already contains the insulation taken over in the
    // same call.
    EXPECT_TRUE(pipe->bezugOffsetAt(1).isEqualTo(AcGeVector3d(0, -57, -57))) << "radius plus insulation";
    EXPECT_EQ(pipe->isostaerke(), 30.0);
    EXPECT_EQ(pipe->getIsoDictRecId(), isoRec);
    EXPECT_EQ(pipe->getIsoDescription(), L"MW 30");
}

// Two joined cut-outs split the pipe of 3000 into three stretches of 1000. They are appended out
// of order, and a free one sits at 500, so the result shows both the sorting along the axis and
// that free cut-outs are passed over.
TEST(StraightObject, InstallationPlanDimensionsThroughConnectedCutOuts)
{
    StraightDrawing d;
    auto* pipe = new nvkDbRohr();
    pipe->setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(3000, 0, 0), AcGeVector3d::kZAxis);
    int first = 0, second = 0, free = 0;
    pipe->appendAusschnitt(makeCutOut(AcGePoint3d(2000, 0, 0)), first);
    pipe->appendAusschnitt(makeCutOut(AcGePoint3d(1000, 0, 0)), second);
    pipe->appendAusschnitt(makeCutOut(AcGePoint3d(500, 0, 0)), free);
    const AcDbObjectId pipeId = addToModelSpace(d.drawing.db(), pipe);
    // Only these two get a branch. If the free cut-out at 500 counted, the first stretch would
    // fall into 500 and 500 and there would be four dimensions.
    for (int cut : {first, second}) {
        const double x = cut == first ? 2000 : 1000;
        const AcDbObjectId branch =
            addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(x, 0, 0), AcGePoint3d(x, 500, 0)));
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(branch, 0, pipeId, cut), Acad::eOk);
    }
    Held<nvkDbRohr> open(pipeId, AcDb::kForRead);
    std::vector<CNvkAlignedDim*> dims;
    // The first direction runs almost along the pipe, where its length could not be shown
    // properly, so no dimensions are given.
    EXPECT_FALSE(open->getInstallationPlanDimensions(dims, {}, AcGeVector3d(1, 0, 0.1).normal(), AcGeVector3d(0, 1, 0), 0));
    ASSERT_TRUE(open->getInstallationPlanDimensions(dims, {}, AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0), 0));
    ASSERT_EQ(dims.size(), 3u);
    EXPECT_EQ(dims[0]->text(), L"1000");
    EXPECT_EQ(dims[1]->text(), L"1000");
    EXPECT_EQ(dims[2]->text(), L"1000");
    // The dimensions belong to the caller. They are deleted before the vector is cleared for the
    // next call.
    for (CNvkAlignedDim* dim : dims) delete dim;
    // The axis points are the ends: nothing in axis mode.
    dims.clear();
    EXPECT_FALSE(open->getInstallationPlanDimensions(dims, {}, AcGeVector3d(0, 0, 1), AcGeVector3d(0, -1, 0), 1));
    CNvkAlignedDim* length = nullptr;
    ASSERT_TRUE(open->getLengthDimension(length, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0), true));
    EXPECT_EQ(length->text(), L"3000");
    delete length;
    CNvkAlignedDim* axis = nullptr;
    EXPECT_FALSE(open->getAxisLengthDimension(axis, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0), true));
    // When the answer is false the pointer stays null, so the caller has nothing to delete.
    EXPECT_EQ(axis, nullptr);
}

// Three parts in a row are joined but just the first two are copied. The join between the copies
// must lead to the copies, and the end whose partner was not copied must be free instead of still
// naming the original neighbour.
TEST(StraightObject, CopiesJoinCopiesAndAreFreeWherePartnersStayed)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4840;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.end = AcGePoint3d(1000, 0, 0);
    const AcDbObjectId first = addToModelSpace(d.drawing.db(), makePipe(spec));
    spec.start = AcGePoint3d(1000, 0, 0);
    spec.end = AcGePoint3d(2000, 0, 0);
    const AcDbObjectId second = addToModelSpace(d.drawing.db(), makePipe(spec));
    const AcDbObjectId stays =
        addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(2000, 0, 0), AcGePoint3d(3000, 0, 0), 4840, 54));
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(first, 1, second, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(second, 1, stays, 0), Acad::eOk);
    AcDbObjectIdArray ids;
    // Both ids go into one clone call. The shared mapping is what allows a partner id to be
    // translated to that of its copy.
    ids.append(first).append(second);
    AcDbIdMapping idMap;
    ASSERT_EQ(d.drawing.db()->deepCloneObjects(ids, d.drawing.db()->modelSpaceId(), idMap), Acad::eOk);
    AcDbIdPair a(first, AcDbObjectId::kNull, false), b(second, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(a));
    ASSERT_TRUE(idMap.compute(b));
    Held<nvkDbRohr> copyA(a.value(), AcDb::kForRead);
    Held<nvkDbRohr> copyB(b.value(), AcDb::kForRead);
    ASSERT_TRUE(copyA);
    ASSERT_TRUE(copyB);
    EXPECT_EQ(copyA->getAnschluss(1)->getConBauteilId(), b.value());
    EXPECT_EQ(copyB->getAnschluss(0)->getConBauteilId(), a.value());
    // Its original is joined to the part that stayed. Keeping that id would give the part's port a
    // second pipe claiming it.
    EXPECT_TRUE(copyB->getAnschluss(1)->isFree());
    EXPECT_EQ(copyB->dn(), 4840.0);
    EXPECT_TRUE(copyB->endPoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
}

// The pipe loses its row and its port gets a wrong diameter; the audit has to repair both. It must
// first find the row again from what else the pipe holds, then take the data from it.
TEST(StraightObject, AuditRecoveryTakesTheRowDataAgain)
{
    StraightDrawing d;
    AcDbObjectId row;
    {
        Held<nvkPartsDataDict> table(d.pipeTable, AcDb::kForRead);
        // The test uses a row the table already has instead of adding one, so it has to stop if
        // there is none.
        ASSERT_GT(table->numRecords(), 0);
        row = table->recordIdAt(0);
    }
    double diameter = 0.0;
    {
        Held<nvkDbRohrDataDictRecord> open(row, AcDb::kForRead);
        // The expected diameter is read from the row itself, so the test does not depend on which
        // row happens to come first.
        diameter = open->durchmesser;
    }
    StraightPipeSpec spec;
    spec.row = row;
    std::unique_ptr<nvkDbRohr> source(makePipe(spec));
    DwgMemoryFiler filer(AcDb::kFileFiler, d.drawing.db());
    ASSERT_EQ(source->dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbRohr pipe;
    ASSERT_EQ(pipe.dwgInFields(&filer), Acad::eOk);
    // The row is lost and the ports carry stale data.
    pipe.setPartRecId(AcDbObjectId());
    pipe.getAnschluss(0)->data().setDurchmesser(1.0);
    // The audit is run in its fixing mode, as the checks that follow expect a repaired pipe and
    // not just a report.
    AcDbAuditInfo info(true);
    EXPECT_EQ(pipe.audit(&info), Acad::eFixedAllErrors);
    EXPECT_EQ(pipe.getPartRecId(), row);
    EXPECT_EQ(pipe.durchmesser(), diameter);
    // The radius is derived from the diameter. Had the stale value of 1 stayed in the port, it
    // would come out as 0.5.
    EXPECT_EQ(pipe.radius(), diameter * 0.5);
}
