// Catalogue row lookups, parts made from a row, and the fixed order of the fill operations.
#include <gtest/gtest.h>

#include <cmath>

#include <cfloat>
#include <string>
#include <vector>

#include <functional>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "catalogue_fixture.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkPartCreation.h"

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own drawing
// and settings store, and sets made in one test are not met in another.
class CatalogueTest : public testing::Test {
protected:
    ConstructionDrawing drawing;
};

// Two pipe tables serving 6 bar with a DN 50 row each.
struct TwoPipeTables {
    // Declared first because the constructor body fills the ids below through it; the set must
    // exist before tables can be added.
    BuiltPartsSet set;
    AcDbObjectId first, second, firstRow, secondRow;
    explicit TwoPipeTables(AcDbDatabase* db) : set(db, L"TWO_TABLES")
    {
        // Both tables get the same port types and the range 1 to 16, so neither pressure 6 nor DN
        // 50 can tell them apart. Only the order in the set or the last-used mark can decide
        // between them.
        first = set.addTable(new nvkDbRohrDataDict(), L"A_ROHR", 1, 1, 1, 16, 1);
        second = set.addTable(new nvkDbRohrDataDict(), L"B_ROHR", 1, 1, 1, 16, 1);
        firstRow = BuiltPartsSet::addRow(first, new nvkDbRohrDataDictRecord(), 50);
        secondRow = BuiltPartsSet::addRow(second, new nvkDbRohrDataDictRecord(), 50);
    }
};

// Covers the three ways a lookup by group can end when two tables match equally: no row when the
// choice is left open, the first table's row when the caller accepts the first, and the marked
// table's row once one is marked as last used. The mark goes on the second table on purpose, so
// that its row cannot be mistaken for the result of taking the first.
TEST_F(CatalogueTest, TwoTablesWithoutTheLastUsedOneAreAmbiguousUnlessTheFirstIsTaken)
{
    TwoPipeTables t(drawing.db());
    EXPECT_TRUE(findPartsDataRecord(t.set.id(), L"Rohre", false, 6.0, 50, DBL_MAX).isNull());
    EXPECT_EQ(findPartsDataRecord(t.set.id(), L"Rohre", true, 6.0, 50, DBL_MAX), t.firstRow);
    t.set.setLastUsed(L"Rohre", t.second);
    EXPECT_EQ(findPartsDataRecord(t.set.id(), L"Rohre", false, 6.0, 50, DBL_MAX), t.secondRow);
    // The pipe lookup never refuses for ambiguity and starts with the last-used table.
    AcDbObjectId row;
    // Starts at a value the lookup is not expected to give, so the 0 checked below must have been
    // written by the call.
    int reversed = -1;
    EXPECT_TRUE(findRohrRecordForConnections(row, reversed, t.set.id(), 6.0, 50, -1, -1));
    EXPECT_EQ(row, t.secondRow);
    EXPECT_EQ(reversed, 0);
}

TEST_F(CatalogueTest, TheCurrentPartsSetServesWhenNoneIsGiven)
{
    TwoPipeTables t(drawing.db());
    // The same call is made before and after the current set is named, so the settings key alone
    // accounts for the different results.
    EXPECT_TRUE(findPartsDataRecord(AcDbObjectId(), L"Rohre", true, 6.0, 50, DBL_MAX).isNull());
    drawing.setCurrentPartsSet(L"TWO_TABLES");
    EXPECT_EQ(findPartsDataRecord(AcDbObjectId(), L"Rohre", true, 6.0, 50, DBL_MAX), t.firstRow);
}

// A two-level bend table: DN 80 with the angles in the order given.
AcDbObjectId bendTable(BuiltPartsSet& set, const std::wstring& id, const std::vector<double>& angles,
                       std::vector<AcDbObjectId>& rows)
{
    // The table has two key levels, DN and then angle. The row ids are collected in the order of
    // the angles, so an index into the angle list is also an index into the rows.
    AcDbObjectId table = set.addTable(new nvkDbBogenDataDict(), id, 1, 1, 1, 16, 2);
    for (double angle : angles) rows.push_back(BuiltPartsSet::addRow(table, new nvkDbBogenDataDictRecord(), 80, angle));
    return table;
}

