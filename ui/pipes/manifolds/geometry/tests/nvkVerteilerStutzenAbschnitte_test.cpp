// The nozzle branches: the open end's connection type, the chain up to it on the sample steel
// set, the bends of paired beams with the pipe piece that makes up a smaller bend, the beam of
// "RV_SET_PURAVENT", and a side outlet's stub off the riser.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcDbObjectPointer.h"
#include "BlockDefEinfuegen.h"
#include "CNode.h"
#include "PrdFormat.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerGeometrie.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerSeitenAnschluesse.h"
#include "nvkVerteilerStutzenAbschnitte.h"
#include "nvkVerteilerPartsSets.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"
#include "nvkUebergangSearch.h"

namespace {

TEST(ManifoldNozzleEnd, ConnectionTypeByConnectionKind)
{
    struct Case {
        int connection, type;
    } cases[] = {{nvkVerteilerStutzen::kFlange, 17},      {nvkVerteilerStutzen::kMaleThread, 2},
                 {nvkVerteilerStutzen::kPressFitting, 8}, {nvkVerteilerStutzen::kFemaleThread, 3},
                 {nvkVerteilerStutzen::kOpenEnd, 1},      {0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        nvkVerteilerStutzen nozzle;
        nozzle.dn = 50;
        nozzle.connection = c.connection;
        const NvkAnschluss end = verteilerStutzenEnde(nozzle);
        EXPECT_EQ(end.getVerbindungsTyp(), c.type);
        EXPECT_TRUE(end.getNormal().isEqualTo(-AcGeVector3d::kZAxis)) << "the open end faces the beam";
    }
}

class BranchTest : public ManifoldTest {
protected:
    void SetUp() override
    {
        ManifoldTest::SetUp();
        nvkMessageBoxes::clearRecords();
        type = makeType(L"KV_SINUS_BOGEN", nvkVerteilerBalkenDaten::kSinusBogen);
        type->constructionWord = L"KV_SINUS_BOGEN";
        type->width = 120;
        type->height = 200;
        setUp.getBalken()->setTyp(type.get());
        setUp.getBalken()->consoleHeight = 300;
    }
    // A set with pipes of 50 and 40 and 90° bends of the two radii.
    void buildSet(double radius50, double radius40)
    {
        // A set of its own name for every call: the lookup takes the first set of a name.
        const std::wstring name = L"VB_STAHL_" + std::to_wstring(++m_sets);
        BuiltPartsSet set(drawing.db(), name);
        const AcDbObjectId pipes = set.addTable(new nvkDbRohrDataDict(), L"VB_ROHR", 1, 1, 1, 40, 1);
        const AcDbObjectId bends = set.addTable(new nvkDbBogenDataDict(), L"VB_BOGEN", 1, 1, 1, 40, 2);
        for (const auto& [dn, diameter, radius] : {std::tuple<double, double, double>{50, 60.3, radius50},
                                                   {40, 48.3, radius40}}) {
            auto* pipe = new nvkDbRohrDataDictRecord();
            pipe->durchmesser = diameter;
            pipe->wandstaerke = 2.9;
            BuiltPartsSet::addRow(pipes, pipe, dn);
            auto* bend = new nvkDbBogenDataDictRecord();
            bend->durchmesser = diameter;
            bend->wandstaerke = 2.9;
            bend->bogenRadius = radius;
            BuiltPartsSet::addRow(bends, bend, dn, 90);
        }
        type->partsSet = name;
        type->dictionaries[0] = L"VB_ROHR";
        type->dictionaries[2] = L"VB_BOGEN";
    }
    // The block's pipes and bends after building the branches into a fresh block.
    void build(std::vector<double>& pipeLengths, int& bendCount)
    {
        const AcDbObjectId blockId = BlockDefEinfuegen(L"*U", drawing.db());
        std::vector<std::unique_ptr<nvkDbUebergang>> gaskets;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
            ASSERT_EQ(buildStutzenAbschnitte(setUp, *block.object(), gaskets), 1);
        }
        EXPECT_EQ(static_cast<int>(gaskets.size()), setUp.getAnzahlStutzen());
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        bendCount = 0;
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (auto* pipe = nvkDbRohr::cast(entity.object())) pipeLengths.push_back(pipe->length());
            if (nvkDbBogen::cast(entity.object())) ++bendCount;
        }
    }
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
    int m_sets = 0;
};

TEST_F(BranchTest, PairedBendsOfDifferentRadiusGetAPipePieceToTheBeamFace)
{
    struct Case {
        const char* name;
        double radius40;
        std::vector<double> pieces;
    } cases[] = {{"equal radii", 200, {}},
                 {"1.0 apart adds nothing", 199, {}},
                 // A pipe refuses to be shorter than 9 mm: the 1.5 mm piece is asked for but not made.
                 {"1.5 apart is below the shortest pipe", 198.5, {}},
                 {"20 apart adds 20 mm", 180, {20}}};
    // Radii above the flange clearance (0.6 x 50 + 100), so the nozzles stand a bend radius off
    // the beam's faces.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildSet(200, c.radius40);
        setUp.ensureSize(2, 1);
        setUp.getStutzen(0, false)->dn = 50;
        setUp.getStutzen(1, false)->dn = 40;
        std::vector<double> lengths;
        int bends = 0;
        build(lengths, bends);
        EXPECT_EQ(bends, 2);
        ASSERT_EQ(lengths.size(), c.pieces.size());
        for (std::size_t i = 0; i < lengths.size(); ++i) EXPECT_NEAR(lengths[i], c.pieces[i], 1e-6);
    }
}

