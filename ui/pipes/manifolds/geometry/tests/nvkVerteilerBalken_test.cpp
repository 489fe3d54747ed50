// The manifold beam: the chamber solids of sinus beams, the cross-section check and its
// verdict, and the beam block of scale-block and pipe beams.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcGeScale3d.h"
#include "BlockDefEinfuegen.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbNetComponent.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "FrameworkHelpers.h"
#include "nvkGewerkeManager.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerDienste.h"
#include "nvkVerteilerStutzen.h"

namespace {

// The shares go in as fractions of 1 and come out as percentages with one decimal. The limit
// includes 0.9 itself: 0.9 passes, while 0.899 fails the whole beam although the other nozzle has
// 1.0. A beam without nozzles has nothing below the limit and passes.
TEST(BeamCheckVerdict, NinetyPercentPassesAndLessFails)
{
    struct Case {
        const char* name;
        std::vector<double> fractions;
        int usable;
        std::wstring lines;
    } cases[] = {
        {"exactly 90 %", {1.0, 0.9}, 1,
         L"\nStutzen Nr 1: Querschnitt im Balken: 100.0%\nStutzen Nr 2: Querschnitt im Balken: 90.0%"},
        {"89.9 % fails the beam", {1.0, 0.899}, 0,
         L"\nStutzen Nr 1: Querschnitt im Balken: 100.0%\nStutzen Nr 2: Querschnitt im Balken: 89.9%"},
        {"no nozzles", {}, 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The report starts with old text so that the comparison at the end also shows that the
        // function replaces the string instead of appending to it.
        std::wstring report = L"alt";
        EXPECT_EQ(reportBalkenQuerschnitt(c.fractions, report), c.usable);
        const std::wstring header = c.usable
                                        ? L"Der Balken kann verwendet werden. Hier die Ergebnisse der Prüfung:\n\n"
                                        : L"Der Balken kann N I C H T verwendet werden!!! Hier die Ergebnisse der "
                                          L"Prüfung:\n\n";
        // The whole text is compared. Each nozzle line begins with its own line break, so a beam
        // without nozzles gives exactly the header with its two trailing breaks.
        EXPECT_EQ(report, header + c.lines);
    }
}

// The fixture holds one beam type and one set-up that refers to it by plain pointer. A test first
// calls useType, then sets nozzles and end distances, then builds or checks. With no nozzle or a
// single one, the beam's length is the left plus the right distance, so 500 and 500 give 1000.
class BeamTest : public ManifoldTest {
protected:
    // Makes a new type and hands its pointer to the set-up, which has to happen on every call
    // because the previous type is let go here. Nozzles and end distances are left alone: a test
    // that calls this twice keeps the length it set before. The sizes put the beam between y -60
    // and 60 and, on consoles of 300, between z 300 and 500.
    void useType(const std::wstring& word, int kind)
    {
        type = makeType(word, kind);
        type->constructionWord = word;
        type->nozzlePitch = 100;
        type->width = 120;
        type->height = 200;
        type->startDistance = 40;
        type->largestNozzle = 50;
        setUp.getBalken()->setTyp(type.get());
        setUp.getBalken()->consoleHeight = 300;
    }
    // Gives -1 for an entity that is not a solid or whose volume cannot be computed, so that a
    // failed body is not mistaken for an empty one.
    static double volume(AcDbEntity* entity)
    {
        double v = 0;
        auto* solid = AcDb3dSolid::cast(entity);
        return solid && solid->getVolume(v) == Acad::eOk ? v : -1;
    }
    // The share of nozzle 1 the report gives.
    static double share(const std::wstring& report)
    {
        // Finds the first match, hence nozzle 1. The label is 23 characters long including its
        // last blank, so the number starts at that offset, and wcstod stops at the percent sign. A
        // report without the label gives -1.
        const std::size_t at = report.find(L"Querschnitt im Balken: ");
        return at == std::wstring::npos ? -1 : std::wcstod(report.c_str() + at + 23, nullptr);
    }
    // Declared without nozzles. Tests that need one call ensureSize before they ask for it with
    // getStutzen.
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
};

TEST_F(BeamTest, UniformChambersFillTheBeamUpToItsLength)
{
    // Both sinus shapes have to meet the same outer box and the same total volume, whatever line
    // the partition between the chambers takes.
    for (const auto& [word, kind] : {std::pair<std::wstring, int>{L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus},
                                     {L"KV_SINUS_BOGEN", nvkVerteilerBalkenDaten::kSinusBogen}}) {
        SCOPED_TRACE(std::string(word.begin(), word.end()));
        useType(word, kind);
        setUp.setAbstandLinks(500);
        setUp.setAbstandRechts(500);
        AcDbEntity* upper = nullptr;
        AcDbEntity* lower = nullptr;
        ASSERT_TRUE(buildKammerKoerper(setUp, 1, upper, lower));
        // The solids are handed over to the caller and are in no drawing, so the test has to
        // delete them. Taking them over right after the build covers the early exits of the ASSERT
        // lines below.
        std::unique_ptr<AcDbEntity> a(upper), b(lower);
        // The two chambers together make the full box, 1000 x 120 x 200 = 24,000,000. The
        // tolerance of one thousandth, here 24,000, leaves room for the approximated curve, but
        // not for a missing piece or a larger overlap.
        EXPECT_NEAR(volume(upper) + volume(lower), 1000.0 * 120 * 200, 1000.0 * 120 * 200 * 1e-3);
        // Colour 5 is blue and colour 1 is red, the same pair the pipe beam takes for heating
        // return and heating flow.
        EXPECT_EQ(upper->colorIndex(), 5);
        EXPECT_EQ(lower->colorIndex(), 1);
        AcDbExtents extents;
        ASSERT_EQ(upper->getGeomExtents(extents), Acad::eOk);
        EXPECT_NEAR(extents.maxPoint().x, 1000, 1e-6) << "cut at the beam's length";
        // Upper and lower are meant in plan: the upper chamber reaches the side at y = +60 and the
        // lower one the side at y = -60. Both stand on the console height, and the top is 300 +
        // 200 = 500.
        EXPECT_NEAR(extents.maxPoint().y, 60, 1e-6);
        EXPECT_NEAR(extents.maxPoint().z, 500, 1e-6) << "from the console height up";
        ASSERT_EQ(lower->getGeomExtents(extents), Acad::eOk);
        EXPECT_NEAR(extents.minPoint().y, -60, 1e-6);
        EXPECT_NEAR(extents.minPoint().z, 300, 1e-6);
    }
}

// The same nozzle is measured twice against the same partition, first as flow and then as return.
// What lies outside one chamber lies inside the other, so the two shares have to add up to the
// whole.
TEST_F(BeamTest, FlowAndReturnSharesOfANozzleMakeTheWhole)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.ensureSize(1, 0);
    setUp.getStutzen(0, false)->dn = 50;
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    std::wstring report;
    // The last argument 1 asks for the uniform partition, which does not adapt to the nozzles.
    // With 0 the partition is fitted to them, as in the one-nozzle test below, and the split would
    // move with the return flag.
    checkBalkenQuerschnitt(setUp, report, 1);
    const double flow = share(report);
    setUp.getStutzen(0, false)->returnFlag = 1;
    const int usable = checkBalkenQuerschnitt(setUp, report, 1);
    const double back = share(report);
    // The shares are read back from text with one decimal, so each may be off by 0.05. The
    // tolerance of 0.2 covers both roundings and a little of the curve's approximation.
    EXPECT_NEAR(flow + back, 100.0, 0.2) << std::string(report.begin(), report.end());
    // The verdict must agree with the share in the same report. It is not fixed to pass or fail,
    // because that depends on how the partition cuts this nozzle.
    EXPECT_EQ(usable, back >= 90.0 ? 1 : 0);
}

// With one nozzle the fitted partition is a single straight piece along the whole beam: the
// chambers still fill the beam, and the nozzle opens into its own chamber.
TEST_F(BeamTest, AOneNozzleSinusBeamHasWholeChambers)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.ensureSize(1, 0);
    setUp.getStutzen(0, false)->dn = 25;
    setUp.setAbstandLinks(300);
    setUp.setAbstandRechts(300);
    // Changing the flag moves the nozzle to the other chamber, and the larger part of the width
    // has to move with it: 70 of 120 for the lower chamber with flag 0, 70 for the upper one with
    // flag 1.
    for (int returnFlag : {0, 1}) {
        SCOPED_TRACE(returnFlag);
        setUp.getStutzen(0, false)->returnFlag = returnFlag;
        AcDbEntity* upper = nullptr;
        AcDbEntity* lower = nullptr;
        ASSERT_TRUE(buildKammerKoerper(setUp, 0, upper, lower));
        std::unique_ptr<AcDbEntity> a(upper), b(lower);
        // Amplitude 10 to the far side of the nozzle's chamber: the partition at 60 +/- 10.
        const double partition = returnFlag ? 50 : 70;
        // The partition is measured from the lower side of the beam. With flag 0 the lower chamber
        // is 600 x 70 x 200 = 8,400,000 and the upper one 600 x 50 x 200 = 6,000,000. A straight
        // partition needs no approximation, so the tolerance is 1 instead of a thousandth of the
        // volume.
        EXPECT_NEAR(volume(lower), 600.0 * partition * 200, 1.0);
        EXPECT_NEAR(volume(upper), 600.0 * (120 - partition) * 200, 1.0);
        std::wstring report;
        EXPECT_EQ(checkBalkenQuerschnitt(setUp, report, 0), 1) << std::string(report.begin(), report.end());
    }
}

