// The vessel drawn as a block and a network component: body, nozzle places and directions,
// flanges, cut-outs joined both ways, feet, the component's free ports and its variable.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbExtents.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CNorvakBehaelterStutzen.h"
#include "HostInput.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "WinMessageBox.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlansch.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkPartCreation.h"
#include "nvkTubeplanModule.h"
#include "vessel_fixture.h"

namespace {

// Holds copies of the end points, so they can be checked after the pipe is closed.
struct PipeSeen {
    AcDbObjectId id;
    AcGePoint3d start, end;
};

// What a test needs to know of a built block, sorted by kind. Each list keeps the block's order,
// and the tests address parts by these indices.
struct BlockContent {
    std::vector<PipeSeen> pipes;  // block order: the body pipe first for round vessels
    std::vector<AcDbObjectId> flanges, heads;
    // Filled together with scales: the same index in both lists names the same block reference.
    std::vector<AcGePoint3d> references;
    std::vector<AcGeScale3d> scales;
    std::vector<AcDbExtents> solids;
    int unopened = 0;  // entities left open by the build
};

// Reads a block once and closes everything again. A block that can't be opened, such as the null
// id of a refused build, gives empty lists, so a test has to check the sizes before it uses an
// index.
BlockContent contentOf(AcDbObjectId blockId)
{
    BlockContent content;
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk) return content;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        // An entity still open for write refuses to be opened for read. Counting the refusal lets
        // a test demand that the build closed what it created.
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) {
            ++content.unopened;
            continue;
        }
        // The first class that fits decides the list; an entity of none of these classes is passed
        // over without being counted.
        if (auto* pipe = nvkDbRohr::cast(entity)) content.pipes.push_back({id, pipe->startPoint(), pipe->endPoint()});
        else if (nvkDbFlansch::cast(entity)) content.flanges.push_back(id);
        else if (nvkDbEndbauteil::cast(entity)) content.heads.push_back(id);
        else if (AcDb3dSolid::cast(entity)) {
            AcDbExtents extents;
            // A solid without valid extents is left out, so the size of the list counts only
            // solids that could be measured.
            if (entity->getGeomExtents(extents) == Acad::eOk) content.solids.push_back(extents);
        } else if (auto* reference = AcDbBlockReference::cast(entity)) {
            content.references.push_back(reference->position());
            content.scales.push_back(reference->scaleFactors());
        }
        // acdbOpenObject leaves closing to the caller. This has to come after the last use of the
        // cast pointers, which all point to this entity.
        entity->close();
    }
    return content;
}

// The tolerance applies to each coordinate on its own, not to the distance between the points.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Returns the length of a head from its catalogue row and, on request, its dish radius and the
// length it still has at a distance from the axis. The distance matters only together with
// lengthAt. The row must be that of a readable head.
double headRow(AcDbObjectId row, double* dish = nullptr, double distance = -1, double* lengthAt = nullptr)
{
    AcDbObjectPointer<nvkDbEndbauteilDataDictRecord> record(row, AcDb::kForRead);
    if (dish) *dish = record->woelbRadius;
    if (lengthAt) *lengthAt = record->getLaengeMitAusmitte(distance);
    return record->laenge;
}

}  // namespace