TEST_F(BranchTest, ANozzleWithoutPartsRisesToItsOpenEndOnTheSteelSet)
{
    AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
    ASSERT_EQ(steel.openStatus(), Acad::eOk);
    setUp.getBalken()->partsSet = steel->getName();
    steel.close();
    setUp.ensureSize(1, 1);
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, false);
    nozzle.dn = 50;
    nozzle.pn = 16;
    nozzle.minHeight = 150;

    // A weld end is met by the pipe's own end; a flange end (17) by a flange face (0); the steel
    // set has nothing for a press fitting.
    struct Case {
        int connection;
        bool found;
        int endType;
    } cases[] = {{nvkVerteilerStutzen::kOpenEnd, true, 1}, {nvkVerteilerStutzen::kFlange, true, 0},
                 {nvkVerteilerStutzen::kPressFitting, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection);
        nvkMessageBoxes::clearRecords();
        nozzle.connection = c.connection;
        nvkVerteilerPassStutzen record;
        AcArray<AcDbEntity*> chain;
        EXPECT_EQ(setUp.getGeometrie().buildPassStueckStutzen(record, chain, setUp, nozzle, nullptr, 0, 0, 0), c.found);
        if (c.found) {
            EXPECT_FALSE(chain.isEmpty());
            EXPECT_NEAR(record.length, 150, 1e-6) << "up to the nozzle's minimum height";
            EXPECT_EQ(record.connectionType2, c.endType);
            EXPECT_EQ(record.dnPnText.substr(0, 3), L"50/");
            EXPECT_EQ(record.needed, 1);
            EXPECT_TRUE(nvkMessageBoxes::records().empty());
        } else {
            EXPECT_TRUE(chain.isEmpty()) << "a failed search leaves no piece";
            EXPECT_EQ(record.connectionType1, 1);
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"Vorlauf-Stutzen"), std::wstring::npos);
        }
        for (AcDbEntity* piece : chain) delete piece;
    }
}

// An installed part that cannot be made (its catalogue is not installed) still has its length
// from the fitting index: the chain runs up to where the part's inlet would stand, as it does
// for a part that is made, and not to the nozzle's minimum height below it.
TEST_F(BranchTest, AChainToAPartThatCannotBeMadeEndsWhereThePartWouldBegin)
{
    AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
    ASSERT_EQ(steel.openStatus(), Acad::eOk);
    setUp.getBalken()->partsSet = steel->getName();
    steel.close();
    setUp.ensureSize(1, 1);
    nvkVerteilerStutzen& nozzle = *setUp.getStutzen(0, false);
    nozzle.dn = 50;
    nozzle.pn = 16;
    nozzle.minHeight = 150;
    nozzle.connection = nvkVerteilerStutzen::kOpenEnd;
    nvkVerteilerBauteil lost;
    lost.kind = nvkVerteilerBauteil::kCatalogue;
    lost.catalogue = L"GIBT_ES_NICHT";
    lost.article = L"A-1";
    struct Case {
        const char* name;
        double length, height, rise;
    } cases[] = {{"no length: the minimum height", 0, 600, 150}, {"200 long at 600", 200, 600, 500},
                 {"300 long at 450", 300, 450, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lost.installLength = c.length;
        nvkVerteilerEinbauteil part;
        part.type = &lost;
        nvkVerteilerPassStutzen record;
        AcArray<AcDbEntity*> chain;
        EXPECT_TRUE(setUp.getGeometrie().buildPassStueckStutzen(record, chain, setUp, nozzle, &part, c.height, 0, 1));
        EXPECT_NEAR(record.length, c.rise, 1e-6);
        EXPECT_EQ(record.needed, 1);
        for (AcDbEntity* piece : chain) delete piece;
    }
}

// A nozzle whose chain cannot be found (the steel set has nothing for a press fitting) is named
// in one message and left out; every other nozzle, first, middle, last or at the head, is built.
TEST_F(BranchTest, ANozzleWithoutAChainIsLeftOutAndTheOthersAreBuilt)
{
    AcDbObjectPointer<nvkPartsSet> steel(drawing.loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
    ASSERT_EQ(steel.openStatus(), Acad::eOk);
    const std::wstring steelName = steel->getName();
    steel.close();
    type = makeType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
    type->constructionWord = L"KV_SINUS1";
    type->width = 120;
    type->height = 200;
    type->frontRearForbidden = 0;
    // Nozzles at x 100, 300 and 500 of a beam 600 long; the head nozzle at its left end (x 0).
    const double places[4] = {100, 300, 500, 0};
    for (int failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE(failing);
        nvkMessageBoxes::clearRecords();
        nvkVerteilerAufbau manifold;
        manifold.getBalken()->setTyp(type.get());
        manifold.getBalken()->consoleHeight = 300;
        manifold.getBalken()->partsSet = steelName;
        manifold.ensureSize(3, 1);
        manifold.setAbstandLinks(100);
        manifold.setAbstandRechts(100);
        std::vector<nvkVerteilerStutzen*> nozzles;
        for (int i = 0; i < 3; ++i) {
            if (i < 2) manifold.setStutzenAbstand(i, 200);
            nozzles.push_back(manifold.getStutzen(i, false));
        }
        ASSERT_EQ(manifold.getAnzahlStutzen(), 3);
        nozzles.push_back(manifold.getKopfStutzen(1, true));
        ASSERT_NE(nozzles[3], nullptr);
        for (int i = 0; i < 4; ++i) {
            nozzles[i]->dn = 50;
            nozzles[i]->pn = 16;
            nozzles[i]->minHeight = 150;
            nozzles[i]->active = 1;
            nozzles[i]->name = L"S" + std::to_wstring(i + 1);
            nozzles[i]->connection = i == failing ? nvkVerteilerStutzen::kPressFitting : nvkVerteilerStutzen::kOpenEnd;
        }
        const AcDbObjectId blockId = BlockDefEinfuegen(L"*U", drawing.db());
        std::vector<std::unique_ptr<nvkDbUebergang>> gaskets;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
            ASSERT_EQ(buildStutzenAbschnitte(manifold, *block.object(), gaskets), 1);
        }
        EXPECT_EQ(gaskets.size(), 3u);
        ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
        EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"Vorlauf-Stutzen S" + std::to_wstring(failing + 1)),
                  std::wstring::npos);
        // Which nozzle places have a piece in the block.
        bool built[4] = {false, false, false, false};
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbEntity> piece(id, AcDb::kForRead);
            AcDbExtents extents;
            ASSERT_EQ(piece->getGeomExtents(extents), Acad::eOk);
            for (double v : {extents.minPoint().x, extents.maxPoint().x, extents.minPoint().y, extents.maxPoint().y,
                             extents.minPoint().z, extents.maxPoint().z})
                EXPECT_TRUE(std::isfinite(v));
            const double middle = (extents.minPoint().x + extents.maxPoint().x) / 2;
            for (int i = 0; i < 4; ++i)
                if (std::fabs(middle - places[i]) < 1.0 || (i == 3 && extents.maxPoint().x < 1e-6)) built[i] = true;
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(built[i], i != failing) << "nozzle " << i + 1;
    }
}