// The nearest listed angle is taken when it lies no more than 35 degrees away. For 60 among 30, 45
// and 90 the distances are 30, 15 and 30, so 45 wins; for 150 the nearest is 90, which is 60 away,
// so there is no row. With 45 and 75 both 15 away from 60, the row listed first wins, which is why
// that case is run in both orders. With noNearest set, only an exact angle counts.
TEST_F(CatalogueTest, BendAnglesRoundToTheNearestListedOneWithin35Degrees)
{
    struct Case {
        const char* name;
        std::vector<double> angles;
        double asked;
        bool noNearest;
        int expected;  // index into angles, -1: none
    };
    const std::vector<Case> cases = {
        {"60 gives 45", {30, 45, 90}, 60, false, 1},
        {"150 gives none", {30, 45, 90}, 150, false, -1},
        {"no nearest wanted", {30, 45, 90}, 60, true, -1},
        {"exact angle", {30, 45, 90}, 90, true, 2},
        {"tie: the first listed", {75, 45}, 60, false, 0},
        {"tie: the first listed, other order", {45, 75}, 60, false, 0},
        {"an angle that is no number", {30, 45, 90}, std::nan(""), false, -1},
        {"an angle of many turns", {30, 45, 90}, 1e300, false, -1},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets a set with a name of its own, as all of them live in the one drawing of
        // this test and the name is the key in the sets dictionary.
        BuiltPartsSet set(drawing.db(), L"BENDS_" + std::to_wstring(n++));
        std::vector<AcDbObjectId> rows;
        bendTable(set, L"BOGEN", c.angles, rows);
        AcDbObjectId row;
        const bool found = findBogenRecord(row, set.id(), false, 6.0, 80, c.asked, c.noNearest);
        EXPECT_EQ(found, c.expected >= 0) << c.name;
        // On a miss the row must be null as well, so a caller that looks only at the id does not
        // pick up a wrong bend.
        EXPECT_EQ(row, c.expected >= 0 ? rows[static_cast<std::size_t>(c.expected)] : AcDbObjectId()) << c.name;
    }
}

TEST_F(CatalogueTest, WithoutSecondKeyATwoLevelTableIsAskedForTheFirstKeyOnly)
{
    BuiltPartsSet set(drawing.db(), L"BENDS");
    std::vector<AcDbObjectId> rows;
    AcDbObjectId table = bendTable(set, L"BOGEN", {45, 90}, rows);
    AcDbObjectId expected;
    {
        // The inner block closes the table again before the lookups run.
        AcDbObjectPointer<nvkPartsDataDict> t(table, AcDb::kForRead);
        expected = t->getAt(80);
    }
    EXPECT_FALSE(expected.isNull());
    // DBL_MAX stands for no second key, the same convention addRow uses.
    EXPECT_EQ(findPartsDataRecord(set.id(), L"Boegen", false, 6.0, 80, DBL_MAX), expected);
    // With a second key that has no row, the first key alone.
    EXPECT_EQ(findPartsDataRecord(set.id(), L"Boegen", false, 6.0, 80, 60), expected);
    // An angle that is listed is honoured: 90 is the second angle given to bendTable, hence index
    // 1. Unlike findBogenRecord, this lookup does not round, so 60 above did not lead to the 45
    // row.
    EXPECT_EQ(findPartsDataRecord(set.id(), L"Boegen", false, 6.0, 80, 90), rows[1]);
}