TEST(VesselDraw, StandingVesselBodyRunsBetweenTheHeadsAndBodyNozzlesAreJoinedByCutOuts)
{
    VesselDrawing drawing;
    auto vessel = drawing.standingVessel();
    // The last two arguments are the angle around the axis and the distance up from the underside.
    // The second nozzle, at a quarter turn and 1000 up, is therefore expected at (0, r, 500 +
    // 1000).
    VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, 0, 0);
    VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 80, 200, M_PI / 2, 1000);
    const AcDbObjectId blockId = vessel->buildBlock(false);
    ASSERT_FALSE(blockId.isNull());
    const BlockContent content = contentOf(blockId);
    ASSERT_EQ(content.heads.size(), 2u);
    ASSERT_EQ(content.pipes.size(), 3u);
    const double head = headRow(vessel->bodenSatz);
    const PipeSeen& body = content.pipes[0];
    // The underside is at 500 and the top at 2500, both measured at the head tips. The body pipe
    // is what remains after each end gives up the length of its head.
    expectPoint(body.start, AcGePoint3d(0, 0, 500 + head));
    expectPoint(body.end, AcGePoint3d(0, 0, 2500 - headRow(vessel->deckelSatz)));
    const double r = vessel->getKoerperRadius();
    EXPECT_NEAR(r, 508.0, 1e-9);
    // A body nozzle at a = 0 starts at the underside level (head tip) on the body radius.
    const PipeSeen& first = content.pipes[1];
    expectPoint(first.start, AcGePoint3d(r, 0, 500));
    expectPoint(content.pipes[2].start, AcGePoint3d(0, r, 1500));

    AcDbObjectPointer<nvkDbRohr> bodyPipe(body.id, AcDb::kForRead);
    // The body pipe's own two ends are ports 0 and 1, so the cut-outs of the two nozzles are ports
    // 2 and 3.
    ASSERT_EQ(bodyPipe->anschlussAnzahl(true), 4) << "two cut-outs";
    for (int cut = 2; cut < 4; ++cut) {
        SCOPED_TRACE(cut);
        const NvkAnschluss* cutOut = bodyPipe->getAnschluss(cut);
        EXPECT_EQ(cutOut->getVerbindungsTyp(), 5);
        // pipes[0] is the body, so cut-out 2 belongs to pipes[1] and cut-out 3 to pipes[2].
        const AcDbObjectId nozzleId = content.pipes[cut - 1].id;
        EXPECT_EQ(cutOut->getConBauteilId(), nozzleId);
        EXPECT_EQ(cutOut->getConAnsNr(), 0);
        AcDbObjectPointer<nvkDbRohr> nozzle(nozzleId, AcDb::kForRead);
        // The link has to hold from both sides: the nozzle's inner end names the body and the
        // number of the very cut-out that names the nozzle.
        EXPECT_EQ(nozzle->getAnschluss(0)->getConBauteilId(), body.id);
        EXPECT_EQ(nozzle->getAnschluss(0)->getConAnsNr(), cut);
    }
}

TEST(VesselDraw, NozzlePartsKeepTheirOwnPressureStage)
{
    // A nozzle's flange and pipe rows come from catalogues of its own PN, and joining at its
    // free port picks the counter flange by the port's pressure: the nozzle's parts carry the
    // nozzle's PN, the body the vessel's.
    VesselDrawing drawing;
    auto vessel = drawing.standingVessel();
    CNorvakBehaelterStutzen* nozzle = VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, 0, 500);
    nozzle->druck = 16;
    // Without a flange row the block would hold no flange whose pressure could be checked.
    ASSERT_FALSE(nozzle->flanschSatz.isNull());
    const BlockContent content = contentOf(vessel->buildBlock(false));
    ASSERT_EQ(content.pipes.size(), 2u);
    ASSERT_EQ(content.flanges.size(), 1u);
    AcDbObjectPointer<nvkDbRohr> body(content.pipes[0].id, AcDb::kForRead);
    AcDbObjectPointer<nvkDbRohr> pipe(content.pipes[1].id, AcDb::kForRead);
    AcDbObjectPointer<nvkDbFlansch> flange(content.flanges[0], AcDb::kForRead);
    EXPECT_DOUBLE_EQ(body->getSystemDruckAt(0), vessel->druck);
    EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 16);
    EXPECT_DOUBLE_EQ(flange->getSystemDruckAt(0), 16);
}