// Tells apart two results that both list no nozzles: a sinus beam with nothing to check returns 1
// with the bare header, and a beam without chambers returns 0 with the error text.
TEST_F(BeamTest, ASinusBeamWithoutNozzlesPassesAndOtherBeamsCannotBeChecked)
{
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    std::wstring report;
    EXPECT_EQ(checkBalkenQuerschnitt(setUp, report, 1), 1);
    EXPECT_EQ(report, L"Der Balken kann verwendet werden. Hier die Ergebnisse der Prüfung:\n\n");
    useType(L"EV_SCALEBLOCK", nvkVerteilerBalkenDaten::kScaleBlock);
    // The report still holds the text of the passed check above, so this also shows that the
    // failure path overwrites it.
    EXPECT_EQ(checkBalkenQuerschnitt(setUp, report, 1), 0);
    EXPECT_EQ(report, kBalkenFehlerText);
}

// Counts all block definitions of the drawing, including the standing ones such as model space, so
// only the difference between two calls means something. The table has to be closed again, or a
// later build could not open it for writing.
int blockCount(AcDbDatabase* db)
{
    AcDbBlockTable* blocks = nullptr;
    if (db->getBlockTable(blocks, AcDb::kForRead) != Acad::eOk) return -1;
    const int count = static_cast<int>(blocks->recordIds().size());
    blocks->close();
    return count;
}