// The table's ends are type 1 and then type 2, and -1 asks for no particular type. Start 1 with
// end 2 fits as stored. Start 2, or end 1, fits only with the pipe turned round, so reversed
// becomes 1. Type 3 is at neither end and gives no row. With both ends open the stored direction
// is kept.
TEST_F(CatalogueTest, PipeRowsFitTheWantedEndTypesStraightOrReversed)
{
    BuiltPartsSet set(drawing.db(), L"ENDS");
    AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), L"ROHR", 1, 2, 1, 16, 1);
    AcDbObjectId row50 = BuiltPartsSet::addRow(table, new nvkDbRohrDataDictRecord(), 50);
    struct Case {
        int start, end;
        bool found;
        int reversed;
    };
    for (const Case& c : std::vector<Case>{{1, 2, true, 0}, {2, -1, true, 1}, {-1, 1, true, 1}, {2, 1, true, 1},
                                           {3, -1, false, 0}, {-1, -1, true, 0}}) {
        AcDbObjectId row;
        // The start value of -1 also shows that the lookup writes this output when it finds
        // nothing: the case with type 3 expects 0.
        int reversed = -1;
        EXPECT_EQ(findRohrRecordForConnections(row, reversed, set.id(), 6.0, 50, c.start, c.end), c.found)
            << c.start << "/" << c.end;
        EXPECT_EQ(reversed, c.reversed) << c.start << "/" << c.end;
        EXPECT_EQ(row, c.found ? row50 : AcDbObjectId());
    }
}

TEST_F(CatalogueTest, FlangeRowsAreChosenByThePipeSideType)
{
    AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    AcDbObjectId row;
    // The last argument is the type wanted on the pipe side. Type 1 finds the DN 50 row at 16 bar,
    // and -1 leaves the type open, so at 6 bar the row comes from the PN 6 table.
    EXPECT_TRUE(findFlanschRecordForConnection(row, setId, 16.0, 50, 1));
    EXPECT_EQ(row, TestDrawing::row(drawing.table(setId, L"RWB_FLANSCH_PN16"), 50));
    EXPECT_TRUE(findFlanschRecordForConnection(row, setId, 6.0, 50, -1));
    EXPECT_EQ(row, TestDrawing::row(drawing.table(setId, L"RWB_FLANSCH_PN6"), 50));
    EXPECT_FALSE(findFlanschRecordForConnection(row, setId, 16.0, 50, 0));
    // The variable still held the row of the call before, so a null id here proves that a failed
    // lookup clears it.
    EXPECT_TRUE(row.isNull());
}

TEST_F(CatalogueTest, PartsMadeFromARowArePlacedAtThePoint)
{
    AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcGePoint3d at(100, 200, 0);
    const AcGeVector3d x = AcGeVector3d::kXAxis, z = AcGeVector3d::kZAxis;
    // A pipe is ten drawing units long (the caller moves its end afterwards).
    for (double factor : {1.0, 1.05}) {
        // Run with two unit factors to show that the factor does not stretch the provisional
        // length: for 1.0 and 1.05 alike the pipe goes from (100, 200, 0) to (110, 200, 0).
        AcDbEntity* part = createPartForDictRecord(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 50), factor, 0,
                                                   at, x, z);
        auto* pipe = nvkDbRohr::cast(part);
        ASSERT_NE(pipe, nullptr);
        EXPECT_NEAR(pipe->startPoint().distanceTo(at), 0.0, 1e-9);
        EXPECT_NEAR(pipe->endPoint().distanceTo(at + 10.0 * x), 0.0, 1e-9);
        // The part was not added to a database, so it still belongs to the test and must be
        // deleted here.
        delete part;
    }
    // A reversed flange is entered at its port 1, which lies on the point.
    AcDbEntity* part =
        createPartForDictRecord(TestDrawing::row(drawing.table(setId, L"RWB_FLANSCH_PN16"), 50), 1.0, 1, at, x, z);
    auto* flange = nvkDbFlansch::cast(part);
    ASSERT_NE(flange, nullptr);
    EXPECT_NEAR(flange->getAnschluss(1)->getPosition().distanceTo(at), 0.0, 1e-9);
    // With port 1 on the point, the flange body extends along the direction, so port 0 must have
    // the larger x.
    EXPECT_GT(flange->getAnschluss(0)->getPosition().x, at.x);
    delete part;
    // A reducer starts at the point and runs along the direction.
    AcDbObjectId reducerRow;
    {
        AcDbObjectPointer<nvkPartsDataDict> t(drawing.table(setId, L"RWB_RED_KONZ"), AcDb::kForRead);
        // A reducer row is found by both of its sizes, here DN 100 and then DN 80.
        reducerRow = t->getAt(100, 80);
    }
    part = createPartForDictRecord(reducerRow, 1.0, 0, at, x, z);
    auto* reducer = nvkDbUebergang::cast(part);
    ASSERT_NE(reducer, nullptr);
    EXPECT_NEAR(reducer->startPoint().distanceTo(at), 0.0, 1e-9);
    EXPECT_GT(reducer->endPoint().x, at.x);
    delete part;
    // Rows of other groups make no part.
    EXPECT_EQ(createPartForDictRecord(TestDrawing::row(drawing.table(setId, L"RWB_BODEN_28011"), 100), 1.0, 0, at, x, z),
              nullptr);
    // A null row id is accepted and simply gives no part.
    EXPECT_EQ(createPartForDictRecord(AcDbObjectId(), 1.0, 0, at, x, z), nullptr);
}