TEST(VesselDraw, HeadNozzlesRiseWithTheDishAndRadialOnesLeanOutwards)
{
    VesselDrawing drawing;
    auto vessel = drawing.newVessel();
    // With lage 1 the vessel lies along X: hoehe becomes its length, from -1000 to 1000, and
    // hoeheUeberBoden the height of its axis, 800.
    vessel->lage = 1;
    vessel->setNennweite(500);
    vessel->hoehe = 2000;
    vessel->hoeheUeberBoden = 800;
    vessel->fussAnzahl = 0;
    VesselDrawing::addNozzle(*vessel, vessel->stutzenBoden, 50, 200, 0, 0);
    CNorvakBehaelterStutzen* radial = VesselDrawing::addNozzle(*vessel, vessel->stutzenBoden, 50, 200, 0, 100);
    radial->radial = 1;
    radial->setFlanschKatalogByText(L"kein Flansch");
    VesselDrawing::addNozzle(*vessel, vessel->stutzenBoden, 50, 200, 0, 240);  // beyond the dish region
    const BlockContent content = contentOf(vessel->buildBlock(false));
    // The body pipe and three nozzles. The nozzles follow in the order they were added, so the
    // radial one is pipes[2].
    ASSERT_EQ(content.pipes.size(), 4u);
    double dish = 0, atEdge = 0, atRadial = 0, atOuter = 0;
    // A nozzle meets the dish at its outer edge, so the look-up distance is its offset plus half
    // its DN: 0 + 25 here, then 100 + 25 = 125 and 240 + 25 = 265.
    const double length = headRow(vessel->bodenSatz, &dish, 25, &atEdge);
    headRow(vessel->bodenSatz, nullptr, 125, &atRadial);
    headRow(vessel->bodenSatz, nullptr, 265, &atOuter);
    EXPECT_NEAR(atOuter, 0.0, 1e-12) << "beyond the head's region the full row length counts";
    // The head tip is at x = -1000. The nozzle starts further in by the part of the head's length
    // already used up at 25 from the axis.
    expectPoint(content.pipes[1].start, AcGePoint3d(-1000 + (length - atEdge), 0, 800));
    expectPoint(content.pipes[3].start, AcGePoint3d(-1000 + length, -240, 800));
    // The radial nozzle (a = 100, φ = 0: R = -Y) leans by atan(a / ρ) towards -Y.
    const AcGeVector3d direction = (content.pipes[2].end - content.pipes[2].start).normal();
    // A nozzle on the axis would have angle 0 and point straight along -X. With a dish radius of
    // 500, for example, an offset of 100 gives atan(0.2), about 11.3 degrees.
    const double theta = std::atan(100.0 / dish);
    EXPECT_NEAR(direction.x, -std::cos(theta), 1e-9);
    EXPECT_NEAR(direction.y, -std::sin(theta), 1e-9);
    expectPoint(content.pipes[2].start, AcGePoint3d(-1000 + (length - atRadial), -100, 800));
}

