// The manifold set-up: growing on demand, proposed distances, level heights, editing nozzles,
// return nozzles and the description.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AcDbObjectPointer.h"
#include "CLeaf.h"
#include "CNode.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkPartsSet.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBauteil.h"
#include "nvkVerteilerBauteile.h"
#include "nvkBaseLayerPartManager.h"
#include "nvkGewerkeManager.h"
#include "nvkVerteilerGeometrie.h"

namespace {

// Puts a manifold set-up through its paces: a beam, the row of nozzles on it, and the distances,
// heights, positions and texts worked out from both. The fixture starts each test with an empty
// setUp, and useType gives its beam a type and a distance mode. A test then creates nozzles, sets
// or recomputes values and reads them back; where a table of cases must not share state, the loop
// builds its own set-up. Distance i lies between nozzle i and nozzle i + 1, so n nozzles have n -
// 1 distances, with one more at either end of the beam.
class SetUpTest : public ManifoldTest {
protected:
    // The sample steel set in a drawing of this test, named as the beam's parts set.
    std::wstring useSteelSet()
    {
        // The drawing is kept in the fixture, not in a local, because the tests go on using the
        // set by its name after this function has returned.
        drawing = std::make_unique<ConstructionDrawing>();
        AcDbObjectPointer<nvkPartsSet> set(drawing->loadSampleSet(L"RWB_STAHL_PN16"), AcDb::kForRead);
        EXPECT_EQ(set.openStatus(), Acad::eOk);
        // A set that did not open has already been reported by the EXPECT above; the empty name
        // keeps the function from reading through a pointer that was never opened.
        return set.openStatus() == Acad::eOk ? set->getName() : std::wstring();
    }
    // Declared before setUp and therefore destroyed after it, so the drawing is still there while
    // the set-up is torn down.
    std::unique_ptr<ConstructionDrawing> drawing;
    // Start distance 120, end distance 130 and end pitch 90 all differ, so a result shows which of
    // the three it was taken from. A second call in the same test replaces the type on the same
    // beam and leaves the nozzles alone.
    void useType(int kind, int mode)
    {
        // The beam gets only the bare pointer through setTyp, so the fixture's shared pointer
        // holds the type for as long as the test works with it.
        type = makeType(L"Test", kind);
        type->startDistance = 120;
        type->endDistance = 130;
        type->endPitch = 90;
        setUp.getBalken()->setTyp(type.get());
        setUp.getBalken()->distanceMode = mode;
    }
    nvkVerteilerAufbau setUp;
    std::shared_ptr<nvkVerteilerBalkenDaten> type;
};

TEST_F(SetUpTest, GrowsOnDemandWithNamedFlowNozzles)
{
    EXPECT_EQ(setUp.getAnzahlStutzen(), 0);
    // With false as second argument an index beyond the end gives nullptr and creates nothing;
    // with true the missing nozzles are created up to that index.
    EXPECT_EQ(setUp.getStutzen(0, false), nullptr);
    // No nozzle is asked for here, only two levels. The set-up remembers the level count: the
    // three nozzles created by the next call each come with two parts and two pass pieces.
    setUp.ensureSize(0, 2);
    ASSERT_NE(setUp.getStutzen(2, true), nullptr);
    EXPECT_EQ(setUp.getAnzahlStutzen(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
        EXPECT_EQ(nozzle.name, L"<Unbenannt>");
        EXPECT_EQ(nozzle.medium, L"VL");
        ASSERT_EQ(nozzle.parts.size(), 2u);
        EXPECT_EQ(nozzle.parts[1]->type, currentEmptyBauteil());
        EXPECT_EQ(nozzle.parts[1]->type->displayName, L"<leer>");
        EXPECT_EQ(nozzle.passPieces.size(), 2u);
    }
    for (int i = 0; i < 2; ++i) {
        // Starting at -1 tells a flag that was written as 0 from one that was not written at all.
        int fixed = -1;
        EXPECT_EQ(setUp.getStutzenAbstand(i, &fixed), 0.0);
        EXPECT_EQ(fixed, 0);
    }
    EXPECT_FALSE(setUp.hasBalkenTyp());
}

TEST_F(SetUpTest, ClearDistanceFromPassPieceWidths)
{
    // Without installed parts each nozzle rises as one steel pipe to its open weld end: the pass
    // piece is as wide as the pipe (DN 100: 114.3, DN 80: 88.9, DN 50: 60.3).
    const std::wstring steel = useSteelSet();
    struct Case {
        const char* name;
        double leftDn, rightDn, clear, expected;
        std::wstring leftSet;
    } cases[] = {
        {"114.3 and 88.9 round up to 5 mm", 100, 80, 200, 305, steel},
        {"60.3 and 60.3 round up to 5 mm", 50, 50, 200, 265, steel},
        {"no parts set, no pass piece", 100, 80, 200, 245, L"GIBTS-NICHT"},
        {"clear distance 0", 100, 100, 0, 115, steel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau fresh;
        auto kept = makeType(L"EV", nvkVerteilerBalkenDaten::kScaleBlock);
        fresh.getBalken()->setTyp(kept.get());
        fresh.getBalken()->partsSet = steel;
        fresh.getBalken()->distanceMode = nvkVerteilerBalken::kClearDistance;
        fresh.getBalken()->clearDistance = c.clear;
        // Asking for nozzle 1 creates nozzle 0 as well, which is why the loop below can fetch both
        // without creating.
        fresh.getStutzen(1, true);
        for (int i = 0; i < 2; ++i) {
            nvkVerteilerStutzen& nozzle = *fresh.getStutzen(i, false);
            nozzle.dn = i == 0 ? c.leftDn : c.rightDn;
            nozzle.pn = 16;
            nozzle.connection = nvkVerteilerStutzen::kOpenEnd;
            // The flag makes the nozzle's own parts set count instead of the beam's. Without it
            // the third case would find the beam's steel set and get a width on the left.
            nozzle.ownPartsSet = 1;
            nozzle.partsSet = i == 0 ? c.leftSet : steel;
        }
        // calcAbstand counts by the right-hand nozzle: 1 is the gap between nozzles 0 and 1, the
        // same gap that getStutzenAbstand knows as 0.
        EXPECT_DOUBLE_EQ(fresh.calcAbstand(1), c.expected);
    }
    // A parts set that cannot be found counts as width 0 and must not bring up a message box while
    // distances are computed.
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
}

// The ends follow from kind and mode together. With axis distance 150 on kind 1 both ends get half
// of it, 75. With clear distance the ends come from the type: the end pitch 90 on a tubular beam,
// otherwise 120 and 130. Kind 5 ignores the axis distance 150 even in axis mode and takes 120, 90
// and 130 from its type.
TEST_F(SetUpTest, ProposedEndDistancesByKind)
{
    struct Case {
        const char* name;
        int kind, mode;
        double left, middle, right;
    } cases[] = {
        {"axis distance 150 on kind 1", nvkVerteilerBalkenDaten::kScaleBlock, 0, 75, 150, 75},
        {"clear distance on a tubular beam ends at the end pitch", nvkVerteilerBalkenDaten::kTubular, 1, 90, 200, 90},
        {"clear distance on kind 1 ends at start and end distance", nvkVerteilerBalkenDaten::kScaleBlock, 1, 120, 200,
         130},
        {"axis distance on kind 5", nvkVerteilerBalkenDaten::kPuravent, 0, 120, 90, 130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau fresh;
        auto kept = makeType(L"T", c.kind);
        kept->startDistance = 120;
        kept->endDistance = 130;
        kept->endPitch = 90;
        fresh.getBalken()->setTyp(kept.get());
        fresh.getBalken()->distanceMode = c.mode;
        fresh.getBalken()->axisDistance = 150;
        fresh.getStutzen(1, true);
        // The proposals are written only by this call; the beam's values set above do not change
        // distances by themselves.
        fresh.updateAbstaende();
        EXPECT_DOUBLE_EQ(fresh.getAbstandLinks(), c.left);
        EXPECT_DOUBLE_EQ(fresh.getStutzenAbstand(0), c.middle);
        EXPECT_DOUBLE_EQ(fresh.getAbstandRechts(), c.right);
        EXPECT_DOUBLE_EQ(fresh.getGesamtLaenge(), c.left + c.middle + c.right);
    }
}

// On a paired kind nozzles 0 and 1 share one place, as do 2 and 3. The even distances lie within a
// pair and read as 0 although 100 and 102 were set, so the length is 50 + 101 + 60 = 211.
TEST_F(SetUpTest, PairedKindsCountOnlyOddDistances)
{
    useType(nvkVerteilerBalkenDaten::kDoubleScaleBlock, 0);
    setUp.getStutzen(3, true);
    setUp.setAbstandLinks(50);
    setUp.setAbstandRechts(60);
    for (int i = 0; i < 3; ++i) setUp.setStutzenAbstand(i, 100.0 + i);
    EXPECT_EQ(setUp.getStutzenAbstand(0), 0.0);
    EXPECT_EQ(setUp.getStutzenAbstand(2), 0.0);
    EXPECT_EQ(setUp.getStutzenAbstand(1), 101.0);
    EXPECT_DOUBLE_EQ(setUp.getGesamtLaenge(), 50 + 101 + 60);
}

// The dialogs take pairs of a paired beam out and put them in two nozzles at a time: the
// spacings the planner set between the remaining pairs stay where they were.
TEST_F(SetUpTest, PairsTakenOutOrPutInKeepTheSpacingsOfTheOtherPairs)
{
    // The three old pairs stand at 50, 150 and 252. Taking a pair out also takes the spacing on
    // its left, or the one on its right for the first pair. Without the middle pair the 100 goes
    // and the 102 stays, so the last pair moves to 152.
    struct Case {
        const char* name;
        bool insert;
        int pair;                        // the pair taken out or put in before
        std::vector<double> positions;   // of the old pairs afterwards, from the left end
    } cases[] = {
        {"first pair out", false, 0, {50, 50 + 102}},
        {"middle pair out", false, 1, {50, 50 + 102}},
        {"last pair out", false, 2, {50, 50 + 100}},
        {"pair in at the end", true, 3, {50, 50 + 100, 50 + 100 + 102}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau pairs;
        auto paired = makeType(L"Paar", nvkVerteilerBalkenDaten::kDoubleScaleBlock);
        pairs.getBalken()->setTyp(paired.get());
        pairs.getBalken()->distanceMode = 0;
        pairs.getStutzen(5, true);
        pairs.setAbstandLinks(50);
        pairs.setStutzenAbstand(1, 100);
        pairs.setStutzenAbstand(3, 102);
        for (int i = 0; i < 6; ++i) pairs.getStutzen(i, false)->name = std::to_wstring(i);
        if (c.insert) {
            // Front and rear go in one after the other. Between the two calls the number of
            // nozzles is odd and the pairs are out of step, so positions are read only after the
            // second call.
            pairs.insertStutzen(2 * c.pair);
            pairs.insertStutzen(2 * c.pair + 1);
        } else {
            pairs.deleteStutzen(2 * c.pair);
            // The same index again: after the first deletion the rear nozzle of the pair has moved
            // up to this place.
            pairs.deleteStutzen(2 * c.pair);
        }
        const int count = pairs.getAnzahlStutzen();
        ASSERT_EQ(count % 2, 0);
        std::vector<double> positions;
        double x = pairs.getAbstandLinks();
        for (int i = 0; i < count; i += 2) {
            // The step from one pair to the next is the odd distance before the front nozzle: for
            // i = 2 that is distance 1.
            if (i > 0) x += pairs.getStutzenAbstand(i - 1);
            EXPECT_EQ(pairs.getStutzenAbstand(i), 0.0) << "front and rear stand at one place";
            positions.push_back(x);
        }
        // Cuts off the pair that was put in at the end. Its own spacing is a proposal and not part
        // of what the planner had set.
        positions.resize(c.positions.size());
        EXPECT_EQ(positions, c.positions);
    }
}

// A distance set by hand is marked as fixed, at the left end as well as between nozzles. update
// fills in only the unmarked ones, here distance 0 with 150. recalcAbstaende(true) clears the
// marks, so 333 becomes 150 and the left end goes from 11 to half the axis distance, 75.
TEST_F(SetUpTest, FixedDistanceSurvivesUpdateUntilAllAreRecomputed)
{
    useType(nvkVerteilerBalkenDaten::kScaleBlock, 0);
    setUp.getBalken()->axisDistance = 150;
    setUp.getStutzen(2, true);
    setUp.setStutzenAbstand(1, 333);
    setUp.setAbstandLinks(11);
    setUp.update(0);
    int fixed = 0;
    EXPECT_EQ(setUp.getStutzenAbstand(1, &fixed), 333);
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(setUp.getStutzenAbstand(0), 150);
    EXPECT_EQ(setUp.getAbstandLinks(), 11);
    setUp.recalcAbstaende(true);
    EXPECT_EQ(setUp.getStutzenAbstand(1, &fixed), 150);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(setUp.getAbstandLinks(&fixed), 75);
    EXPECT_EQ(fixed, 0);
}

// A nozzle takes the distance on its left with it, index erase - 1; the first one has none there
// and takes distance 0. Five nozzles have 100, 101, 102 and 103 between them, and deleting nozzle
// 3 removes the 102.
TEST_F(SetUpTest, DeletingNozzlesTakesTheirDistance)
{
    struct Case {
        const char* name;
        int nozzles, erase;
        std::vector<double> distances;
    } cases[] = {
        {"the first nozzle takes distance 0", 4, 0, {101, 102}},
        {"nozzle 3 takes distance 2", 5, 3, {100, 101, 103}},
        {"the last nozzle takes the last distance", 3, 2, {100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau fresh;
        fresh.getStutzen(c.nozzles - 1, true);
        for (int i = 0; i + 1 < c.nozzles; ++i) fresh.setStutzenAbstand(i, 100.0 + i);
        fresh.getStutzen(c.erase, false)->name = L"weg";
        ASSERT_TRUE(fresh.deleteStutzen(c.erase));
        ASSERT_EQ(fresh.getAnzahlStutzen(), c.nozzles - 1);
        for (int i = 0; i < fresh.getAnzahlStutzen(); ++i) EXPECT_NE(fresh.getStutzen(i, false)->name, L"weg");
        for (std::size_t i = 0; i < c.distances.size(); ++i) EXPECT_EQ(fresh.getStutzenAbstand(int(i)), c.distances[i]);
    }
}

// The only nozzle has no neighbour and so no distance to take along. A further deletion on the
// empty set-up is refused with false.
TEST_F(SetUpTest, DeletingTheOnlyNozzleLeavesAnEmptySetUp)
{
    setUp.getStutzen(0, true);
    EXPECT_TRUE(setUp.deleteStutzen(0));
    EXPECT_EQ(setUp.getAnzahlStutzen(), 0);
    EXPECT_FALSE(setUp.deleteStutzen(0));
    EXPECT_DOUBLE_EQ(setUp.getGesamtLaenge(), 0.0);
}

TEST_F(SetUpTest, MovingInsertingAndCopyingNozzles)
{
    setUp.ensureSize(3, 1);
    for (int i = 0; i < 3; ++i) setUp.getStutzen(i, false)->name = std::wstring(1, wchar_t(L'A' + i));
    auto names = [&] {
        std::wstring all;
        for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) all += setUp.getStutzen(i, false)->name;
        return all;
    };
    // The target position is counted before the nozzle is taken out. Moving nozzle 1 in front of
    // nozzle 2 leaves it where it is, which is reported as false; target 3 in a row of three means
    // the end.
    EXPECT_FALSE(setUp.moveStutzen(1, 2));
    EXPECT_EQ(names(), L"ABC");
    EXPECT_TRUE(setUp.moveStutzen(0, 3));
    EXPECT_EQ(names(), L"BCA");
    EXPECT_TRUE(setUp.moveStutzen(2, 0));
    EXPECT_EQ(names(), L"ABC");

    EXPECT_EQ(setUp.insertStutzen(5), nullptr);
    EXPECT_EQ(setUp.copyStutzen(3, 0), nullptr);
    setUp.getStutzen(1, false)->dn = 40;
    // The lower nozzle is created on request and belongs to its nozzle, so the copy must bring one
    // of its own with the same DN 20.
    setUp.getStutzen(1, false)->getUnten(true)->dn = 20;
    // A position equal to the number of nozzles appends; the refused calls above used a position
    // beyond that and a source that does not exist.
    nvkVerteilerStutzen* copy = setUp.copyStutzen(1, 3);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(names(), L"ABCB");
    EXPECT_EQ(copy->dn, 40);
    ASSERT_TRUE(copy->hasUnten());
    EXPECT_EQ(copy->getUnten(false)->dn, 20);
    EXPECT_NE(copy, setUp.getStutzen(1, false));
    EXPECT_EQ(copy->parts.size(), 1u);
    ASSERT_NE(setUp.insertStutzen(0), nullptr);
    EXPECT_EQ(names(), L"<Unbenannt>ABCB");
    EXPECT_EQ(setUp.getAnzahlStutzen(), 5);
}

TEST_F(SetUpTest, InsertedAndCopiedNozzlesBringOneDistanceEach)
{
    // Axis distances make every proposed distance 100: a surplus 0 would show in the sum.
    useType(nvkVerteilerBalkenDaten::kTubular, nvkVerteilerBalken::kAxisDistance);
    setUp.getBalken()->axisDistance = 100;
    // Reads the distances as they would be saved, because their number matters here as much as
    // their values: a surplus entry in the list would not be noticed when asking for single
    // distances by index.
    const auto storedDistances = [&] {
        std::unique_ptr<CNode> tree(setUp.toNode());
        const CLeaf* leaf = tree->FindLeaf(L"StAbst");
        std::vector<double> distances;
        // Values count from 1, and every distance is followed by a second value that is skipped,
        // hence the step of two. With a single nozzle the leaf is empty and must not be taken for
        // one distance.
        for (int n = 1; !leaf->GetValue().empty() && n <= leaf->NrOfValues(L':'); n += 2)
            distances.push_back(std::stod(leaf->GetStrLeafValue(n, L':')));
        return distances;
    };
    struct Step {
        const char* name;
        int copyOf;  // -1: a new nozzle
        int position;
    } steps[] = {
        {"the first nozzle", -1, 0}, {"appended", -1, 1}, {"in front", -1, 0},
        {"in the middle", -1, 2},    {"a copy appended", 0, 4}, {"a copy in the middle", 1, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NE(step.copyOf < 0 ? setUp.insertStutzen(step.position) : setUp.copyStutzen(step.copyOf, step.position),
                  nullptr);
        setUp.update(0);  // as the dialogs do after an insertion
        const std::vector<double> distances = storedDistances();
        // One nozzle stores no distance and six store five: each insertion or copy adds exactly
        // one, except for the first nozzle, which adds none.
        ASSERT_EQ(static_cast<int>(distances.size()), setUp.getAnzahlStutzen() - 1);
        for (double distance : distances) EXPECT_DOUBLE_EQ(distance, 100);
    }
}

// The height is measured to the middle of the part. The minimum 150 plus half the install length
// 100 needs 200, so a wish of 120 is raised to 200 and answered with 0, while 200 itself still
// stands and gives 1.
TEST_F(SetUpTest, WishedHeightStandsOnlyWhenThePartsFit)
{
    nvkVerteilerBauteil valve;
    valve.kind = nvkVerteilerBauteil::kCatalogue;
    valve.installLength = 100;
    // On the empty set-up this call creates nozzle 0 and its first level, so the next line can
    // fetch the nozzle without creating it.
    setUp.getEinbauteil(0, 0)->type = &valve;
    setUp.getStutzen(0, false)->minHeight = 150;
    struct Case {
        const char* name;
        double wish;
        int result;
        double kept;
    } cases[] = {
        {"below what the part needs", 120, 0, 200},
        {"above it", 260, 1, 260},
        {"exactly it", 200, 1, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double kept = 0;
        EXPECT_EQ(setUp.setSpindelHoehe(0, c.wish, &kept), c.result);
        EXPECT_DOUBLE_EQ(kept, c.kept);
        EXPECT_DOUBLE_EQ(setUp.getSpindelHoehe(0), c.kept);
    }
}

TEST_F(SetUpTest, LevelHeightsMakeRoomForPassPieces)
{
    // Two butterfly valves DN 25 stacked on DN 50 nozzles of the steel set: the first level makes
    // room for the chain from the beam up to the valve, the second for the one between the valves.
    const std::wstring steel = useSteelSet();
    useFittingIndex({{L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25", L"Absperrklappe", 16, 16,
                      25, 100, 0, 100, 80, 80, L"17", L"17"}});
    // Looked up only after the index has been put in place, since the list of parts is built from
    // it.
    const nvkVerteilerBauteil* valve = findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"ARM_NORD", L"AK-PN16-DN25");
    ASSERT_NE(valve, nullptr);
    setUp.getBalken()->partsSet = steel;
    setUp.ensureSize(2, 2);
    for (int i = 0; i < 2; ++i) {
        nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
        nozzle.dn = 25;
        nozzle.pn = 16;
        // A minimum this low cannot decide the result: the heights have to come from the valves
        // and the pass pieces.
        nozzle.minHeight = 10;
        setUp.getEinbauteil(i, 0)->type = valve;
        setUp.getEinbauteil(i, 1)->type = valve;
    }
    // Heights and pass pieces depend on each other, as a piece is measured at a given height and
    // the height must make room for that piece. update has to bring both to rest before they are
    // measured below.
    setUp.update(0);
    nvkVerteilerPassStutzen below, between;
    ASSERT_TRUE(setUp.getGeometrie().messePassStueckStutzen(below, setUp, *setUp.getStutzen(0, false),
                                                             setUp.getEinbauteil(0, 0), setUp.getSpindelHoehe(0), 0, 0));
    ASSERT_EQ(setUp.getGeometrie().messePassStueckBauteile(between, setUp, *setUp.getStutzen(0, false),
                                                            *setUp.getEinbauteil(0, 0), *setUp.getEinbauteil(0, 1),
                                                            setUp.getSpindelHoehe(1), 0),
              1);
    EXPECT_GT(below.length, 0.0);
    EXPECT_EQ(below.needed, 1);
    EXPECT_EQ(between.needed, 1);
    // The 50 is half the 100 mm install length, from the lower end of the valve to its middle. The
    // second level adds it twice, for the upper half of the lower valve and the lower half of the
    // upper one.
    EXPECT_NEAR(setUp.getSpindelHoehe(0), 50 + below.length, 1.0);
    // The index gives the valves 100 mm, their drawing 33: the heights must still settle.
    EXPECT_GE(setUp.getSpindelHoehe(1), 50 + between.length + 50 - 1.0);
    EXPECT_LT(setUp.getSpindelHoehe(1), 1000.0) << "a longer index length must not make the levels grow without end";
}

// The flag always takes the new value, but only VL and RL are exchanged with it; a medium with
// another name keeps it. Setting the flag it already has must not toggle the medium.
TEST_F(SetUpTest, ReturnFlagSwitchesOnlyFlowAndReturnMedia)
{
    struct Case {
        const char* name;
        std::wstring medium;
        int from, to;
        std::wstring expected;
    } cases[] = {
        {"VL turns RL", L"VL", 0, 1, L"RL"},
        {"RL turns VL", L"RL", 1, 0, L"VL"},
        {"Heizung stays", L"Heizung", 0, 1, L"Heizung"},
        {"same flag changes nothing", L"VL", 0, 0, L"VL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerStutzen nozzle;
        nozzle.medium = c.medium;
        nozzle.returnFlag = c.from;
        nozzle.setRuecklauf(c.to);
        EXPECT_EQ(nozzle.medium, c.expected);
        EXPECT_EQ(nozzle.returnFlag, c.to);
    }
}

TEST_F(SetUpTest, InfoTextDescribesEveryNozzle)
{
    useType(nvkVerteilerBalkenDaten::kScaleBlock, 0);
    setUp.ensureSize(4, 1);
    // Positions add up from the left end: 100, 300, 500, 700. The right end is never set and
    // counts 0, so the beam is 700 long.
    setUp.setAbstandLinks(100);
    for (int i = 0; i < 3; ++i) setUp.setStutzenAbstand(i, 200);
    struct Nozzle {
        int connection;
        double dn;
        std::wstring name;
    } nozzles[] = {{1, 50, L""}, {2, 25, L"Bad"}, {5, 32, L""}, {4, 15, L""}};
    for (int i = 0; i < 4; ++i) {
        nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
        nozzle.connection = nozzles[i].connection;
        nozzle.dn = nozzles[i].dn;
        nozzle.name = nozzles[i].name;
        nozzle.pn = 16;
    }
    std::wstring text;
    setUp.getInfoText(text);
    EXPECT_EQ(text, L"Test\nDimension: DN 50\nLänge: 700\nAnzahl Konsolen: 2\nKonsolenhöhe: 270\nAnzahl Stutzen: 4"
                    L"\nFlansch-Stutzen PN 16, DN 50, L= 0\nLage: +100"
                    L"\nAußengewinde-Stutzen 1\", L= 0 (Bad)\nLage: +300"
                    L"\nLage: +500"
                    L"\nInnengewinde-Stutzen 1/2\", L= 0\nLage: +700");
}

TEST_F(SetUpTest, SinusAmplitudeFromTheTypeTable)
{
    EXPECT_EQ(setUp.getSinusAmplitude(50), 10.0) << "no table";
    useType(nvkVerteilerBalkenDaten::kSinus, 0);
    // Catalogues list the pairs from the largest size down: the last pair of size at least DN is
    // the smallest that fits. None fitting, or an amplitude 0, gives the table's last number.
    type->amplitudes = {80, 30, 50, 20, 25, 12};
    struct Case {
        double dn, amplitude;
    } cases[] = {{20, 12}, {25, 12}, {40, 20}, {50, 20}, {65, 30}, {100, 12}};
    // DN 40 fits both 80 and 50, and the later pair wins with 20. DN 65 fits only 80 and gets 30.
    // DN 100 is larger than every size and falls back to the last number, 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dn);
        EXPECT_EQ(setUp.getSinusAmplitude(c.dn), c.amplitude);
    }
    // DN 50 finds size 80, but its amplitude is 0, so the last number 12 is used instead.
    type->amplitudes = {80, 0, 25, 12};
    EXPECT_EQ(setUp.getSinusAmplitude(50), 12);
}

// An unknown set is answered with 0 and the caller's list stays empty, so a dialog can tell it
// from a set that has sizes.
TEST_F(SetUpTest, AnUnknownPartsSetHasNoPnOrDnList)
{
    std::vector<double> numbers;
    EXPECT_EQ(setUp.getPnListe(numbers, L"Piping_GIBT_ES_NICHT"), 0);
    EXPECT_EQ(setUp.getDnListe(numbers, L"Piping_GIBT_ES_NICHT", 16, 0), 0);
    EXPECT_TRUE(numbers.empty());
}

}  // namespace

TEST_F(SetUpTest, PairedNozzlesStandFrontAndRearAroundTheBeam)
{
    useType(nvkVerteilerBalkenDaten::kSinusBogen, nvkVerteilerBalken::kAxisDistance);
    type->width = 100;
    setUp.getBalken()->insulationThickness = 20;
    setUp.getStutzen(1, true);
    setUp.getStutzen(0, false)->dn = 50;
    setUp.getStutzen(1, false)->dn = 50;
    const nvkVerteilerGeometrie& geometry = setUp.getGeometrie();
    // No bend row (no parts set): the offset comes from insulation, flange estimate and 100.
    EXPECT_DOUBLE_EQ(geometry.getMaxBogenRadius(setUp), 0);
    // Insulation 20, 60 percent of DN 50 and the fixed 100 give 150 from the side of the beam.
    // Half the beam width, 50, comes on top, which puts the nozzles at 200 on either side of the
    // axis.
    EXPECT_DOUBLE_EQ(geometry.getSeitenAbstand(setUp), 20 + 50 * 0.6 + 100);
    double y = 0, turn = 0;
    geometry.getStutzenLage(setUp, 0, y, turn);
    EXPECT_DOUBLE_EQ(y, -200);
    EXPECT_DOUBLE_EQ(turn, 0);
    geometry.getStutzenLage(setUp, 1, y, turn);
    EXPECT_DOUBLE_EQ(y, 200);
    // The rear nozzle is turned by half a turn, so that it faces away from the beam as the front
    // one does.
    EXPECT_DOUBLE_EQ(turn, M_PI);
    EXPECT_DOUBLE_EQ(setUp.getStutzenAbstand(0), 0) << "a pair stands at one x";
    EXPECT_DOUBLE_EQ(geometry.getAnschlussHoehe(setUp), 0 + type->height / 2 + setUp.getBalken()->consoleHeight);

    // This kind is not paired: the same nozzle 1 moves onto the beam axis. y and turn still hold
    // 200 and pi from the call before, so both zeros must really be written.
    useType(nvkVerteilerBalkenDaten::kSinus, nvkVerteilerBalken::kAxisDistance);
    geometry.getStutzenLage(setUp, 1, y, turn);
    EXPECT_DOUBLE_EQ(y, 0);
    EXPECT_DOUBLE_EQ(turn, 0);
}

// The geometry is asked before the set-up is complete, first without a type and then without
// nozzles. Both must give 0, and a pipe record without a parts set a null id.
TEST_F(SetUpTest, NoTypeOrNoNozzlesHaveNoBendRadius)
{
    EXPECT_DOUBLE_EQ(setUp.getGeometrie().getMaxBogenRadius(setUp), 0) << "no type";
    useType(nvkVerteilerBalkenDaten::kPuravent, nvkVerteilerBalken::kAxisDistance);
    EXPECT_DOUBLE_EQ(setUp.getGeometrie().getMaxBogenRadius(setUp), 0) << "no nozzles";
    EXPECT_TRUE(setUp.getGeometrie().getDictRecord(setUp, L"Rohre", 50, 0).isNull());
}

TEST_F(SetUpTest, MediaOfTheDrawingWithoutThoseItsTradeSwitchedOff)
{
    nvkMedienManager* media = nvkMedienManager::instance();
    nvkGewerkeManager* trades = nvkGewerkeManager::instance();
    // The managers are shared by the whole test program. Their records and the current trade are
    // saved here and put back at the end, or later tests would see this test's media.
    const auto previousMedia = media->getDict();
    const auto previousTrades = trades->getDict();
    const std::wstring previousTrade = trades->getActDictkuerzel();
    media->setRecords({{L"VL", L"VL", L"Vorlauf", {}}, {L"AW", L"AW", L"Abwasser", {}}, {L"RL", L"RL", L"Rücklauf", {}}});
    trades->setRecords({{L"H", L"H", L"Heizung", {L"VL", L"RL"}}});
    trades->setActDictkuerzel(L"H");
    std::vector<std::wstring> list{L"schon da"};
    EXPECT_EQ(setUp.getMedienListe(list), 1);
    // The media are appended behind what the list already holds, as label and key joined by a
    // colon, and come out sorted although VL was entered before RL. AW is missing because trade H
    // does not name it.
    EXPECT_EQ(list, (std::vector<std::wstring>{L"schon da", L"Rücklauf:RL", L"Vorlauf:VL"}));
    media->setRecords(previousMedia);
    trades->setRecords(previousTrades);
    trades->setActDictkuerzel(previousTrade);
}