TEST_F(BranchTest, PuraventBeamNeedsTwoNozzlesAndRisesAtBothEnds)
{
    buildSet(76, 75);
    type->constructionWord = L"RV_SET_PURAVENT";
    type->kind = nvkVerteilerBalkenDaten::kPuravent;
    type->nominalSize = 50;
    setUp.ensureSize(1, 1);
    setUp.getStutzen(0, false)->dn = 50;
    setUp.setAbstandLinks(0);
    setUp.setAbstandRechts(0);
    EXPECT_TRUE(buildBalkenBlock(setUp, 0).isNull()) << "one nozzle cannot be built";

    setUp.ensureSize(2, 1);
    setUp.getStutzen(1, false)->dn = 50;
    setUp.getStutzen(0, false)->medium = L"HVL";
    setUp.setStutzenAbstand(0, 1000);
    const AcDbObjectId blockId = buildBalkenBlock(setUp, 0);
    ASSERT_FALSE(blockId.isNull());
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    int bends = 0;
    double pipeLength = -1;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        EXPECT_TRUE(part->getAnschluss(0)->isPermanentlyOccupied());
        EXPECT_TRUE(part->getAnschluss(1)->isPermanentlyOccupied());
        EXPECT_EQ(part->colorIndex(), 1) << "the first nozzle's medium, heating flow";
        if (nvkDbBogen::cast(part.object())) ++bends;
        if (auto* pipe = nvkDbRohr::cast(part.object())) pipeLength = pipe->length();
    }
    EXPECT_EQ(bends, 2);
    EXPECT_NEAR(pipeLength, 1000 - 2 * 76, 1e-6) << "between the two bends' start points";
}

// A vented beam taller than twice its end bends' radius has its connection height inside the
// beam: a middle nozzle rises from the beam's top, and one whose open end would lie inside the
// beam, on its top or less than a shortest pipe (10 mm) above it is named and left out instead
// of drawn as a pipe running down or standing in the beam.
TEST_F(BranchTest, AVentedBeamTallerThanTwiceItsBendsRaisesItsMiddleNozzleFromItsTop)
{
    buildSet(76, 75);
    type->constructionWord = L"RV_SET_PURAVENT";
    type->kind = nvkVerteilerBalkenDaten::kPuravent;
    type->nominalSize = 50;
    type->height = 300;
    // Console 300, beam top at 600, connection height 76 + 150 + 300 = 526.
    struct Case {
        double minHeight;
        bool middle;
    } cases[] = {{150, true}, {84, true}, {83, false}, {74, false}, {50, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minHeight);
        nvkMessageBoxes::clearRecords();
        setUp.ensureSize(3, 1);
        for (int i = 0; i < 3; ++i) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
            nozzle.dn = 50;
            nozzle.minHeight = c.minHeight;
            nozzle.connection = nvkVerteilerStutzen::kOpenEnd;
            nozzle.name = L"S" + std::to_wstring(i + 1);
        }
        setUp.setAbstandLinks(0);
        setUp.setAbstandRechts(0);
        setUp.setStutzenAbstand(0, 500);
        setUp.setStutzenAbstand(1, 500);
        const AcDbObjectId blockId = BlockDefEinfuegen(L"*U", drawing.db());
        std::vector<std::unique_ptr<nvkDbUebergang>> gaskets;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForWrite);
            ASSERT_EQ(buildStutzenAbschnitte(setUp, *block.object(), gaskets), 1);
        }
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        int ends = 0, middles = 0;
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            auto* pipe = nvkDbRohr::cast(entity.object());
            if (!pipe) continue;
            const AcGePoint3d low = pipe->startPoint().z < pipe->endPoint().z ? pipe->startPoint() : pipe->endPoint();
            const AcGePoint3d high = pipe->startPoint().z < pipe->endPoint().z ? pipe->endPoint() : pipe->startPoint();
            EXPECT_NEAR(high.z, 526 + c.minHeight, 1e-6) << "up to the open end";
            if (std::fabs(low.x - 500) < 1e-6) {
                ++middles;
                EXPECT_NEAR(low.z, 600, 1e-6) << "from the beam's top";
                EXPECT_TRUE(pipe->getAnschluss(0)->getNormal().isCodirectionalTo(-AcGeVector3d::kZAxis) ||
                            pipe->getAnschluss(1)->getNormal().isCodirectionalTo(-AcGeVector3d::kZAxis));
            } else {
                ++ends;
                EXPECT_NEAR(low.z, 526, 1e-6) << "from the end bend's top";
            }
        }
        EXPECT_EQ(ends, 2);
        EXPECT_EQ(middles, c.middle ? 1 : 0);
        if (c.middle) {
            EXPECT_TRUE(nvkMessageBoxes::records().empty());
        } else {
            ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
            EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"Vorlauf-Stutzen S2"), std::wstring::npos);
        }
    }
}

// A bend row whose radius is no radius (damaged or foreign catalogue data) gives the measures
// no bend gives: the nozzles' places and heights stay finite and on the beam.
TEST_F(BranchTest, ABendRowWithAnImpossibleRadiusCountsAsNoBend)
{
    setUp.ensureSize(2, 1);
    for (int i = 0; i < 2; ++i) setUp.getStutzen(i, false)->dn = 50;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    const double noBend = geometry.getAnschlussHoehe(setUp);
    for (double radius : {std::nan(""), HUGE_VAL, -76.0, 1e300}) {
        SCOPED_TRACE(radius);
        buildSet(radius, 75);
        EXPECT_EQ(geometry.getMaxBogenRadius(setUp), 0.0);
        EXPECT_EQ(geometry.getAnschlussHoehe(setUp), noBend);
        EXPECT_TRUE(std::isfinite(geometry.getSeitenAbstand(setUp)));
        std::vector<double> pipeLengths;
        int bends = -1;
        build(pipeLengths, bends);
        EXPECT_EQ(bends, 0) << "no bend is made of such a row";
        for (double length : pipeLengths) EXPECT_TRUE(std::isfinite(length));
    }
    buildSet(76, 75);
    EXPECT_EQ(geometry.getMaxBogenRadius(setUp), 76.0);

    // A vented beam needs its two end bends: with such a row it is not built.
    type->constructionWord = L"RV_SET_PURAVENT";
    type->kind = nvkVerteilerBalkenDaten::kPuravent;
    type->nominalSize = 50;
    setUp.setStutzenAbstand(0, 1000);
    EXPECT_FALSE(buildBalkenBlock(setUp, 0).isNull());
    buildSet(std::nan(""), 75);
    EXPECT_TRUE(buildBalkenBlock(setUp, 0).isNull());
}