// Records every step; placement is recorded only (the parts get no rows here).
class RecordingSetters : public nvkPartSetters {
public:
    // Filled in call order and shared by all overrides. It grows until it is cleared, so a test
    // that runs several fills must empty it before each one.
    std::vector<std::string> steps;
    // This step, pressure and switched also pass the call on to the base class, so the part really
    // changes; the other overrides only note that they were called.
    void unitFactor(nvkDbBaseObject* p, double f) override { steps.push_back("unit"); nvkPartSetters::unitFactor(p, f); }
    void displayProps(AcDbEntity*, const AcCmColor&, AcDbObjectId, AcDbObjectId, AcDb::LineWeight) override
    {
        steps.push_back("display");
    }
    void pressure(nvkDbBaseObject* p, double v) override { steps.push_back("pressure"); nvkPartSetters::pressure(p, v); }
    void switched(nvkDbPipeBaseObject* p, int f) override
    {
        steps.push_back("switched=" + std::to_string(f));
        nvkPartSetters::switched(p, f);
    }
    void pipeSwitched(nvkDbRohr*, int f) override { steps.push_back("pipeSwitched=" + std::to_string(f)); }
    void pipeRow(nvkDbRohr*, AcDbObjectId) override { steps.push_back("row"); }
    // Only the port goes into the step text. The value passed with it is not recorded, so the
    // order test says nothing about it.
    void bezug(nvkDbBaseObject*, int port, int) override { steps.push_back("bezug@" + std::to_string(port)); }
    void isoType(nvkDbPipeBaseObject*, const std::wstring&) override { steps.push_back("isoType"); }
    void isoThickness(nvkDbBaseObject*, double) override { steps.push_back("iso"); }
    void isoThicknesses(nvkDbTStueck*, double, double, double) override { steps.push_back("iso3"); }
    void isoThicknesses(nvkDbUebergang*, double, double) override { steps.push_back("iso2"); }
    void isoRecord(nvkDbBaseObject*, AcDbObjectId) override { steps.push_back("isoRecord"); }
    int placePipe(nvkDbRohr*, const AcGePoint3d&, const AcGePoint3d&, const AcGeVector3d&) override
    {
        steps.push_back("place");
        // The pipe and bend placements answer 7 and 8, values a fill would hardly return by
        // itself, so finding them as the fill's result shows that it hands on the answer of the
        // placement. The other placements answer 0 while their fills are expected to return 1,
        // which shows that those fills do not pass the placement's answer on.
        return 7;
    }
    int placeBend(nvkDbBogen*, bool axis, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&, const AcGeVector3d&,
                  double) override
    {
        // For bends a true flag means the axis point, whereas for tees true means the start, so
        // the two texts are swapped between this override and the next.
        steps.push_back(axis ? "place@axis" : "place@start");
        return 8;
    }
    int placeTee(nvkDbTStueck*, bool atStart, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&,
                 const AcGeVector3d&, double) override
    {
        steps.push_back(atStart ? "place@start" : "place@axis");
        return 0;
    }
    int placeTransition(nvkDbUebergang*, bool atStart, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&,
                        const AcGeVector3d&, double) override
    {
        steps.push_back(atStart ? "place@start" : "place@end");
        return 0;
    }
    int placeFlange(nvkDbFlansch*, bool atStart, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&,
                    const AcGeVector3d&) override
    {
        steps.push_back(atStart ? "place@start" : "place@end");
        return 0;
    }
    int placeEndPart(nvkDbEndbauteil*, bool atStart, AcDbObjectId, const AcGePoint3d&, const AcGeVector3d&,
                     const AcGeVector3d&) override
    {
        steps.push_back(atStart ? "place@start" : "place@end");
        return 0;
    }
};