TEST(VesselDraw, RectangularNozzlesSitByTheirOffsetsAndFlangesEndAtTheProjection)
{
    VesselDrawing drawing;
    auto vessel = drawing.newVessel();
    // With form 1 the vessel is a box: breite runs along X, tiefe along Y, and hoehe starts at
    // hoeheUeberBoden.
    vessel->form = 1;
    vessel->breite = 1000;
    vessel->tiefe = 800;
    vessel->hoehe = 600;
    vessel->hoeheUeberBoden = 300;
    vessel->fussAnzahlX = 4;
    vessel->fussAnzahlY = 2;
    vessel->fussAbstandX = 1000;
    vessel->fussAbstandY = 600;
    CNorvakBehaelterStutzen* bottom = VesselDrawing::addNozzle(*vessel, vessel->stutzenBoden, 50, 150, 0, 10);
    bottom->setFlanschKatalogByText(L"kein Flansch");
    VesselDrawing::addNozzle(*vessel, vessel->stutzenDeckel, 50, 200, 0, 10);  // flanged
    CNorvakBehaelterStutzen* shortOne = VesselDrawing::addNozzle(*vessel, vessel->stutzenVorne, 50, 5, 0, 0);
    shortOne->setFlanschKatalogByText(L"kein Flansch");
    VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 100, 0, 0);  // not a rectangular face
    const AcDbObjectId blockId = vessel->buildBlock(false);
    const BlockContent content = contentOf(blockId);
    // The body: a box over the floor height, centred on the block's origin, closed after the build.
    EXPECT_EQ(content.unopened, 0);
    ASSERT_EQ(content.solids.size(), 1u);
    // Half of 1000 and of 800 to each side of the origin, and in height from 300 to 300 + 600 =
    // 900.
    expectPoint(content.solids[0].minPoint(), AcGePoint3d(-500, -400, 300));
    expectPoint(content.solids[0].maxPoint(), AcGePoint3d(500, 400, 900));
    ASSERT_EQ(content.pipes.size(), 2u) << "L = 5 without flange gives no pipe; body nozzles are round-only";
    // The same offset of 10 lands at y = -10 on the bottom but at y = 10 on the lid: offsets on
    // the bottom are counted the other way round.
    expectPoint(content.pipes[0].start, AcGePoint3d(0, -10, 300));
    expectPoint(content.pipes[1].start, AcGePoint3d(0, 10, 900));
    ASSERT_EQ(content.flanges.size(), 1u);
    AcDbObjectPointer<nvkDbFlansch> flange(content.flanges[0], AcDb::kForRead);
    // The projection of 200 is measured to the flange face, at 900 + 200 = 1100. The pipe is
    // shorter than that, as it ends at the flange's other port.
    expectPoint(flange->getAnschluss(0)->getPosition(), AcGePoint3d(0, 10, 1100));
    expectPoint(content.pipes[1].end, flange->getAnschluss(1)->getPosition());
    // Feet: 4 per row over 1000 mm at a pitch of 333 (not 333.33), plates first per position.
    ASSERT_EQ(content.references.size(), 16u);
    // Three pitches of 333 span 999, so the row starts at -499.5 and its second position is
    // -166.5. That one has index 4 because each X position holds two feet along Y, each with a
    // plate and a foot.
    EXPECT_NEAR(content.references[0].x, -499.5, 1e-9);
    EXPECT_NEAR(content.references[4].x, -166.5, 1e-9);
    // Index 1 is the foot on the first plate. It starts on top of the plate, 5 above the floor,
    // and so is 295 high.
    EXPECT_NEAR(content.scales[1].sz, 300 - 5, 1e-9) << "foot from the plate to H1";
}

TEST(VesselDraw, RoundFeetStandOnARingOrUnderALyingShell)
{
    VesselDrawing drawing;
    auto standing = drawing.standingVessel();
    standing->fussAnzahl = 3;
    // For a round standing vessel this is the diameter of the ring, so the feet stand 500 from the
    // axis.
    standing->fussAbstandX = 1000;
    BlockContent content = contentOf(standing->buildBlock(false));
    // Three plates and three feet. For round vessels all plates come first, so the feet start at
    // index 3; for a box each plate is followed by its foot.
    ASSERT_EQ(content.references.size(), 6u);
    expectPoint(content.references[0], AcGePoint3d(-500, 0, 0));
    // The second foot is a third of a turn further: x = -500 * cos(120°) = 250 and y = -500 *
    // sin(120°), about -433.
    expectPoint(content.references[1], AcGePoint3d(250, -500 * std::sin(2 * M_PI / 3), 0), 1e-9);
    expectPoint(content.references[3], AcGePoint3d(-500, 0, 5));

    auto lying = drawing.newVessel();
    lying->lage = 1;
    lying->setNennweite(500);
    lying->hoehe = 2000;
    lying->hoeheUeberBoden = 600;
    lying->fussAnzahl = 4;
    lying->fussBreite = 100;
    lying->fussAbstandX = 1200;
    lying->fussAbstandY = 600;
    content = contentOf(lying->buildBlock(false));
    ASSERT_EQ(content.scales.size(), 8u);
    // The rows are 600 apart and so 300 from the axis, more than the radius of a DN 500 shell. The
    // shell has no underside there, and a root of r² - 300² would give a NaN that spreads into the
    // scales.
    for (const AcGeScale3d& scale : content.scales) {
        EXPECT_TRUE(std::isfinite(scale.sx) && std::isfinite(scale.sy) && std::isfinite(scale.sz));
    }
    // Four plates come first, so index 4 is the first foot.
    EXPECT_NEAR(content.scales[4].sz, 600 - 10, 1e-9) << "rows wider than the shell stop at the axis height";
}