// The paired nozzles stand off the beam by the flange's outer radius: a flange row whose outer
// radius is no measure (damaged, unset or foreign) counts as no row, so the estimate from the
// size holds and the nozzles stay near the beam.
TEST_F(BranchTest, AFlangeRowWithAnImpossibleOuterRadiusCountsAsNoFlange)
{
    setUp.ensureSize(2, 1);
    for (int i = 0; i < 2; ++i) setUp.getStutzen(i, false)->dn = 50;
    setUp.getBalken()->insulationThickness = 20;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    struct Case {
        const char* name;
        double outer, offset;
    } cases[] = {{"sound", 82.5, 20 + 82.5 + 100},
                 {"not a number", std::nan(""), 20 + 50 * 0.6 + 100},
                 {"unset", 1.7976931348623157e308, 20 + 50 * 0.6 + 100},
                 {"infinite", HUGE_VAL, 20 + 50 * 0.6 + 100},
                 {"negative", -82.5, 20 + 50 * 0.6 + 100},
                 {"beyond any flange", 1e300, 20 + 50 * 0.6 + 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buildSet(76, 75);
        const AcDbObjectId flanges = BuiltPartsSet(findOrLoadPartsSet(type->partsSet))
                                         .addTable(new nvkDbFlanschDataDict(), L"VB_FLANSCH", 1, 1, 1, 40, 1);
        ASSERT_FALSE(flanges.isNull());
        auto* row = new nvkDbFlanschDataDictRecord();
        row->durchmesser = 60.3;
        row->aussenRadius = c.outer;
        BuiltPartsSet::addRow(flanges, row, 50);
        EXPECT_DOUBLE_EQ(geometry.getSeitenAbstand(setUp), c.offset);
        double y = 0, turn = 0;
        geometry.getStutzenLage(setUp, 1, y, turn);
        EXPECT_DOUBLE_EQ(y, type->width / 2 + c.offset);
    }
}

// The two end bends of a vented beam stand at its ends: a beam shorter than both bends has no
// room for them (they would overlap and the pipe between them run backwards).
TEST_F(BranchTest, APuraventBeamShorterThanItsTwoBendsIsNotBuilt)
{
    buildSet(76, 75);
    type->constructionWord = L"RV_SET_PURAVENT";
    type->kind = nvkVerteilerBalkenDaten::kPuravent;
    type->nominalSize = 50;
    setUp.ensureSize(2, 1);
    for (int i = 0; i < 2; ++i) setUp.getStutzen(i, false)->dn = 50;
    setUp.setAbstandLinks(0);
    setUp.setAbstandRechts(0);
    struct Case {
        double distance;
        int parts;  // -1: no beam
    } cases[] = {{0, -1}, {100, -1}, {151.9, -1}, {152, 2}, {400, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        setUp.setStutzenAbstand(0, c.distance);
        const AcDbObjectId blockId = buildBalkenBlock(setUp, 0);
        if (c.parts < 0) {
            EXPECT_TRUE(blockId.isNull());
            continue;
        }
        ASSERT_FALSE(blockId.isNull());
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        EXPECT_EQ(static_cast<int>(block->entityIds().size()), c.parts);
        for (const AcDbObjectId& id : block->entityIds()) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe.openStatus() != Acad::eOk) continue;
            EXPECT_NEAR(pipe->getAnschluss(1)->getPosition().x - pipe->getAnschluss(0)->getPosition().x,
                        c.distance - 2 * 76, 1e-6);
        }
    }
}

}  // namespace