std::string joined(const std::vector<std::string>& steps)
{
    std::string text;
    // The blank goes in front of each step except the first, so the text has none at either end
    // and can be compared directly with the expected line.
    for (const std::string& step : steps) text += (text.empty() ? "" : " ") + step;
    return text;
}

// Runs each fill with the recorder in place of the default setters and compares the sequence of
// steps as one text. Pipes and bends set the pressure before the switched flag, which comes from
// their argument; the other parts set the flag to 0 first and the pressure after it. A change in
// the order of a fill shows up here even if the finished part would look the same.
TEST_F(CatalogueTest, EveryFillRunsItsStepsInTheFixedOrder)
{
    RecordingSetters recorder;
    const AcCmColor colour;
    const AcDbObjectId none;
    const AcGePoint3d p;
    const AcGeVector3d x = AcGeVector3d::kXAxis, z = AcGeVector3d::kZAxis;
    const double one = 1.0, pn = 6.0, iso = 20.0, angle = 1.0;
    struct Case {
        const char* name;
        std::function<int()> fill;
        int result;
        std::string steps;
    };
    // The fills below capture these parts by reference, so they must live until the loop over the
    // cases has ended.
    nvkDbRohr pipe;
    nvkDbBogen bend;
    nvkDbTStueck tee;
    // Used by three cases, the two transitions and the gasket. That works because the recorder
    // does not place the part, and each case is judged by its steps and result alone.
    nvkDbUebergang transition;
    nvkDbFlansch flange;
    nvkDbEndbauteil end;
    // The 0 or 1 before the point chooses where the part is held, and for tees and plain
    // transitions also the port of the bezug step: the tee with 0 gives bezug@1 and the transition
    // with 0 gives bezug@1. The gasket and the end part stay at port 0 although they are placed by
    // their end. The flange is given an insulation type and a thickness of 20, yet no insulation
    // step may appear.
    const std::vector<Case> cases = {
        {"pipe", [&] { return initNewRohr(&pipe, one, colour, none, none, 0, pn, 1, none, 2, L"A", iso, none, p, p, z, recorder); },
         7, "unit display pressure pipeSwitched=1 row bezug@0 isoType iso isoRecord place"},
        {"bend", [&] { return initNewBogen(&bend, one, colour, none, none, 0, pn, 1, none, 2, L"A", iso, none, 1, p, x, z, angle, recorder); },
         8, "unit display pressure switched=1 bezug@0 isoType iso isoRecord place@axis"},
        {"tee by its axis point",
         [&] { return initNewTStueck(&tee, one, colour, none, none, 0, pn, none, 2, L"A", iso, iso, iso, none, 0, p, x, z, angle, recorder); },
         1, "unit display switched=0 pressure bezug@1 isoType iso3 isoRecord place@axis"},
        {"eccentric transition at its start",
         [&] { return initNewUebergangExz(&transition, one, colour, none, none, 0, pn, none, 2, L"A", iso, iso, none, 1, p, x, z, angle, recorder); },
         1, "unit display switched=0 pressure bezug@0 isoType iso2 isoRecord place@start"},
        {"transition at its end",
         [&] { return initNewUebergang(&transition, one, colour, none, none, 0, pn, none, 2, L"A", iso, none, 0, p, x, z, recorder); },
         1, "unit display switched=0 pressure bezug@1 isoType iso2 isoRecord place@end"},
        {"gasket at its end",
         [&] { return initNewFlDichtung(&transition, one, colour, none, none, 0, pn, none, 2, L"", 0.0, 0.0, none, 0, p, x, z, recorder); },
         1, "unit display switched=0 pressure bezug@0 isoType iso2 isoRecord place@end"},
        {"flange: no insulation",
         [&] { return initNewFlansch(&flange, one, colour, none, none, 0, pn, none, 2, L"A", iso, none, 1, p, x, z, recorder); },
         1, "unit display switched=0 pressure bezug@0 place@start"},
        {"end part",
         [&] { return initNewEndbauteil(&end, one, colour, none, none, 0, pn, none, 2, L"A", iso, none, 0, p, x, z, recorder); },
         1, "unit display switched=0 pressure bezug@0 isoType iso isoRecord place@end"},
    };
    for (const Case& c : cases) {
        // Must come before the fill, or the steps of the case before would be compared too.
        recorder.steps.clear();
        EXPECT_EQ(c.fill(), c.result) << c.name;
        EXPECT_EQ(joined(recorder.steps), c.steps) << c.name;
    }
}