// Counts what lies directly in the block; an inserted block counts as one entity. A block that
// cannot be opened, a null id included, gives -1.
int entityCount(AcDbObjectId blockId)
{
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    return block.openStatus() == Acad::eOk ? static_cast<int>(block->entityIds().size()) : -1;
}

// The type names a drawing that is not written anywhere in this test. The build must give a null
// id and also leave the number of definitions as it was, because an abandoned block would stay in
// the user's drawing.
TEST_F(BeamTest, AScaleBlockWithoutItsDrawingLeavesNoBlockDefinition)
{
    ConstructionDrawing drawing;
    useType(L"EV_SCALEBLOCK", nvkVerteilerBalkenDaten::kScaleBlock);
    type->blockDrawing = scratch("fehlt.dwg").wstring();
    const int before = blockCount(drawing.db());
    EXPECT_TRUE(buildBalkenBlock(setUp, 1).isNull());
    EXPECT_EQ(blockCount(drawing.db()), before);
}

// The scale block is the type's drawing stretched to the beam's length, width and height: a
// beam without one of them would be a block flattened to nothing.
TEST_F(BeamTest, AScaleBlockOfNoLengthWidthOrHeightIsNotBuilt)
{
    ConstructionDrawing drawing;
    const std::filesystem::path file = scratch("ev.dwg");
    {
        // The type's drawing is made in a database of its own, and the inner scope ends that
        // database before the beam is built from the saved file.
        AcDbDatabase unit;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, unit.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        // The line is the diagonal of a unit cube. Scaling a drawing of size 1 by length, width
        // and height gives a beam of exactly these sizes, which is why the scale factors can be
        // compared with them directly below.
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1));
        // The database is named explicitly, so the line takes its layer and other defaults from
        // the database it is going into and not from the current one.
        line->setDatabaseDefaults(&unit);
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        // Once appended, the line belongs to the database and is closed, not deleted. Line and
        // model space have to be closed before the drawing is saved.
        line->close();
        space->close();
        ASSERT_EQ(unit.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    useType(L"EV_SCALEBLOCK", nvkVerteilerBalkenDaten::kScaleBlock);
    type->blockDrawing = file.wstring();
    struct Case {
        double length, width, height;
        bool built;
    } cases[] = {{1000, 120, 200, true}, {0, 120, 200, false}, {1000, 0, 200, false}, {1000, 120, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " x " << c.width << " x " << c.height);
        // A fresh set-up per case, in which the left distance alone carries the length. The type
        // is shared and is changed after setTyp; the build sees the new width and height because
        // the set-up points to the type.
        nvkVerteilerAufbau beam;
        beam.getBalken()->setTyp(type.get());
        beam.setAbstandLinks(c.length);
        type->width = c.width;
        type->height = c.height;
        const AcDbObjectId built = buildBalkenBlock(beam, 1);
        EXPECT_EQ(!built.isNull(), c.built);
        if (built.isNull()) continue;
        AcDbObjectPointer<AcDbBlockTableRecord> block(built, AcDb::kForRead);
        // The beam block holds one reference to the type's drawing instead of copies of its
        // contents. For the first case its scale is 1000, 120, 200.
        ASSERT_EQ(block->entityIds().size(), 1u);
        AcDbObjectPointer<AcDbBlockReference> reference(block->entityIds().front(), AcDb::kForRead);
        ASSERT_EQ(reference.openStatus(), Acad::eOk);
        EXPECT_TRUE(reference->scaleFactors().isEqualTo(AcGeScale3d(c.length, c.width, c.height)));
    }
}

