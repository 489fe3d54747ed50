// The nozzle branches: the open end's connection type, the chain up to it on the sample steel
// set, the bends of paired beams with the pipe piece that makes up a smaller bend, the beam of
// "RV_SET_PURAVENT", and a side outlet's stub off the riser.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "BlockDefEinfuegen.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBalkenGeometrie.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerSeitenAnschluesse.h"
#include "nvkVerteilerStutzenAbschnitte.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerEinbauteil.h"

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

}  // namespace

namespace {

class SideConnectionTest : public ManifoldTest {};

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