TEST_F(CatalogueTest, AFilledPipeTakesItsRowPressureAndPlacement)
{
    AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    const AcDbObjectId row = TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), 80);
    nvkDbRohr pipe;
    const AcCmColor colour;
    // No recorder is passed, so the default setters do the real work, and the checks below read
    // the values back from the pipe: DN 80 from the catalogue row, 6 bar in the first system, and
    // the end at x = 1000.
    EXPECT_EQ(initNewRohr(&pipe, 1.0, colour, AcDbObjectId(), AcDbObjectId(), 0, 6.0, 0, row, 0, L"", 0.0,
                          AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis),
              1);
    EXPECT_DOUBLE_EQ(pipe.dn(), 80.0);
    EXPECT_DOUBLE_EQ(pipe.getSystemDruckAt(0), 6.0);
    EXPECT_NEAR(pipe.endPoint().x, 1000.0, 1e-9);
    // Tubecore refuses an up vector along the axis; the fill answers its refusal.
    nvkDbRohr refused;
    EXPECT_EQ(initNewRohr(&refused, 1.0, colour, AcDbObjectId(), AcDbObjectId(), 0, 6.0, 0, row, 0, L"", 0.0,
                          AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kXAxis),
              0);
}

TEST_F(CatalogueTest, DisplayPropertiesGoOnEveryPipePartOfTheListAndTheListIsTakenOver)
{
    AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
    AcDbObjectIdArray ids;
    for (double dn : {50.0, 80.0}) {
        AcDbEntity* part = createPartForDictRecord(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn), 1.0, 0,
                                                   AcGePoint3d(dn, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
        // A fatal check, as the part is dereferenced when it is appended and closed below.
        ASSERT_NE(part, nullptr);
        AcDbObjectId id;
        {
            // The block closes the model space before the next step. Once appended, the pipe
            // belongs to the database, so it is closed rather than deleted, and the call under
            // test can then open it by its id.
            AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForWrite);
            ASSERT_EQ(space->appendAcDbEntity(id, part), Acad::eOk);
        }
        part->close();
        ids.append(id);
    }
    ids.append(setId);  // not a pipe part: skipped
    AcCmColor colour;
    colour.setColorIndex(3);
    // A copy is needed because the call empties the list it is given, and the pipes are looked up
    // again afterwards.
    const AcDbObjectIdArray parts = ids;
    EXPECT_EQ(setDisplayPropsOfParts(ids, colour, AcDbObjectId(), AcDbObjectId(), 0, 10.0), 1);
    EXPECT_EQ(ids.length(), 0);
    // Only the first two entries are pipes; the third is the parts set, which could not be opened
    // as one.
    for (int i = 0; i < 2; ++i) {
        AcDbObjectPointer<nvkDbRohr> pipe(parts[i], AcDb::kForRead);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        EXPECT_EQ(pipe->color().colorIndex(), 3);
        EXPECT_DOUBLE_EQ(pipe->getSystemDruckAt(0), 10.0);
    }
}

}  // namespace