TEST_F(BeamTest, SinusAndPipeBeamBlocks)
{
    ConstructionDrawing drawing;
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    const AcDbObjectId sinus = buildBalkenBlock(setUp, 1);
    ASSERT_FALSE(sinus.isNull());
    // These are the two chamber solids. The consoles are not part of this block although the
    // console height is 300; zeichneKonsolen draws them into a block it is given.
    EXPECT_EQ(entityCount(sinus), 2);
    {
        AcDbObjectPointer<AcDbBlockTableRecord> block(sinus, AcDb::kForRead);
        EXPECT_TRUE(block->isAnonymous());
    }

    // A pipe beam takes its parts from a parts set in the drawing. Both rows are entered under 80,
    // the nominal size the type gets below, and both have the outer diameter 88.9 that is also the
    // beam's height.
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    const AcDbObjectId pipes = set.addTable(new nvkDbRohrDataDict(), L"RV_ROHR", 1, 1, 1, 40, 1);
    auto* pipe = new nvkDbRohrDataDictRecord();
    pipe->durchmesser = 88.9;
    pipe->wandstaerke = 3.2;
    BuiltPartsSet::addRow(pipes, pipe, 80);
    const AcDbObjectId caps = set.addTable(new nvkDbEndbauteilDataDict(), L"RV_BODEN", 1, 1, 1, 40, 1);
    auto* cap = new nvkDbEndbauteilDataDictRecord();
    cap->durchmesser = 88.9;
    cap->wandstaerke = 3.2;
    cap->laenge = 40;
    BuiltPartsSet::addRow(caps, cap, 80);
    useType(L"RV_SET", nvkVerteilerBalkenDaten::kTubular);
    type->partsSet = L"RV_STAHL";
    // The order counts: the first dictionary is the table of pipes, the second the table of end
    // caps.
    type->dictionaries[0] = L"RV_ROHR";
    type->dictionaries[1] = L"RV_BODEN";
    type->nominalSize = 80;
    type->height = 88.9;
    // The end distances of the sinus beam still apply, so the beam is 1000 long: two caps of 40
    // and a pipe of 920.
    const AcDbObjectId tubular = buildBalkenBlock(setUp, 1);
    ASSERT_FALSE(tubular.isNull());
    EXPECT_EQ(entityCount(tubular), 3) << "two end caps and the pipe";

    // The parts take the colour of the first nozzle's medium, ByBlock without a known one.
    struct Colour {
        const char* name;
        int nozzles;
        const wchar_t* medium;
        int colour;
    } colours[] = {
        {"no nozzle", 0, L"", 0},
        {"a medium the drawing does not know", 1, L"XX", 0},
        {"heating return", 1, L"HRL", 5},
        {"heating flow", 2, L"HVL", 1},
    };
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau beam;
        beam.getBalken()->setTyp(type.get());
        beam.ensureSize(c.nozzles, 0);
        beam.setAbstandLinks(200);  // room for both end caps
        // Only nozzle 1 gets a medium. In the case with two nozzles the second one stays without,
        // and the parts still take the colour of the first. Without the condition the case with no
        // nozzle would ask for one that does not exist.
        if (c.nozzles > 0) beam.getStutzen(0, false)->medium = c.medium;
        const AcDbObjectId built = buildBalkenBlock(beam, 1);
        ASSERT_FALSE(built.isNull());
        AcDbObjectPointer<AcDbBlockTableRecord> block(built, AcDb::kForRead);
        ASSERT_EQ(block->entityIds().size(), 3u);
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbEntity> part(id, AcDb::kForRead);
            // Caps and pipe are compared alike, so the beam has one colour throughout. Colour 0 is
            // ByBlock: the parts then show the colour of the inserted block.
            EXPECT_EQ(part->colorIndex(), c.colour);
        }
    }

    // A cap table that does not exist stops the build, unlike an existing table with an unusable
    // row, which gives a beam without caps. The count is taken anew because the builds above have
    // added definitions.
    type->dictionaries[1] = L"FEHLT";
    const int before = blockCount(drawing.db());
    EXPECT_TRUE(buildBalkenBlock(setUp, 1).isNull());
    EXPECT_EQ(blockCount(drawing.db()), before);
}

}  // namespace