namespace {

class SideConnectionTest : public ManifoldTest {};

TEST_F(SideConnectionTest, ThePipeAtAPointIsTheFirstWhoseAxisHoldsItEndsIncluded)
{
    ConstructionDrawing drawing;
    const AcDbObjectId steelId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    AcDbObjectIdArray ids;
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, line), Acad::eOk);
        line->close();
        ids.append(id);
        for (double y : {0.0, 0.0}) {
            auto* pipe = new nvkDbRohr();
            pipe->setObjZeinh(1.0);
            pipe->setDimensions(TestDrawing::row(drawing.table(steelId, L"RWB_ROHR"), 50));
            ASSERT_EQ(pipe->setGeometry(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0), AcGeVector3d::kZAxis), 1);
            ASSERT_EQ(space->appendAcDbEntity(id, pipe), Acad::eOk);
            pipe->close();
            ids.append(id);
        }
    }
    const nvkVerteilerGeometrie geometry;
    struct Case {
        const char* name;
        AcGePoint3d point;
        bool found;
    } cases[] = {{"on the axis", {400, 0, 0}, true},
                 {"at the end point", {1000, 0, 0}, true},
                 {"at the start point", {0, 0, 0}, true},
                 {"beside the axis", {400, 1, 0}, false},
                 {"beyond the end", {1001, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbRohr* pipe = geometry.findRohrAtPoint(ids, c.point);
        EXPECT_EQ(pipe != nullptr, c.found);
        if (!pipe) continue;
        EXPECT_EQ(pipe->objectId(), ids[1]) << "the first pipe, not the line before it";
        EXPECT_TRUE(pipe->isWriteEnabled());
        pipe->close();
    }
}

TEST_F(SideConnectionTest, ASideOutletOnABeamWithoutNeighboursAcrossIsAStubOffTheRiser)
{
    ConstructionDrawing drawing;
    const AcDbObjectId steelId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    std::wstring steel;
    {
        AcDbObjectPointer<nvkPartsSet> set(steelId, AcDb::kForRead);
        ASSERT_EQ(set.openStatus(), Acad::eOk);
        steel = set->getName();
    }
    auto type = makeType(L"RV_SET", nvkVerteilerBalkenDaten::kTubular);
    type->height = 100;
    nvkVerteilerAufbau setUp;
    setUp.getBalken()->setTyp(type.get());
    setUp.getBalken()->partsSet = steel;
    setUp.getBalken()->consoleHeight = 300;
    setUp.setAbstandLinks(200);
    setUp.ensureSize(1, 2);
    setUp.getStutzen(0, false)->dn = 50;
    const nvkVerteilerBauteil* outlet = findVerteilerBauteil(nvkVerteilerBauteil::kLeftBack, L"", L"");
    ASSERT_NE(outlet, nullptr);
    setUp.getEinbauteil(0, 1)->type = outlet;
    const double z = 400 + setUp.getSpindelHoehe(0) + setUp.getSpindelHoehe(1);

    // The riser the drawing laid on the nozzle's axis through the outlet's level.
    AcDbObjectIdArray ids;
    AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
    {
        auto* riser = new nvkDbRohr();
        riser->setObjZeinh(1.0);
        riser->setDimensions(TestDrawing::row(drawing.table(steelId, L"RWB_ROHR"), 50));
        ASSERT_EQ(riser->setGeometry(AcGePoint3d(200, 0, 400), AcGePoint3d(200, 0, z + 500), AcGeVector3d::kYAxis), 1);
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, riser), Acad::eOk);
        riser->close();
        ids.append(id);
    }
    EXPECT_EQ(buildSeitenAnschluesse(setUp, *space.object(), ids), 1);
    space.close();
    ASSERT_EQ(ids.length(), 2);
    AcDbObjectPointer<nvkDbRohr> riser(ids[0], AcDb::kForRead);
    AcDbObjectPointer<nvkDbRohr> stub(ids[1], AcDb::kForRead);
    ASSERT_EQ(stub.openStatus(), Acad::eOk);
    EXPECT_NEAR(stub->length(), 2 * 60.3, 1e-6) << "twice the riser's outer diameter";
    EXPECT_TRUE(stub->startPoint().isEqualTo(AcGePoint3d(200, 60.3 / 2, z)));
    EXPECT_TRUE(stub->richtVec().isCodirectionalTo(AcGeVector3d::kYAxis));
    ASSERT_EQ(riser->anschlussAnzahl(true), 3) << "one cut-out on the riser";
    const NvkAnschluss& cutOut = *riser->getAnschluss(2);
    EXPECT_EQ(cutOut.getVerbindungsTyp(), 5);
    EXPECT_TRUE(cutOut.getNormal().isCodirectionalTo(-AcGeVector3d::kYAxis)) << "facing into the riser";
    EXPECT_EQ(cutOut.getConBauteilId(), ids[1]);
    EXPECT_EQ(cutOut.getConAnsNr(), 0);
    EXPECT_EQ(stub->getAnschluss(0)->getConBauteilId(), ids[0]);
    EXPECT_EQ(stub->getAnschluss(0)->getConAnsNr(), 2);
}

}  // namespace

namespace {

// Side connections between neighbouring nozzles of a beam of kind 4 (one row of nozzles): a
// catalogue "IDX" of its own with a tee whose side port is of the given connection type, and a
// parts set of pipes (and 90° bends) of DN 50 of that type.
class SideConnectionToPartnerTest : public ManifoldTest {
protected:
    void SetUp() override
    {
        ManifoldTest::SetUp();
        type = makeType(L"KV_SINUS1", nvkVerteilerBalkenDaten::kSinus);
        type->width = 120;
        type->height = 200;
        setUp.getBalken()->setTyp(type.get());
        setUp.getBalken()->consoleHeight = 300;
        setUp.setAbstandLinks(200);
        setUp.ensureSize(2, 1);
        setUp.setStutzenAbstand(0, 500);
        for (int i = 0; i < 2; ++i) setUp.getStutzen(i, false)->dn = 50;
    }
    // The tee lies along +x from its inlet at the origin, 160 long, its side port 100 off the
    // axis at the middle, facing `side` (catalogue coordinates); the parts set has pipes and
    // bends whose ends are of the side port's type.
    void useTee(const AcGeVector3d& side, int sideType)
    {
        std::filesystem::create_directories(scratch("IDX"));
        CNode products(L"Produkte");
        products.AddLeaf(L"P", L"T-Stück:IDX:Werk:TEE:T-Stück DN 50:6:16:50");
        ASSERT_TRUE(basekit::writePrdFile(scratch("IDX/IDX.prd").wstring(), products, nullptr));
        writeTee(scratch("IDX/TEE.dwg"), side, sideType);
        useFittingIndex({{L"T-Stück", L"IDX", L"Werk", L"TEE", L"T-Stück DN 50", 6, 16, 50, 160, 40, 40, 170, 80, L"1",
                          L"1"}});
        tee = findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"IDX", L"TEE");
        ASSERT_NE(tee, nullptr);