// A vessel standing lower than its feet can reach (a lying shell below its axis height, a
// tank lower than a plate is thick) gets no feet: none of negative height down into the floor.
TEST(VesselDraw, VesselsTooLowForTheirFeetGetNone)
{
    VesselDrawing drawing;
    // The expected number counts block references, and one foot makes two of them: its plate and
    // the foot itself.
    struct Case {
        const char* name;
        int form, lage;
        double heightAboveFloor;
        std::size_t references;
    };
    const Case cases[] = {
        {"lying shell into the floor", 0, 1, 100, 0},
        {"lying shell on the plates", 0, 1, 260, 0},
        {"lying shell above the plates", 0, 1, 300, 2},
        {"standing vessel on the floor", 0, 2, 0, 0},
        {"tank on the floor", 1, 2, 5, 0},
        {"tank above the plates", 1, 2, 300, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vessel = drawing.newVessel();
        vessel->form = c.form;
        vessel->lage = c.lage;
        vessel->setNennweite(500);
        vessel->breite = vessel->tiefe = 500;
        vessel->hoehe = 1000;
        vessel->hoeheUeberBoden = c.heightAboveFloor;
        // Round and rectangular vessels read different counts. Setting both to one makes every
        // case ask for a foot, so a result without references comes from the height alone.
        vessel->fussAnzahl = 1;
        vessel->fussAnzahlX = vessel->fussAnzahlY = 1;
        vessel->fussBreite = vessel->fussTiefe = 100;
        const BlockContent content = contentOf(vessel->buildBlock(true));
        ASSERT_EQ(content.references.size(), c.references);
        // Passes on its own when there are no feet; for the cases with two references it demands
        // that plate and foot both have a positive height.
        for (const AcGeScale3d& scale : content.scales) EXPECT_GT(scale.sz, 0.0);
    }
}

TEST(VesselDraw, ComponentOffersTheNozzlesFreePortsAndKeepsItsConfiguration)
{
    VesselDrawing drawing;
    auto vessel = drawing.standingVessel();
    // The text contains ':', the separator of the stored data, so reading it back whole below
    // shows that the separator inside a value survives.
    vessel->beschreibung = L"Heizung: Vorlauf";
    VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, 0, 200);
    CNorvakBehaelterStutzen* bare = VesselDrawing::addNozzle(*vessel, vessel->stutzenDeckel, 80, 250, 0, 0);
    bare->setFlanschKatalogByText(L"kein Flansch");
    HostInput::instance().clear();
    // Answers the prompt for the insertion point. The position expected below is measured from it.
    HostInput::instance().push(L"1000,2000,0");
    const AcDbObjectId id = vessel->draw(AcDbObjectId());
    ASSERT_FALSE(id.isNull());
    {
        // The inner scope closes the component again before the vessel is drawn anew with this id.
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        ASSERT_EQ(component.openStatus(), Acad::eOk);
        EXPECT_EQ(component->getBauteilKlasse(), 100);
        EXPECT_EQ(component->getBauteilGruppenTyp(), 3);
        ASSERT_EQ(component->anschlussAnzahl(true), 2) << "the flange face and the bare pipe end";
        const double r = vessel->getKoerperRadius();
        // From the insertion point the flange face lies the body radius plus the projection out,
        // at x = 1000 + 508 + 300 = 1808, and at the underside plus the nozzle's distance, z = 500
        // + 200 = 700.
        expectPoint(component->getAnschluss(0)->getPosition(), AcGePoint3d(1000 + r + 300, 2000, 700), 1e-6);
        EXPECT_NE(component->getKurztext().find(L"Heizung: Vorlauf"), std::wstring::npos);
    }
    auto taken = drawing.newVessel();
    // Loads into a fresh vessel, so the description and the nozzle can only come from the data
    // kept with the component.
    ASSERT_EQ(taken->loadFromObject(id), 1);
    EXPECT_EQ(taken->beschreibung, L"Heizung: Vorlauf");
    EXPECT_EQ(taken->stutzenKoerper.GetSize(), 1);

    // Data of a drawn vessel are held to the same limits as a file.
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_TRUE(vars);
    std::wstring data;
    ASSERT_TRUE(vars->get(L"BEHAELTER_DATEN", data, VST_OBJECT, id));
    CNode forged;
    ASSERT_TRUE(forged.ReadFromString(data, L':'));
    // Split at ':', this gives three empty values, then 1000 and 100000. The refusal therefore has
    // to name value 5.
    forged.FindLeaf(L"RundDaten")->SetValue(L":::1000:100000");
    ASSERT_EQ(vars->set(L"BEHAELTER_DATEN", forged.WriteToString(L':'), VST_OBJECT, id), kVarOk);
    std::wstring refusal;
    // A refused load must leave the vessel as it was, which the nozzle count below confirms.
    EXPECT_EQ(taken->loadFromObject(id, &refusal), 0);
    EXPECT_NE(refusal.find(L"\"RundDaten\", Wert 5: \"100000\""), std::wstring::npos);
    EXPECT_EQ(taken->stutzenKoerper.GetSize(), 1) << "the vessel taken before stays";
    // The valid data go back before the steps below change the same component.
    ASSERT_EQ(vars->set(L"BEHAELTER_DATEN", data, VST_OBJECT, id), kVarOk);

    // Changing keeps the component; an erased one is not changed (null, nothing reported).
    EXPECT_EQ(vessel->draw(id), id);
    {
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForWrite);
        component->erase();
    }
    EXPECT_TRUE(vessel->draw(id).isNull());
    // With an empty queue the prompt for the point gets no answer, which counts as cancelling.
    HostInput::instance().clear();
    EXPECT_TRUE(vessel->draw(AcDbObjectId()).isNull()) << "placement cancelled";
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// Placing a new vessel switches the drawing's medium-layer setting off for the insertion only:
// afterwards the drawing holds what it held before, and no value where it had none, whether the
// vessel was placed or the placement cancelled.
TEST(VesselDraw, PlacingLeavesTheMediumLayerSettingAsItWas)
{
    VesselDrawing drawing;
    auto vessel = drawing.standingVessel();
    NORVAKVARS* vars = nvkTubeplanVars();
    ASSERT_TRUE(vars);
    const struct {
        const char* name;
        bool had;
        bool placed;
    } cases[] = {{"none before, placed", false, true},
                 {"none before, cancelled", false, false},
                 {"3 before, placed", true, true},
                 {"3 before, cancelled", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one drawing, so the value left by the case before has to go first.
        vars->removeDrawingValue(L"SLDB_CATPRODUCT_MEDIUM_LAYER");
        if (c.had) ASSERT_EQ(vars->make_set(L"SLDB_CATPRODUCT_MEDIUM_LAYER", 3), kVarOk);
        HostInput::instance().clear();
        if (c.placed) HostInput::instance().push(L"1000,2000,0");
        // Drawing must succeed exactly when a point was queued; a cancelled placement gives a null
        // id.
        EXPECT_EQ(vessel->draw(AcDbObjectId()).isNull(), !c.placed);
        int value = -1;
        // The return value tells whether the drawing holds a value at all, and so separates "none"
        // from any number. The number itself is compared only where one was set before.
        EXPECT_EQ(vars->get(L"SLDB_CATPRODUCT_MEDIUM_LAYER", value), c.had);
        if (c.had) EXPECT_EQ(value, 3);
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// The height runs from head tip to head tip: a vessel whose heads take all of it has no body
// between them and is refused with a message, instead of a body pipe running backwards through
// both heads. Flat ends leave the whole height to the body.
TEST(VesselDraw, AVesselNoTallerThanItsTwoHeadsIsRefused)
{
    VesselDrawing drawing;
    struct Case {
        const char* name;
        double beyondHeads;
        bool lying, flat, built;
    } cases[] = {
        {"standing, heads deeper than the body", -100, false, false, false},
        {"standing, heads meeting", 0, false, false, false},
        {"lying, heads longer than the body", -100, true, false, false},
        {"standing, a short body", 50, false, false, true},
        {"flat ends", -100, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vessel = drawing.standingVessel();
        if (c.lying) vessel->lage = 1;
        // Read before the flat case clears the rows below, as headRow needs them. The flat vessel
        // thus gets the same height that is too small for a vessel with heads.
        const double heads = headRow(vessel->bodenSatz) + headRow(vessel->deckelSatz);
        // What is left for the body is exactly beyondHeads: -100 and 0 leave none, 50 leaves a
        // short one.
        vessel->hoehe = heads + c.beyondHeads;
        if (c.flat) {
            // Row and catalogue are cleared together at both ends, which makes the ends flat.
            vessel->bodenSatz = vessel->deckelSatz = AcDbObjectId();
            vessel->bodenKatalog = vessel->deckelKatalog = AcDbObjectId();
        }
        nvkMessageBoxes::clearRecords();
        EXPECT_EQ(vessel->validate(false), c.built);
        const AcDbObjectId blockId = vessel->buildBlock(true);
        EXPECT_EQ(!blockId.isNull(), c.built);
        if (!c.built) {
            // The records were cleared before validate(false), so that call and buildBlock(true)
            // together may leave one message, not one each.
            EXPECT_EQ(nvkMessageBoxes::records().size(), 1u) << "the planner is told why";
            continue;
        }
        const BlockContent content = contentOf(blockId);
        ASSERT_FALSE(content.pipes.empty());
        // Comparing z is enough because both cases that get built are standing ones.
        EXPECT_GT(content.pipes[0].end.z, content.pipes[0].start.z) << "the body runs upwards";
    }
}

// Changing a drawn vessel gives its component the new nozzles' free ports: a pipe joined at a
// nozzle that stays keeps its link (under its new port number when nozzles before it came or
// went); a pipe at a nozzle that moved or went is freed on both sides, never left naming a port
// that does not name it back.
TEST(VesselDraw, ChangingAVesselKeepsThePipesAtNozzlesThatStayAndFreesTheOthers)
{
    VesselDrawing drawing;
    struct Case {
        const char* name;
        // A plain function pointer suffices, as the lambdas below capture nothing and work on the
        // vessel passed in.
        void (*change)(CNorvakBehaelter&);
        bool firstKept, secondKept;
    } cases[] = {
        {"nothing changed", [](CNorvakBehaelter&) {}, true, true},
        {"the first nozzle longer", [](CNorvakBehaelter& v) { v.stutzenKoerper[0]->auskragung = 500; }, false, true},
        {"the first nozzle removed",
         [](CNorvakBehaelter& v) {
             // The list holds plain pointers: the nozzle is deleted first, then its slot is taken
             // out and the second nozzle moves up to index 0.
             delete v.stutzenKoerper[0];
             v.stutzenKoerper.RemoveAt(0);
         },
         false, true},
        {"a nozzle added before them",
         [](CNorvakBehaelter& v) {
             // Inserting at index 0 moves the existing nozzles to 1 and 2, so their ports get new
             // numbers although they stay in place. At 1500 the new nozzle is well away from those
             // at 300 and 600.
             auto* first = new CNorvakBehaelterStutzen(&v);
             first->setNennweite(50);
             first->auskragung = 200;
             first->abstand = 1500;
             v.stutzenKoerper.InsertAt(0, first);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vessel = drawing.standingVessel();
        VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, 0, 300);
        VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, M_PI / 2, 600);
        HostInput::instance().clear();
        HostInput::instance().push(L"0,0,0");
        const AcDbObjectId id = vessel->draw(AcDbObjectId());
        ASSERT_FALSE(id.isNull());
        std::vector<AcDbObjectId> pipes;
        {
            // Opened for write because connecting a pipe also changes the component's port. The
            // scope closes it again before the vessel is redrawn.
            AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForWrite);
            ASSERT_EQ(component->anschlussAnzahl(true), 2);
            for (int i = 0; i < 2; ++i) {
                const NvkAnschluss* port = component->getAnschluss(i);
                auto* pipe = new nvkDbRohr();
                AcCmColor colour;
                // The pipe starts exactly at the vessel's port and runs 500 along its normal, so
                // its port 0 is the end to join. Its row is the nozzle's own, which works because
                // port i belongs to nozzle i here.
                ASSERT_TRUE(initNewRohr(pipe, 1.0, colour, drawing.db()->layerZero(), AcDbObjectId(), -1, 6.0, 0,
                                        vessel->stutzenKoerper[i]->rohrSatz, 4, L"", 0.0, AcDbObjectId(),
                                        port->getPosition(), port->getPosition() + 500.0 * port->getNormal(),
                                        AcGeVector3d::kZAxis));
                // The pipe goes into the drawing before it is joined: links name their partner by
                // object id, and only an object in a database has one.
                pipes.push_back(addToModelSpace(drawing.db(), pipe));
                AcDbObjectPointer<nvkDbRohr> joined(pipes.back(), AcDb::kForWrite);
                ASSERT_EQ(joined->connectTo(0, component.object(), i), Acad::eOk);
            }
        }
        c.change(*vessel);
        // Redrawing with the existing id has to keep the component, as the pipes' links name that
        // id.
        ASSERT_EQ(vessel->draw(id), id);
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        // First the vessel's side: each port that says it is connected must lead to a pipe whose
        // port names this component back. Ports that aren't connected, such as that of an added
        // nozzle, are passed over.
        for (int i = 0; i < component->anschlussAnzahl(true); ++i) {
            const NvkAnschluss* port = component->getAnschluss(i);
            if (!port->isConnected()) continue;
            AcDbObjectPointer<nvkDbRohr> partner(port->getConBauteilId(), AcDb::kForRead);
            ASSERT_EQ(partner.openStatus(), Acad::eOk);
            EXPECT_EQ(partner->getAnschluss(port->getConAnsNr())->getConBauteilId(), id) << "vessel port " << i;
        }
        const bool kept[] = {c.firstKept, c.secondKept};
        // Then the pipes' side, since a pipe left with a one-sided link wouldn't be found from the
        // vessel's ports.
        for (int p = 0; p < 2; ++p) {
            SCOPED_TRACE(p);
            AcDbObjectPointer<nvkDbRohr> pipe(pipes[p], AcDb::kForRead);
            const NvkAnschluss* end = pipe->getAnschluss(0);
            EXPECT_EQ(end->isConnected(), kept[p]);
            if (!end->isConnected()) continue;
            EXPECT_EQ(end->getConBauteilId(), id);
            // Looked up by the number stored in the pipe and not by p, because the port number may
            // have changed: with a nozzle added in front, the first pipe belongs at port 1 instead
            // of 0.
            const NvkAnschluss* back = component->getAnschluss(end->getConAnsNr());
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->getConBauteilId(), pipes[p]) << "the vessel names the pipe back";
            // A link to the wrong nozzle could still name the pipe back, so the positions have to
            // agree as well.
            EXPECT_TRUE(back->getPosition().isEqualTo(end->getPosition()));
        }
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// A flat end closes the body: the body pipe's end there is no connection of the vessel, so
// the drawn vessel offers only its nozzles' free ends, never a port the size of its shell.
TEST(VesselDraw, AFlatEndIsNoConnectionOfTheVessel)
{
    VesselDrawing drawing;
    for (const bool lying : {false, true}) {
        SCOPED_TRACE(lying ? "lying" : "standing");
        auto vessel = drawing.standingVessel();
        if (lying) {
            vessel->setLage(1);
            // For a lying vessel this is the height of the axis. With a radius of 508 the shell
            // then clears the floor by 92.
            vessel->hoeheUeberBoden = 600;
        }
        // One call for each end; both have to find the flat entry, or a head would close that end.
        ASSERT_EQ(vessel->setBodenKatalogByText(true, L"Flachboden"), 1);
        ASSERT_EQ(vessel->setBodenKatalogByText(false, L"Flachboden"), 1);
        VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 50, 300, 0, 500);
        HostInput::instance().clear();
        HostInput::instance().push(L"0,0,0");
        const AcDbObjectId id = vessel->draw(AcDbObjectId());
        ASSERT_FALSE(id.isNull());
        AcDbObjectPointer<nvkDbNetComponent> component(id, AcDb::kForRead);
        ASSERT_EQ(component->anschlussAnzahl(true), 1) << "the nozzle's flange only";
        // The DN tells the nozzle's port from one at the end of the shell, which would have the
        // size of the body.
        EXPECT_NEAR(component->getAnschluss(0)->getDn(), 50, 1e-9);
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}