namespace {

// A pipe beam is its two end caps and the pipe between them: a beam shorter than the two caps
// has no room for them (the caps would overlap and the pipe run backwards), and a beam just as
// long as both caps needs no pipe.
TEST_F(BeamTest, APipeBeamShorterThanItsTwoEndCapsIsNotBuilt)
{
    ConstructionDrawing drawing;
    BuiltPartsSet set(drawing.db(), L"RV_STAHL");
    const AcDbObjectId pipes = set.addTable(new nvkDbRohrDataDict(), L"RV_ROHR", 1, 1, 1, 40, 1);
    auto* pipe = new nvkDbRohrDataDictRecord();
    pipe->durchmesser = 88.9;
    pipe->wandstaerke = 3.2;
    BuiltPartsSet::addRow(pipes, pipe, 80);
    const AcDbObjectId caps = set.addTable(new nvkDbEndbauteilDataDict(), L"RV_BODEN", 1, 1, 1, 40, 1);
    auto* cap = new nvkDbEndbauteilDataDictRecord();
    cap->durchmesser = 88.9;
    cap->wandstaerke = 3.2;
    cap->laenge = 40;
    BuiltPartsSet::addRow(caps, cap, 80);
    useType(L"RV_SET", nvkVerteilerBalkenDaten::kTubular);
    type->partsSet = L"RV_STAHL";
    type->dictionaries[0] = L"RV_ROHR";
    type->dictionaries[1] = L"RV_BODEN";
    type->nominalSize = 80;
    type->height = 88.9;
    // The two caps take 40 + 40 = 80. A total of 79.9 gives no beam, exactly 80 gives the caps
    // alone, and 100 gives the caps with a pipe of 20 between them.
    struct Case {
        double left, right;
        int parts;  // -1: no beam
    } cases[] = {{0, 0, -1}, {30, 0, -1}, {39.9, 40, -1}, {40, 40, 2}, {40, 60, 3}, {500, 500, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left + c.right);
        nvkVerteilerAufbau beam;
        beam.getBalken()->setTyp(type.get());
        beam.getBalken()->consoleHeight = 300;
        beam.setAbstandLinks(c.left);
        beam.setAbstandRechts(c.right);
        // Counted anew for each case, since the beams built in earlier rounds stay in the drawing.
        const int before = blockCount(drawing.db());
        const AcDbObjectId built = buildBalkenBlock(beam, 1);
        if (c.parts < 0) {
            EXPECT_TRUE(built.isNull());
            EXPECT_EQ(blockCount(drawing.db()), before) << "no stray block definition";
            continue;
        }
        ASSERT_FALSE(built.isNull());
        AcDbObjectPointer<AcDbBlockTableRecord> block(built, AcDb::kForRead);
        ASSERT_EQ(static_cast<int>(block->entityIds().size()), c.parts);
        for (const AcDbObjectId& id : block->entityIds()) {
            // Caps and pipes are both opened through their common base class, which gives access
            // to the connections; the cast further down picks out the pipe.
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            // Every part lies on the beam's axis between its ends, facing outwards at the ends.
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                const AcGePoint3d at = part->getAnschluss(i)->getPosition();
                // The beam starts at x = 0 and runs along +x. The small tolerance is for rounding,
                // as a cap's end may lie exactly on the limit.
                EXPECT_GE(at.x, -1e-9);
                EXPECT_LE(at.x, c.left + c.right + 1e-9);
            }
            if (nvkDbRohr::cast(part.object())) {
                // Connection 0 faces back to the start of the beam, so connection 1 must have the
                // larger x. The signed difference below is therefore the pipe's length and would
                // be negative for a pipe running backwards. For 500 + 500 it is 1000 - 80 = 920.
                EXPECT_TRUE(part->getAnschluss(0)->getNormal().isCodirectionalTo(-AcGeVector3d::kXAxis));
                EXPECT_NEAR(part->getAnschluss(1)->getPosition().x - part->getAnschluss(0)->getPosition().x,
                            c.left + c.right - 80, 1e-9);
            }
        }
    }
}