        BuiltPartsSet set(drawing.db(), L"SEITE");
        pipeRow = set.addPipeRow(L"S_ROHR", 50, 60.3, sideType);
        ASSERT_FALSE(pipeRow.isNull());
        const AcDbObjectId bends = set.addTable(new nvkDbBogenDataDict(), L"S_BOGEN", sideType, sideType, 1, 40, 2);
        auto* bend = new nvkDbBogenDataDictRecord();
        bend->durchmesser = 60.3;
        bend->wandstaerke = 2.9;
        bend->bogenRadius = 76;
        BuiltPartsSet::addRow(bends, bend, 50, 90);
        clearUebergangSearchCache();
        setUp.getBalken()->partsSet = L"SEITE";
        type->partsSet = L"SEITE";
        type->dictionaries[0] = L"S_ROHR";
        type->dictionaries[2] = L"S_BOGEN";
    }
    static void writeTee(const std::filesystem::path& path, const AcGeVector3d& side, int sideType)
    {
        AcDbDatabase file;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, file.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        std::vector<AcDbEntity*> entities{new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(160, 0, 0))};
        const struct {
            AcGePoint3d at;
            AcGeVector3d normal;
            int type;
        } ports[] = {{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis, 1},
                     {AcGePoint3d(160, 0, 0), AcGeVector3d::kXAxis, 1},
                     {AcGePoint3d(80, 0, 0) + side * 100, side, sideType}};
        for (int n = 0; n < 3; ++n) {
            auto* marker = new AcDbAnschluss();
            const AcGeVector3d x = ports[n].normal.perpVector();
            marker->setCoords(ports[n].at, x, ports[n].normal.crossProduct(x));
            marker->setSwpNr(n + 1);
            NvkAnschlussBauteilData data = marker->getBauteilData();
            data.setDn(50);
            data.setPn(16);
            data.setMinPn(6);
            data.setVerbindungsTyp(ports[n].type);
            marker->setBauteilData(data);
            entities.push_back(marker);
        }
        for (AcDbEntity* entity : entities) {
            entity->setDatabaseDefaults(&file);
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
            entity->close();
        }
        space->close();
        ASSERT_EQ(file.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    double levelHeight() { return setUp.getGeometrie().getAnschlussHoehe(setUp) + setUp.getSpindelHoehe(0); }
    // Builds the side connections with a riser on the nozzle's axis; the listed ids (the
    // riser first).
    AcDbObjectIdArray build(int nozzle)
    {
        const double x = setUp.getAbstandLinks() + (nozzle == 0 ? 0.0 : setUp.getStutzenAbstand(0));
        AcDbObjectIdArray ids;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
        auto* riser = new nvkDbRohr();
        riser->setObjZeinh(1.0);
        riser->setDimensions(pipeRow);
        EXPECT_EQ(riser->setGeometry(AcGePoint3d(x, 0, 100), AcGePoint3d(x, 0, levelHeight() + 500),
                                     AcGeVector3d::kYAxis),
                  1);
        AcDbObjectId id;
        EXPECT_EQ(space->appendAcDbEntity(id, riser), Acad::eOk);
        riser->close();
        ids.append(id);
        EXPECT_EQ(buildSeitenAnschluesse(setUp, *space.object(), ids), 1);
        return ids;
    }
    // The piece the riser's cut-out is linked with, and the point where that piece meets it.
    static AcDbObjectId cutOutPartner(AcDbObjectId riserId, AcGePoint3d& at, int& port)
    {
        AcDbObjectPointer<nvkDbRohr> riser(riserId, AcDb::kForRead);
        if (riser->anschlussAnzahl(true) != 3) return AcDbObjectId();
        const NvkAnschluss& cutOut = *riser->getAnschluss(2);
        at = cutOut.getPosition();
        port = cutOut.getConAnsNr();
        return cutOut.getConBauteilId();
    }

    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
    const nvkVerteilerBauteil* tee = nullptr;
    AcDbObjectId pipeRow;
};

TEST_F(SideConnectionToPartnerTest, AConnectionAlongTheBeamMeetsTheRiserOnThePartnersSide)
{
    // The tee's side port faces -z in the catalogue, +x once it stands upright.
    useTee(-AcGeVector3d::kZAxis, 5);
    const double radius = 60.3 / 2;
    struct Case {
        const char* name;
        int nozzle, partner, kind;
        double teeRotation, cutX, sideX;
    } cases[] = {
        {"from the left, the partner before it", 1, 0, nvkVerteilerBauteil::kLeftSide, 0, 700 - radius, 300},
        {"from the right, the partner after it", 0, 1, nvkVerteilerBauteil::kRightSide, 180, 200 + radius, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp.getEinbauteil(c.partner, 0)->type = tee;
        setUp.getEinbauteil(c.partner, 0)->rotation = c.teeRotation;
        setUp.getEinbauteil(c.nozzle, 0)->type = findVerteilerBauteil(c.kind, L"", L"");
        const AcDbObjectIdArray ids = build(c.nozzle);
        ASSERT_EQ(ids.length(), 2) << "one pipe from the tee to the riser";
        AcGePoint3d at;
        int port = -1;
        EXPECT_EQ(cutOutPartner(ids[0], at, port), ids[1]);
        EXPECT_EQ(port, 1);
        const double z = levelHeight();
        EXPECT_TRUE(at.isEqualTo(AcGePoint3d(c.cutX, 0, z))) << at.x << " " << at.z;
        AcDbObjectPointer<nvkDbRohr> pipe(ids[1], AcDb::kForRead);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        EXPECT_EQ(pipe->getAnschluss(1)->getVerbindungsTyp(), 5);
        EXPECT_NEAR(pipe->length(), std::fabs(c.cutX - c.sideX), 1e-6) << "up to the riser's wall, not through it";
        setUp.getEinbauteil(c.nozzle, 0)->type = nullptr;
        setUp.getEinbauteil(c.partner, 0)->type = nullptr;
    }
}

TEST_F(SideConnectionToPartnerTest, AConnectionAcrossTheBeamTurnsTwiceAndEndsAtTheRiser)
{
    // The tee's side port faces +y, across the beam.
    useTee(AcGeVector3d::kYAxis, 1);
    setUp.getEinbauteil(0, 0)->type = tee;
    setUp.getEinbauteil(1, 0)->type = findVerteilerBauteil(nvkVerteilerBauteil::kLeftBack, L"", L"");
    const AcDbObjectIdArray ids = build(1);
    int bends = 0;
    for (int n = 1; n < ids.length(); ++n) {
        AcDbObjectPointer<AcDbEntity> piece(ids[n], AcDb::kForRead);
        if (nvkDbBogen::cast(piece.object())) ++bends;
    }
    EXPECT_EQ(bends, 2) << "the bends of the catalogue's (DN, 90) row";
    AcGePoint3d at;
    int port = -1;
    const AcDbObjectId last = cutOutPartner(ids[0], at, port);
    ASSERT_FALSE(last.isNull()) << "the riser has a cut-out";
    EXPECT_EQ(last, ids.last()) << "linked with the last piece listed";
    const AcGePoint3d p0(700, 60.3 / 2, levelHeight());
    EXPECT_TRUE(at.isEqualTo(p0));
    // The last chain runs from the second bend to the riser: its pipe's end 1 is at the riser.
    AcDbObjectPointer<nvkDbRohr> pipe(last, AcDb::kForRead);
    ASSERT_EQ(pipe.openStatus(), Acad::eOk);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(pipe->getAnschluss(1)->getPosition().isEqualTo(p0));
}

TEST_F(SideConnectionToPartnerTest, NozzlesTooCloseForTheTwoBendsGetNoConnectionAcross)
{
    // Two bends of radius 76 need 152 mm between the nozzles; closer, the bends would lie in
    // each other: the connection is left out, nothing listed and no cut-out on the riser.
    useTee(AcGeVector3d::kYAxis, 1);
    struct Case {
        double distance;
        bool made;
    } cases[] = {{500, true}, {150, false}, {100, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        setUp.setStutzenAbstand(0, c.distance);
        setUp.getEinbauteil(0, 0)->type = tee;
        setUp.getEinbauteil(1, 0)->type = findVerteilerBauteil(nvkVerteilerBauteil::kLeftBack, L"", L"");
        const AcDbObjectIdArray ids = build(1);
        AcGePoint3d at;
        int port = -1;
        EXPECT_EQ(!cutOutPartner(ids[0], at, port).isNull(), c.made);
        if (!c.made) EXPECT_EQ(ids.length(), 1) << "only the riser";
        else EXPECT_GT(ids.length(), 3);
    }
}

// The partner has no part at that level, a part that is itself only a side connection, a tee
// turned so that its side port faces away, or a tee standing so near that its side port lies past
// the riser's wall: nothing is listed and the riser gets no cut-out; the manifold is drawn on. A
// partner that serves is joined (the first row of each table shows the fixture can).
struct PartnerCase {
    const char* name;
    int partnerKind;  // the part the partner nozzle holds (catalogue: the tee; -1: none)
    double teeRotation, distance;
    bool made;
};

class PartnerThatCannotServeTest : public SideConnectionToPartnerTest {
protected:
    void check(const PartnerCase& c, int kind)
    {
        SCOPED_TRACE(c.name);
        setUp.setStutzenAbstand(0, c.distance);
        nvkVerteilerEinbauteil* partner = setUp.getEinbauteil(0, 0);
        partner->type = c.partnerKind == nvkVerteilerBauteil::kCatalogue ? tee
                        : c.partnerKind < 0                             ? nullptr
                                                                        : findVerteilerBauteil(c.partnerKind, L"", L"");
        partner->rotation = c.teeRotation;
        setUp.getEinbauteil(1, 0)->type = findVerteilerBauteil(kind, L"", L"");
        const AcDbObjectIdArray ids = build(1);
        AcGePoint3d at;
        int port = -1;
        EXPECT_EQ(!cutOutPartner(ids[0], at, port).isNull(), c.made);
        if (c.made)
            EXPECT_GT(ids.length(), 1);
        else
            EXPECT_EQ(ids.length(), 1) << "only the riser";
        EXPECT_EQ(setUp.getAnzahlStutzen(), 2);
        partner->type = nullptr;
        partner->rotation = 0;
        setUp.getEinbauteil(1, 0)->type = nullptr;
    }
};

TEST_F(PartnerThatCannotServeTest, AlongTheBeam)
{
    // Upright, the tee's side port faces +x at a rotation of 0.
    useTee(-AcGeVector3d::kZAxis, 5);
    const PartnerCase cases[] = {
        {"a tee that serves", nvkVerteilerBauteil::kCatalogue, 0, 500, true},
        {"no part at the partner", -1, 0, 500, false},
        {"the partner holds a side connection itself", nvkVerteilerBauteil::kRightSide, 0, 500, false},
        {"the tee's side port faces away from the riser", nvkVerteilerBauteil::kCatalogue, 180, 500, false},
        {"the tee's side port faces across the beam", nvkVerteilerBauteil::kCatalogue, 90, 500, false},
        {"the tee's side port lies past the riser's wall", nvkVerteilerBauteil::kCatalogue, 0, 120, false},
    };
    for (const PartnerCase& c : cases) check(c, nvkVerteilerBauteil::kLeftSide);
}

TEST_F(PartnerThatCannotServeTest, AcrossTheBeam)
{
    // Upright, the tee's side port faces +y at a rotation of 90.
    useTee(-AcGeVector3d::kZAxis, 1);
    const PartnerCase cases[] = {
        {"a tee that serves", nvkVerteilerBauteil::kCatalogue, 90, 500, true},
        {"no part at the partner", -1, 90, 500, false},
        {"the partner holds a side connection itself", nvkVerteilerBauteil::kRightBack, 90, 500, false},
        {"the tee's side port faces the other way across", nvkVerteilerBauteil::kCatalogue, 270, 500, false},
        {"the tee's side port faces along the beam", nvkVerteilerBauteil::kCatalogue, 0, 500, false},
    };
    for (const PartnerCase& c : cases) check(c, nvkVerteilerBauteil::kLeftBack);
}

TEST_F(PartnerThatCannotServeTest, AcrossATwoRowBlock)
{
    // The rear connection of the odd row's nozzle; its partner stands on the other row. Upright,
    // the tee's side port faces +y (towards the odd row) at a rotation of 0.
    type->kind = nvkVerteilerBalkenDaten::kDoubleScaleBlock;
    useTee(AcGeVector3d::kYAxis, 1);
    const PartnerCase cases[] = {
        {"a tee that serves", nvkVerteilerBauteil::kCatalogue, 0, 500, true},
        {"no part at the partner", -1, 0, 500, false},
        {"the partner holds a side connection itself", nvkVerteilerBauteil::kRightBack, 0, 500, false},
        {"the tee's side port faces away from the riser", nvkVerteilerBauteil::kCatalogue, 180, 500, false},
        {"the tee's side port faces along the beam", nvkVerteilerBauteil::kCatalogue, 90, 500, false},
    };
    double y = 0.0, turn = 0.0;
    setUp.getGeometrie().getStutzenLage(setUp, 1, y, turn);
    for (const PartnerCase& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerEinbauteil* partner = setUp.getEinbauteil(0, 0);
        partner->type = c.partnerKind == nvkVerteilerBauteil::kCatalogue ? tee
                        : c.partnerKind < 0                             ? nullptr
                                                                        : findVerteilerBauteil(c.partnerKind, L"", L"");
        partner->rotation = c.teeRotation;
        setUp.getEinbauteil(1, 0)->type = findVerteilerBauteil(nvkVerteilerBauteil::kLeftBack, L"", L"");
        AcDbObjectIdArray ids;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
            auto* riser = new nvkDbRohr();
            riser->setObjZeinh(1.0);
            riser->setDimensions(pipeRow);
            ASSERT_EQ(riser->setGeometry(AcGePoint3d(200, y, 100), AcGePoint3d(200, y, levelHeight() + 500),
                                         AcGeVector3d::kXAxis),
                      1);
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, riser), Acad::eOk);
            riser->close();
            ids.append(id);
            EXPECT_EQ(buildSeitenAnschluesse(setUp, *space.object(), ids), 1);
        }
        AcGePoint3d at;
        int port = -1;
        EXPECT_EQ(!cutOutPartner(ids[0], at, port).isNull(), c.made);
        EXPECT_EQ(ids.length(), c.made ? 2 : 1);
        partner->type = nullptr;
        partner->rotation = 0;
        setUp.getEinbauteil(1, 0)->type = nullptr;
    }
}