// An end-cap row of a damaged or foreign parts set may hold any length or diameter: such a row
// counts as none (the beam is its pipe alone, end to end) rather than reaching the pipe's ends.
TEST_F(BeamTest, AnEndCapRowWithAnImpossibleSizeCountsAsNoCap)
{
    ConstructionDrawing drawing;
    // The largest finite double. A test for infinity or not-a-number lets it through, and so does
    // a test for a positive value; it takes an upper limit to reject it. The same holds for the
    // 1e300 rows.
    const double unset = 1.7976931348623157e308;
    struct Case {
        const char* name;
        double length, diameter;
        int parts;
    } cases[] = {{"sound", 40, 88.9, 3},
                 {"length not a number", std::nan(""), 88.9, 1},
                 {"negative length", -40, 88.9, 1},
                 {"infinite length", HUGE_VAL, 88.9, 1},
                 {"length unset", unset, 88.9, 1},
                 {"length beyond any cap", 1e300, 88.9, 1},
                 {"diameter not a number", 40, std::nan(""), 1},
                 {"no diameter", 40, 0, 1},
                 {"diameter beyond any cap", 40, 1e300, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the sets are in the same drawing, so each case gets a name of its own. Under a
        // shared name a case could find the row of an earlier one.
        const std::wstring name = L"RV_WIRR_" + std::to_wstring(n++);
        BuiltPartsSet set(drawing.db(), name);
        const AcDbObjectId pipes = set.addTable(new nvkDbRohrDataDict(), L"RV_ROHR", 1, 1, 1, 40, 1);
        auto* pipe = new nvkDbRohrDataDictRecord();
        pipe->durchmesser = 88.9;
        pipe->wandstaerke = 3.2;
        BuiltPartsSet::addRow(pipes, pipe, 80);
        const AcDbObjectId caps = set.addTable(new nvkDbEndbauteilDataDict(), L"RV_BODEN", 1, 1, 1, 40, 1);
        auto* cap = new nvkDbEndbauteilDataDictRecord();
        cap->durchmesser = c.diameter;
        cap->wandstaerke = 3.2;
        cap->laenge = c.length;
        BuiltPartsSet::addRow(caps, cap, 80);
        useType(L"RV_SET_2", nvkVerteilerBalkenDaten::kTubular);
        type->partsSet = name;
        type->dictionaries[0] = L"RV_ROHR";
        type->dictionaries[1] = L"RV_BODEN";
        type->nominalSize = 80;
        type->height = 88.9;
        nvkVerteilerAufbau beam;
        beam.getBalken()->setTyp(type.get());
        beam.getBalken()->consoleHeight = 300;
        beam.setAbstandLinks(300);
        beam.setAbstandRechts(200);
        const AcDbObjectId built = buildBalkenBlock(beam, 1);
        // A failed case is recorded and skipped, so that the remaining rows are still tried.
        EXPECT_FALSE(built.isNull());
        if (built.isNull()) continue;
        AcDbObjectPointer<AcDbBlockTableRecord> block(built, AcDb::kForRead);
        EXPECT_EQ(static_cast<int>(block->entityIds().size()), c.parts);
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            EXPECT_EQ(part.openStatus(), Acad::eOk);
            // The open status is asked again in the loop because the EXPECT before it does not end
            // the test, and a part that failed to open must not be used.
            for (int i = 0; part.openStatus() == Acad::eOk && i < part->anschlussAnzahl(false); ++i) {
                const AcGePoint3d at = part->getAnschluss(i)->getPosition();
                EXPECT_GE(at.x, -1e-9);
                EXPECT_LE(at.x, 500 + 1e-9);
            }
            // The beam is 300 + 200 = 500 long. With the sound row the pipe has 420 between the
            // caps; with a rejected row it takes the full 500.
            if (part.openStatus() == Acad::eOk && nvkDbRohr::cast(part.object()))
                EXPECT_NEAR(part->getAnschluss(1)->getPosition().x - part->getAnschluss(0)->getPosition().x,
                            c.parts == 3 ? 500 - 80 : 500, 1e-9);
        }
    }
}

// Each console is a foot 0.05 w high and a post from there up to the beam. A beam standing
// lower than a foot leaves no room for a post: the post is left out rather than drawn turned
// upside down (or flat at exactly the foot's height).
TEST_F(BeamTest, ConsolesAreAFootAndAPostUpToTheBeam)
{
    ConstructionDrawing drawing;
    useType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    setUp.setAbstandLinks(500);
    setUp.setAbstandRechts(500);
    // For the width of 120 the foot is 0.05 x 120 = 6 high, and the post takes the rest of the
    // console height: 300 gives 294 and 6.5 gives 0.5. At 6 nothing is left, and at 0 the post
    // would be -6, so neither case has posts.
    struct Case {
        double consoleHeight;
        std::vector<double> postHeights;
    } cases[] = {{300, {294, 294}}, {6, {}}, {0, {}}, {6.5, {0.5, 0.5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.consoleHeight);
        setUp.getBalken()->consoleHeight = c.consoleHeight;
        // An anonymous block for each case, so the feet and posts counted below come from one call
        // of zeichneKonsolen.
        const AcDbObjectId blockId = BlockDefEinfuegen(L"*U", drawing.db());
        {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
            ASSERT_EQ(block.openStatus(), Acad::eOk);
            // Leaving out the posts is no failure: the result is 1 in these cases too. The block
            // is open for writing inside this scope alone and has to be closed before it is opened
            // for reading below.
            EXPECT_EQ(zeichneKonsolen(*block.object(), setUp), 1);
        }
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        std::vector<double> feet, posts;
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
            ASSERT_EQ(reference.openStatus(), Acad::eOk);
            const AcGeScale3d scale = reference->scaleFactors();
            // The height tells the two apart: a foot stands on z = 0 and a post starts on top of
            // it at z = 6. Across the beam's width of 120 the scales are 108 = 0.9 x 120 for the
            // foot and 48 = 0.4 x 120 for the post.
            if (reference->position().z == 0) {
                EXPECT_DOUBLE_EQ(scale.sx, 108);
                EXPECT_DOUBLE_EQ(scale.sz, 6);
                feet.push_back(reference->position().x);
            } else {
                EXPECT_DOUBLE_EQ(reference->position().z, 6);
                EXPECT_DOUBLE_EQ(scale.sx, 48);
                posts.push_back(scale.sz);
            }
        }
        // The feet are there in every case, also when the posts are missing, and at the same
        // places, since the console height has no influence on them.
        EXPECT_EQ(feet, (std::vector<double>{250, 750}));
        EXPECT_EQ(posts, c.postHeights);
    }
}