TEST_F(SideConnectionToPartnerTest, AcrossATwoRowBlockThePartnerFacesTheRiserFromTheOtherRow)
{
    // On a two-row block the partner of a rear connection is the nozzle of the other row at the
    // same place along the beam: the chain runs from its side connection straight across to the
    // riser's wall that faces it.
    type->kind = nvkVerteilerBalkenDaten::kDoubleScaleBlock;
    useTee(AcGeVector3d::kYAxis, 1);
    struct Case {
        const char* name;
        int nozzle, partner, kind;
        double towards;  // the riser's wall the chain meets faces this way along y
    } cases[] = {
        {"rear from the left on the odd row", 1, 0, nvkVerteilerBauteil::kLeftBack, -1},
        {"rear from the right on the even row", 0, 1, nvkVerteilerBauteil::kRightBack, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUp.getEinbauteil(c.partner, 0)->type = tee;
        setUp.getEinbauteil(c.nozzle, 0)->type = findVerteilerBauteil(c.kind, L"", L"");
        double y = 0.0, partnerY = 0.0, turn = 0.0;
        setUp.getGeometrie().getStutzenLage(setUp, c.nozzle, y, turn);
        setUp.getGeometrie().getStutzenLage(setUp, c.partner, partnerY, turn);
        ASSERT_NEAR(partnerY, -y, 1e-9);
        const double z = levelHeight();
        AcDbObjectIdArray ids;
        {
            AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
            auto* riser = new nvkDbRohr();
            riser->setObjZeinh(1.0);
            riser->setDimensions(pipeRow);
            ASSERT_EQ(riser->setGeometry(AcGePoint3d(200, y, 100), AcGePoint3d(200, y, z + 500), AcGeVector3d::kXAxis),
                      1);
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, riser), Acad::eOk);
            riser->close();
            ids.append(id);
            EXPECT_EQ(buildSeitenAnschluesse(setUp, *space.object(), ids), 1);
        }
        ASSERT_EQ(ids.length(), 2) << "one straight pipe across the block";
        EXPECT_EQ(setUp.getAnzahlStutzen(), 2);
        const AcGePoint3d p0(200, y + c.towards * 60.3 / 2, z);
        AcGePoint3d at;
        int port = -1;
        EXPECT_EQ(cutOutPartner(ids[0], at, port), ids[1]);
        EXPECT_EQ(port, 1);
        EXPECT_TRUE(at.isEqualTo(p0)) << at.x << " " << at.y << " " << at.z;
        AcDbObjectPointer<nvkDbRohr> pipe(ids[1], AcDb::kForRead);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        EXPECT_TRUE(pipe->getAnschluss(1)->getPosition().isEqualTo(p0));
        // The tee's side connection stands 100 off its axis, towards the riser.
        const AcGePoint3d side(200, partnerY - c.towards * 100, z);
        EXPECT_TRUE(pipe->getAnschluss(0)->getPosition().isEqualTo(side))
            << pipe->getAnschluss(0)->getPosition().y << " " << pipe->getAnschluss(0)->getPosition().z;
        EXPECT_TRUE(pipe->richtVec().isCodirectionalTo(-AcGeVector3d::kYAxis * c.towards));
        setUp.getEinbauteil(c.nozzle, 0)->type = nullptr;
        setUp.getEinbauteil(c.partner, 0)->type = nullptr;
    }
}

TEST_F(SideConnectionTest, ASideConnectionOnTheLastPairAddsNoNozzle)
{
    ConstructionDrawing drawing;
    const AcDbObjectId steelId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    AcDbObjectPointer<nvkPartsSet> set(steelId, AcDb::kForRead);
    ASSERT_EQ(set.openStatus(), Acad::eOk);
    auto type = makeType(L"KV_DSB", nvkVerteilerBalkenDaten::kDoubleScaleBlock);
    type->width = 120;
    type->height = 200;
    nvkVerteilerAufbau setUp;
    setUp.getBalken()->setTyp(type.get());
    setUp.getBalken()->partsSet = set->getName();
    set.close();
    setUp.ensureSize(2, 1);
    struct Case {
        int nozzle, kind;
    } cases[] = {{0, nvkVerteilerBauteil::kRightSide},
                 {0, nvkVerteilerBauteil::kRightBack},
                 {1, nvkVerteilerBauteil::kLeftSide},
                 {1, nvkVerteilerBauteil::kLeftBack}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setUp.getEinbauteil(c.nozzle, 0)->type = findVerteilerBauteil(c.kind, L"", L"");
        AcDbObjectIdArray ids;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
        EXPECT_EQ(buildSeitenAnschluesse(setUp, *space.object(), ids), 1);
        EXPECT_EQ(setUp.getAnzahlStutzen(), 2);
        setUp.getEinbauteil(c.nozzle, 0)->type = nullptr;
    }
}

}  // namespace