// The attachment indices walk the product's add-on group and, after an add-on that has add-ons
// of its own, that add-on's group: the butterfly valve DN 50 carries an actuator, which carries
// a limit switch box.
TEST_F(BeamTest, AnInstalledPartBringsTheAddOnsItsIndicesChoose)
{
    ConstructionDrawing drawing;
    nvkVerteilerBauteil valve;
    valve.kind = nvkVerteilerBauteil::kCatalogue;
    valve.catalogue = L"ARM_NORD";
    valve.article = L"AK-PN16-DN50";
    struct Case {
        const char* name;
        std::vector<int> attachments;
        std::vector<std::wstring> articles;
    } cases[] = {
        {"no indices: the part alone", {}, {L"AK-PN16-DN50"}},
        {"the actuator", {0}, {L"AK-PN16-DN50", L"EA-AK-DN50"}},
        {"the actuator and its switch box", {0, 0}, {L"AK-PN16-DN50", L"EA-AK-DN50", L"ES-AK-DN50"}},
        {"an index beyond the group ends the walk", {3, 0}, {L"AK-PN16-DN50"}},
    };
    // With the indices 0, 0 the first picks the actuator from the valve's group and the second the
    // switch box from the actuator's group. With 3, 0 the walk stops at the 3; the 0 after it is
    // not tried on the valve's group instead.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerEinbauteil part;
        part.type = &valve;
        part.attachments = c.attachments;
        std::vector<nvkDbNetComponent*> components;
        // The result is 1 even when an index leads nowhere, because the part itself was made. The
        // list holds the part first and then the add-ons in the order of the walk, and the
        // components belong to the caller, who deletes them here.
        EXPECT_EQ(createBauteilMitAnbauteilen(part, components), 1);
        std::vector<std::wstring> articles;
        for (nvkDbNetComponent* component : components) {
            articles.push_back(component->getArtikelNummer());
            if (component != components.front()) EXPECT_EQ(component->getBauteilKlasse(), 2040);
            delete component;
        }
        EXPECT_EQ(articles, c.articles);
    }
    nvkVerteilerEinbauteil pipe;
    pipe.type = findVerteilerBauteil(nvkVerteilerBauteil::kPipe, L"", L"");
    std::vector<nvkDbNetComponent*> none;
    // A pipe is not a catalogue part, so there is no component to create: the result is 0 and the
    // list stays empty.
    EXPECT_EQ(createBauteilMitAnbauteilen(pipe, none), 0);
    EXPECT_TRUE(none.empty());
}

// The beam is divided into as many equal sections as there are consoles, and each console stands
// in the middle of its section. For 900 and 3 the sections are 300 long, which gives 150, 450 and
// 750. No consoles give an empty list.
TEST(ManifoldConsoles, StandEvenlyAlongTheBeam)
{
    EXPECT_EQ(konsolenPositionen(1000, 2), (std::vector<double>{250, 750}));
    EXPECT_EQ(konsolenPositionen(900, 3), (std::vector<double>{150, 450, 750}));
    EXPECT_TRUE(konsolenPositionen(1000, 0).empty());
}

// The trade manager is one instance for the whole program, so the test saves its records and its
// active code, works with two trades of its own and puts both back at the end.
TEST(ManifoldLayerPartSwitch, MakesTheCodeCurrentAndPutsThePreviousBack)
{
    nvkGewerkeManager* trades = nvkGewerkeManager::instance();
    const auto previous = trades->getDict();
    const std::wstring previousActive = trades->getActDictkuerzel();
    trades->setRecords({{L"S", L"S", L"Sanitär", {}}, {L"H", L"H", L"Heizung", {}}});
    trades->setActDictkuerzel(L"S");
    {
        // The switch needs a name: it holds the code until the end of the scope, while an unnamed
        // object would put the old one back at once.
        CLayerPartSwitch heating(FrameworkHelpers::kTrade, L"H");
        EXPECT_EQ(trades->getActDictkuerzel(), L"H");
    }
    EXPECT_EQ(trades->getActDictkuerzel(), L"S") << "every way out restores";
    {
        CLayerPartSwitch unknown(FrameworkHelpers::kTrade, L"X");
        EXPECT_EQ(trades->getActDictkuerzel(), L"S") << "an unknown code changes nothing";
        // The code is changed behind the switch's back. restore returns to S, the code saved at
        // construction, although the switch itself had not changed anything.
        trades->setActDictkuerzel(L"H");
        EXPECT_EQ(unknown.restore(), 1);
        EXPECT_EQ(trades->getActDictkuerzel(), L"S") << "restore sets the saved one anyway";
    }
    // For the storey part restore gives 0, where the trade part above gives 1.
    EXPECT_EQ(CLayerPartSwitch(FrameworkHelpers::kStorey, L"EG").restore(), 0);
    // The records go back before the code, so that the previous code again has its record when it
    // is made active.
    trades->setRecords(previous);
    trades->setActDictkuerzel(previousActive);
}

}  // namespace
