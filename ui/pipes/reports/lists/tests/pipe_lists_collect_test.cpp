// The parts-list and item-list collection over a drawing of real pipe parts from the sample
// steel set: weld seams, processing steps, insulation, "_ohne" parts, connection accessories
// through a transition, and the item-number groups of the number managers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "AcDbObjectPointer.h"
#include "BetaCode.h"
#include "Catabase.h"
#include "NvkAnschluss.h"
#include "catalogue_fixture.h"
#include "nvkDbBogen.h"
#include "nvkDbFlansch.h"
#include "nvkDbNumberManager.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoManager.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPipeListCollect.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A flat copy of one parts-list line with the group values it was filed under. It holds its own
// strings, so it outlives the groups, which release their lines when they go out of scope.
struct Line {
    std::wstring maker;
    // The number of the type group. The tests use 1010 for pipes, 1040 for reducers and connection
    // accessories, 1500 for insulation, 1505 for weld seams and 1600 for processing steps.
    int type = 0;
    std::wstring article;
    std::wstring text;
    // Counted in the line's own unit: metres for pipes, pieces for weld seams.
    double quantity = 0.0;
    std::wstring unit;
    double weight = 0.0;
};

// Walks the groups in their stored order and does not sort, so a test can check the filing order
// of lines by their index.
std::vector<Line> linesOf(const nvkPipeListGroups& groups)
{
    std::vector<Line> lines;
    for (const auto& maker : groups.manufacturers)
        for (const auto& types : maker->typeGroups)
            for (const auto& l : types->lines)
                lines.push_back({maker->manufacturer, types->typeNumber, l->getArtikelnummer(), l->getKurzText(),
                                 l->getStlMenge(), l->getStlEinheit(), l->getGewicht()});
    return lines;
}

std::vector<Line> ofType(const std::vector<Line>& lines, int type)
{
    std::vector<Line> result;
    for (const Line& l : lines)
        if (l.type == type) result.push_back(l);
    return result;
}

// An empty list gives 0, so a case that expects no quantity passes whether the line is absent or
// present with 0.
double total(const std::vector<Line>& lines)
{
    double sum = 0.0;
    for (const Line& l : lines) sum += l.quantity;
    return sum;
}

// Gives every test a fresh drawing with the sample parts set loaded and current, and short helpers
// that place one part each and return its id.
class PipeListCollectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        // The customer switch is global to the process, so it is put into a known state before
        // each test and reset in TearDown, even after a test that failed halfway.
        BetaCode::Set(L"KELDRAMO", false);
    }
    void TearDown() override { BetaCode::Set(L"KELDRAMO", false); }

    // Parts of each case lie apart along Y so the cases never touch.
    AcDbObjectId pipe(double dn, double x0, double x1, double y = 0.0)
    {
        auto* part = new nvkDbRohr();
        // The row is looked up by nominal diameter, so two pipes of one DN share one catalogue
        // row. Some tests change that row and so affect both pipes.
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), dn));
        part->setGeometry(AcGePoint3d(x0, y, 0), AcGePoint3d(x1, y, 0), AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), part);
    }
    // Always a DN 50 bend of 90 degrees, with its start at the given point.
    AcDbObjectId bend(double x, double y)
    {
        auto* part = new nvkDbBogen();
        part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_BOGEN90_3D"), 50), AcGePoint3d(x, y, 0),
                                    AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, kPi / 2);
        return addToModelSpace(drawing.db(), part);
    }
    // The row key is run, run and branch diameter. The default of 50 gives an equal tee, while 40
    // gives the reduced tee whose branch has a wall of its own.
    AcDbObjectId tee(double x, double y, double branchDn = 50)
    {
        auto* part = new nvkDbTStueck();
        part->setDataWithAxisPoint(TestDrawing::row(drawing.table(set, L"RWB_TSTUECK"), {50, 50, branchDn}),
                                   AcGePoint3d(x, y, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, 0.0);
        return addToModelSpace(drawing.db(), part);
    }
    // Reduces DN 50 to DN 40. The accessory test joins the larger pipe to port 0 and the smaller
    // one to port 1.
    AcDbObjectId reducer(double x, double y)
    {
        auto* part = new nvkDbUebergang();
        part->setDataWithStartPoint(TestDrawing::row(drawing.table(set, L"RWB_RED_KONZ"), {50, 40}),
                                    AcGePoint3d(x, y, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0);
        return addToModelSpace(drawing.db(), part);
    }
    // Connects two ports by their numbers. A failed assertion here ends only this helper; the
    // calling test is marked as failed but runs on.
    static void join(AcDbObjectId a, int portA, AcDbObjectId b, int portB)
    {
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, portA, b, portB), Acad::eOk);
    }
    // Kind 0 is listed in metres of pipe and kind 1 in square metres, as the insulation test
    // shows. The name is also set as the description, which is what the line texts begin with.
    AcDbObjectId insulation(const std::wstring& name, int kind, double weight)
    {
        const AcDbObjectId id = nvkIsoManager::createNewIsoDictRec(name, drawing.db());
        AcDbObjectPointer<nvkIsoDictRec> record(id, AcDb::kForWrite);
        record->setBezeichnung(name);
        record->setAusgabeArt(kind);
        record->setGewicht(weight);
        return id;
    }
    // T has to be named at the call, as it cannot be deduced from a lambda. The part is open for
    // writing only during this call and is closed on return, before the collection opens it for
    // itself.
    template <class T>
    static void change(AcDbObjectId id, const std::function<void(T*)>& edit)
    {
        AcDbObjectPointer<T> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        edit(part.object());
    }
    static std::vector<Line> collect(std::initializer_list<AcDbObjectId> ids)
    {
        AcDbObjectIdArray selection;
        for (const AcDbObjectId& id : ids) selection.append(id);
        nvkPipeListGroups groups;
        // Expects success, so this helper suits only selections from which the collection gets
        // something. The lines are copied out before the groups are released.
        EXPECT_TRUE(collectStuecklisteData(groups, selection));
        return linesOf(groups);
    }

    ConstructionDrawing drawing;
    AcDbObjectId set;
};

}  // namespace

// A seam belongs to a joint of two parts, so each part must count a share of it that adds up to
// one. In the standard list two like parts count 0.5 each, while a pipe against a bend counts the
// whole seam and the bend none. With the customer switch on, a pipe counts 0.5 if its partner is
// selected too and 1 if it is not.
TEST_F(PipeListCollectTest, WeldSeamsAreCountedOnceOverBothParts)
{
    struct Case {
        const char* name;
        bool customer;
        // Builds the parts of the case at the given y, joins them and collects the chosen ones.
        std::function<std::vector<Line>(double y)> run;
        double seams;  // total of the weld-seam lines (standard) or "SCH-" lines (customer)
    } cases[] = {
        {"pipe-pipe, both selected", false,
         [&](double y) {
             const auto a = pipe(50, 0, 1000, y), b = pipe(50, 1000, 2000, y);
             join(a, 1, b, 0);
             return collect({a, b});
         },
         1.0},
        {"pipe-pipe, one selected", false,
         [&](double y) {
             const auto a = pipe(50, 0, 1000, y), b = pipe(50, 1000, 2000, y);
             join(a, 1, b, 0);
             return collect({a});
         },
         0.5},
        {"pipe-bend, both selected: the pipe counts 1", false,
         [&](double y) {
             const auto a = pipe(50, -1000, 0, y), b = bend(0, y);
             join(a, 1, b, 0);
             return collect({a, b});
         },
         1.0},
        {"pipe-bend, the bend alone counts nothing", false,
         [&](double y) {
             // The counterpart of the case above: since the pipe takes the whole seam, the bend
             // must not add a half of its own.
             const auto a = pipe(50, -1000, 0, y), b = bend(0, y);
             join(a, 1, b, 0);
             return collect({b});
         },
         0.0},
        {"bend-bend, both selected", false,
         [&](double y) {
             // The bends are tied together by port number; no case checks that their ends meet in
             // space.
             const auto a = bend(0, y), b = bend(500, y);
             join(a, 1, b, 0);
             return collect({a, b});
         },
         1.0},
        {"bend-bend, one selected", false,
         [&](double y) {
             const auto a = bend(0, y), b = bend(500, y);
             join(a, 1, b, 0);
             return collect({b});
         },
         0.5},
        {"customer: pipe-pipe, both selected count 0.5 each", true,
         [&](double y) {
             const auto a = pipe(50, 0, 1000, y), b = pipe(50, 1000, 2000, y);
             join(a, 1, b, 0);
             return collect({a, b});
         },
         1.0},
        {"customer: pipe-pipe, the other unselected counts 1", true,
         [&](double y) {
             // The standard list gives 0.5 for this same selection. Here the unselected pipe
             // cannot bring its half, so the selected one takes the full step.
             const auto a = pipe(50, 0, 1000, y), b = pipe(50, 1000, 2000, y);
             join(a, 1, b, 0);
             return collect({a});
         },
         1.0},
    };
    // The drawing is shared by all cases and earlier parts stay in it. Each case moves on by 5000
    // before it builds, so the first lies at 5000 and the second at 10000.
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set before the case runs, because the collection happens inside run.
        BetaCode::Set(L"KELDRAMO", c.customer);
        const std::vector<Line> lines = c.run(y += 5000.0);
        if (c.customer) {
            // The switch replaces seam lines by processing steps, so exactly one of the two types
            // may appear in either mode.
            EXPECT_TRUE(ofType(lines, 1505).empty());
            double sch = 0.0;
            // Type 1600 also holds the cutting steps with "ABL-" articles, so the welding steps
            // are picked out by article number.
            for (const Line& l : ofType(lines, 1600))
                if (l.article == L"SCH-50") sch += l.quantity;
            EXPECT_DOUBLE_EQ(sch, c.seams);
        } else {
            EXPECT_TRUE(ofType(lines, 1600).empty());
            EXPECT_DOUBLE_EQ(total(ofType(lines, 1505)), c.seams);
        }
    }
}

TEST_F(PipeListCollectTest, PipesOfOneArticleShareOneLineWithTheirMetresAdded)
{
    const auto a = pipe(50, 0, 3000, 5000), b = pipe(50, 0, 2000, 6000), c = pipe(80, 0, 1000, 7000);
    const std::vector<Line> pipes = ofType(collect({a, b, c}), 1010);
    ASSERT_EQ(pipes.size(), 2u) << "one line for DN 50, one for DN 80";
    // Lengths are given in millimetres and listed in metres: 3000 and 2000 become 3 and 2 and add
    // up to 5. The tolerance allows for rounding in the sum.
    const auto dn50 = std::find_if(pipes.begin(), pipes.end(), [](const Line& l) { return std::fabs(l.quantity - 5.0) < 1e-9; });
    ASSERT_NE(dn50, pipes.end()) << "3 m and 2 m of DN 50 make 5 m";
    EXPECT_EQ(dn50->unit, L"m");
}

// A merged line weighs what its parts weigh together, in the parts list and in an item list:
// 3 m and 2 m of one pipe article are 5 m with the weight of 5 m.
TEST_F(PipeListCollectTest, AMergedLineCarriesTheWeightOfEveryPart)
{
    const auto a = pipe(50, 0, 3000, 5000), b = pipe(50, 0, 2000, 6000);
    // Reads the weight of a single part directly, past the lists, as the value to compare with.
    // The data object returned belongs to the caller and is released here.
    auto weightOf = [](AcDbObjectId id) {
        AcDbObjectPointer<nvkDbBaseObject> part(id, AcDb::kForRead);
        std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkBauteildaten::kAllData));
        return data->getGewicht();
    };
    const double both = weightOf(a) + weightOf(b);
    // If the second pipe weighed nothing, a merge that kept only the first pipe's weight would
    // pass unnoticed.
    ASSERT_GT(weightOf(b), 0.0);

    const std::vector<Line> pipes = ofType(collect({a, b}), 1010);
    ASSERT_EQ(pipes.size(), 1u);
    EXPECT_NEAR(pipes[0].weight, both, 1e-9) << "parts list";

    {
        // The block closes the manager before the item list is collected.
        AcDbObjectPointer<nvkDbNumberManager> manager(
            nvkDbNumberManager::getOrCreate(drawing.db(), L"nvkDbDuctPosNr_PIPING_", L""), AcDb::kForWrite);
        ASSERT_EQ(manager.openStatus(), Acad::eOk);
        // Both pipes get number 1, so they fall into one number group, where equal lines can
        // merge.
        manager->setNumbers(a, 1, 0);
        manager->setNumbers(b, 1, 0);
    }
    AcDbObjectIdArray selection;
    selection.append(a);
    selection.append(b);
    nvkPipeListGroups groups;
    ASSERT_TRUE(collectPoslisteData(groups, selection, 0));
    ASSERT_EQ(groups.prefixes.size(), 1u);
    ASSERT_EQ(groups.prefixes[0]->numberGroups.size(), 1u);
    const auto& lines = groups.prefixes[0]->numberGroups[0]->lines;
    ASSERT_EQ(lines.size(), 1u) << "pipes of one item text merge";
    EXPECT_NEAR(lines[0]->getGewicht(), both, 1e-9) << "item list";
}

TEST_F(PipeListCollectTest, WeldSeamLineTextAndProcessingSteps)
{
    const auto a = pipe(50, 0, 1000), b = pipe(50, 1000, 2000);
    join(a, 1, b, 0);
    const std::vector<Line> welds = ofType(collect({a, b}), 1505);
    ASSERT_EQ(welds.size(), 1u);
    EXPECT_EQ(welds[0].maker, L"Schweißnähte");
    // The text is built from the diameter, the pipe standard and pressure stage, and the wall with
    // two decimals. This is the undamaged form that the damaged-row test compares with.
    EXPECT_EQ(welds[0].text, L"Schweißnaht DN 50\r\n(Stahl geschweißt EN 10220, PN 16  2.90 mm)");
    EXPECT_EQ(welds[0].unit, L"St.");

    BetaCode::Set(L"KELDRAMO", true);
    std::vector<std::wstring> steps;
    // Only one pipe is selected, so its single joint gives one welding step. The comparison also
    // fixes the order, cutting before welding.
    for (const Line& l : ofType(collect({a}), 1600)) steps.push_back(l.article + L" " + l.text);
    EXPECT_EQ(steps, (std::vector<std::wstring>{L"ABL-50 Bearbeitung: Ablängen - DN50",
                                                L"SCH-50 Bearbeitung: Schweißen - DN50"}));
}

TEST_F(PipeListCollectTest, AWeldSeamNamesNoWallThatNoPipeCanHave)
{
    // A damaged catalogue row: a wall that is no number, endless, or thicker than the pipe's
    // radius is left out of the seam's text and sort number rather than written or overflowing.
    const auto a = pipe(50, 0, 1000), b = pipe(50, 1000, 2000);
    join(a, 1, b, 0);
    // The wall is stored in the catalogue row, not in the pipe. Both pipes were made from the same
    // DN 50 row, so one change reaches both sides of the seam.
    AcDbObjectId row;
    {
        AcDbObjectPointer<nvkDbRohr> part(a, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        row = part->getPartRecId();
    }
    // Without a wall the text keeps the two blanks that stand before it, and the "mm" goes as
    // well.
    const wchar_t* noWall = L"Schweißnaht DN 50\r\n(Stahl geschweißt EN 10220, PN 16  )";
    struct Case {
        double wall;
        const wchar_t* text;
    } cases[] = {
        {1e300, noWall},
        {std::numeric_limits<double>::infinity(), noWall},
        {std::nan(""), noWall},
        {40.0, noWall},  // more than half a DN 50 pipe's 60.3 mm
        {3.2, L"Schweißnaht DN 50\r\n(Stahl geschweißt EN 10220, PN 16  3.20 mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        {
            // Opened in a block of its own so that the row is closed again before the collection
            // reads it. Each case overwrites the wall left by the one before, and the sound value
            // at the end shows that nothing damaged lingers.
            AcDbObjectPointer<nvkDbRohrDataDictRecord> record(row, AcDb::kForWrite);
            ASSERT_EQ(record.openStatus(), Acad::eOk);
            record->wandstaerke = c.wall;
        }
        const std::vector<Line> welds = ofType(collect({a, b}), 1505);
        ASSERT_EQ(welds.size(), 1u);
        EXPECT_EQ(welds[0].text, c.text);
    }
}

TEST_F(PipeListCollectTest, AWeldSeamAtAPortWithADamagedDnIsStillCounted)
{
    // A huge, an undefined and an endless diameter, each of which would break a plain conversion
    // to an integer.
    for (double dn : {1e300, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(dn);
        // The pairs of earlier rounds stay in the drawing at the same place. They do not disturb
        // the count, because only the new pair is selected.
        const auto a = pipe(50, 0, 1000), b = pipe(50, 1000, 2000);
        join(a, 1, b, 0);
        // Damaged only after joining, so the connection itself is made with sound values. Each
        // pipe must still bring its 0.5, which makes 1.
        change<nvkDbRohr>(a, [&](nvkDbRohr* part) { part->getAnschluss(1)->data().setDn(dn); });
        EXPECT_DOUBLE_EQ(total(ofType(collect({a, b}), 1505)), 1.0);
    }
}

TEST_F(PipeListCollectTest, AFlangeWeldedToATeeTakesTheTeesWallAtThatPort)
{
    // A flange's row gives no wall, so the seam names the tee's: the run's (2.9 in a DN 50x40
    // tee) at ports 0 and 1, the branch's (2.6) at the branch.
    struct Case {
        // The tee's port that the flange is welded to, which decides whose wall the seam takes.
        int port;
        double flangeDn;
        const wchar_t* text;
    } cases[] = {
        {1, 50, L"Schweißnaht DN 50\r\n(Stahl geschweißt EN 10220, PN 16  2.90 mm)"},
        {2, 40, L"Schweißnaht DN 40\r\n(Stahl geschweißt EN 10220, PN 16  2.60 mm)"},
    };
    double y = 9000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const auto t = tee(0, y += 5000.0, 40);
        AcGePoint3d at;
        AcGeVector3d normal;
        {
            AcDbObjectPointer<nvkDbTStueck> part(t, AcDb::kForRead);
            ASSERT_EQ(part.openStatus(), Acad::eOk);
            // Position and direction are taken from the tee itself, so the test need not know the
            // tee's measurements.
            at = part->getAnschluss(c.port)->getPosition();
            normal = part->getAnschluss(c.port)->getNormal();
        }
        auto* part = new nvkDbFlansch();
        // The second direction must not be parallel to the port's normal, or the flange would have
        // no defined orientation. X is used when the normal already runs along Z.
        const AcGeVector3d up = normal.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
        // The flange is placed by its end with the normal reversed, so that it faces the tee. That
        // end is port 1, the one joined below.
        part->setDataWithEndPoint(TestDrawing::row(drawing.table(set, L"RWB_FLANSCH_PN16"), c.flangeDn), at, -normal, up);
        const AcDbObjectId flange = addToModelSpace(drawing.db(), part);
        join(t, c.port, flange, 1);
        const std::vector<Line> welds = ofType(collect({t, flange}), 1505);
        ASSERT_EQ(welds.size(), 1u);
        EXPECT_EQ(welds[0].text, c.text);
    }
}

TEST_F(PipeListCollectTest, InsulationLines)
{
    const AcDbObjectId shells = insulation(L"Kautschuk", 0, 100.0);
    const AcDbObjectId mats = insulation(L"Mineralwolle", 1, 50.0);
    struct Case {
        const char* name;
        AcDbObjectId record;
        double thickness;
        std::vector<std::wstring> texts;
        // Shells are counted by pipe length, so 2000 mm give 2.0. Mats are counted by their outer
        // surface: the radius is 30.15 + 20 = 50.15 mm, its circumference about 315.1 mm, and over
        // 2 m of pipe that makes about 0.63 square metres.
        double quantity;
    } cases[] = {
        {"shells: metres of pipe", shells, 30.0, {L"Kautschuk d=30, für Rohrleitung ø60.3"}, 2.0},
        {"mats: square metres", mats, 20.0, {L"Mineralwolle d=20"}, (60.3 / 2 + 20) * (2.0 * 2 * kPi) / 1000.0},
        {"thickness 0 gives no line", shells, 0.0, {}, 0.0},
    };
    double y = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId p = pipe(50, 0, 2000, y += 5000.0);
        // The record stays set even in the case of thickness 0, which shows that the thickness
        // alone can suppress the line.
        change<nvkDbRohr>(p, [&](nvkDbRohr* part) {
            part->setIsostaerke(c.thickness);
            part->setIsoDictRecId(c.record);
        });
        const std::vector<Line> lines = ofType(collect({p}), 1500);
        std::vector<std::wstring> texts;
        for (const Line& l : lines) texts.push_back(l.text);
        // Comparing the whole list also checks the number of lines, which must be none for
        // thickness 0.
        EXPECT_EQ(texts, c.texts);
        EXPECT_NEAR(total(lines), c.quantity, 1e-9);
    }
}

TEST_F(PipeListCollectTest, TeeBranchInsulationIsShortenedByHalfTheRunAndItsInsulation)
{
    const AcDbObjectId record = insulation(L"Kautschuk", 0, 100.0);
    const AcDbObjectId t = tee(0, 0);
    double run = 0.0;
    double branch = 0.0;
    change<nvkDbTStueck>(t, [&](nvkDbTStueck* part) {
        // The first two thicknesses belong to the two halves of the run and the third to the
        // branch. The branch gets a different one so that its line cannot merge with the run's.
        part->setIsostaerken(30.0, 30.0, 20.0);
        part->setIsoDictRecId(record);
        run = part->laengeA() + part->laengeE();
        branch = part->laengeT();
    });
    // Makes sure some of the branch sticks out of the run's insulation; otherwise there would be
    // no branch line to measure.
    ASSERT_GT(branch, 60.3 / 2 + 30.0);
    const std::vector<Line> lines = ofType(collect({t}), 1500);
    ASSERT_EQ(lines.size(), 2u);
    // Lines of equal sort number keep their filing order: the run first, then the branch.
    EXPECT_EQ(lines[0].text, L"Kautschuk d=30, für Rohrleitung ø60.3");
    EXPECT_NEAR(lines[0].quantity, run / 1000.0, 1e-9);
    EXPECT_EQ(lines[1].text, L"Kautschuk d=20, für Rohrleitung ø60.3");
    // The branch length counts from the run's axis, so the pipe's radius of 30.15 mm and the run's
    // insulation of 30 mm come off, 60.15 mm together.
    EXPECT_NEAR(lines[1].quantity, (branch - 60.3 / 2 - 30.0) / 1000.0, 1e-9);
}

TEST_F(PipeListCollectTest, ATeeBranchCoveredByTheRunsInsulationTakesNothingFromThePipes)
{
    // 50 mm on a DN 50 run reaches past the branch's end: the branch has no insulation of its
    // own, and a negative length must not be subtracted from the pipe's equal line.
    const AcDbObjectId record = insulation(L"Kautschuk", 0, 100.0);
    const AcDbObjectId t = tee(0, 0);
    // The pipe has the same material, thickness and diameter as the run, so their insulation
    // merges into one line. A negative branch length would show up there as a missing quantity.
    const AcDbObjectId p = pipe(50, 0, 1000, 3000.0);
    double run = 0.0;
    change<nvkDbTStueck>(t, [&](nvkDbTStueck* part) {
        part->setIsostaerken(50.0, 50.0, 50.0);
        part->setIsoDictRecId(record);
        run = part->laengeA() + part->laengeE();
        // Confirms the situation under test: the run's insulation reaches 30.15 + 50 = 80.15 mm
        // from the axis, further than the branch is long.
        ASSERT_LT(part->laengeT(), 60.3 / 2 + 50.0);
    });
    change<nvkDbRohr>(p, [&](nvkDbRohr* part) {
        ASSERT_EQ(part->setIsostaerke(50.0), Acad::eOk);
        part->setIsoDictRecId(record);
    });
    const std::vector<Line> lines = ofType(collect({t, p}), 1500);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"Kautschuk d=50, für Rohrleitung ø60.3");
    // Run and pipe add up to the whole quantity. The branch neither adds to it nor takes from it.
    EXPECT_NEAR(lines[0].quantity, (run + 1000.0) / 1000.0, 1e-9);
}

// A material installation of the test's own: the sample steel database plus connection
// accessories keyed by the welding ends of DN 50 and DN 40 (only one direction).
class PipeListAccessoryTest : public PipeListCollectTest {
protected:
    void SetUp() override
    {
        PipeListCollectTest::SetUp();
        // Process id and test name keep parallel runs out of each other's folders.
        folder = fs::temp_directory_path() /
                 ("pipe_lists_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off may have left this folder behind, and copy_file fails on a
        // file that already exists.
        fs::remove_all(folder);
        const fs::path data = fs::path(NORVAK_SOURCE_DIR) / "data/catabase";
        fs::create_directories(folder / "rwb");
        fs::copy_file(data / "schema.sql", folder / "schema.sql");
        for (const auto& entry : fs::directory_iterator(data / "rwb_steel"))
            fs::copy_file(entry.path(), folder / "rwb" / entry.path().filename());
        std::ofstream(folder / "registry.csv") << "RWB;rwb;Test\n";
        // Adds the accessory for DN 50 to DN 40 alone. The opposite key is left out on purpose, so
        // that a lookup from the DN 40 side must try the swapped one.
        std::ofstream(folder / "rwb/90_test.sql")
            << "INSERT INTO row_refs(tbl, key, ref) VALUES (4, 'SE:DN0050_SE:DN0040', 'RWB\\ST-FV16-SET-DN40');\n";
        // Drops the material data already loaded, so that the lookups after the switch come from
        // the test's folder.
        matUnloadAll();
        ASSERT_EQ(matSetInstallationFolder(folder.wstring()), kMatOk);
    }
    void TearDown() override
    {
        // Undoes the set-up in reverse: the data is unloaded and the normal folder restored before
        // the files are deleted, so later tests do not point at a folder that is gone.
        matUnloadAll();
        matSetInstallationFolder((fs::path(NORVAK_SOURCE_DIR) / "data/catabase").wstring());
        fs::remove_all(folder);
        PipeListCollectTest::TearDown();
    }
    fs::path folder;
};

TEST_F(PipeListAccessoryTest, AccessoryThroughATransitionWithTheSwappedKeyAndOhneParts)
{
    // DN 50 pipe - reducer 50/40 - DN 40 pipe; the DN 40 pipes' article number is "_Ohne".
    const AcDbObjectId big = pipe(50, -1000, 0);
    const AcDbObjectId red = reducer(0, 0);
    const AcDbObjectId small = pipe(40, 100, 1100);
    join(big, 1, red, 0);
    join(red, 1, small, 0);
    {
        // Changes the catalogue row rather than the pipe, so it holds for every DN 40 pipe made
        // from it, including the one already placed.
        AcDbObjectPointer<nvkPartsDataDictRecord> row(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), 40),
                                                      AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        row->setArtikelNr(L"_Ohne");
    }
    const AcDbObjectId record = insulation(L"Kautschuk", 0, 100.0);
    // The small pipe is insulated only to show that "_Ohne" suppresses this as well: neither
    // expected list contains type 1500.
    change<nvkDbRohr>(small, [&](nvkDbRohr* part) {
        part->setIsostaerke(30.0);
        part->setIsoDictRecId(record);
    });

    struct Case {
        const char* name;
        std::vector<AcDbObjectId> selection;
        // For all three parts these are the DN 50 pipe, the reducer, the accessory and the seam.
        // The small pipe alone leaves neither a pipe line nor a seam.
        std::vector<int> types;  // the type number of every line, in list order
    } cases[] = {
        // The small pipe's key "SE:DN0040_SE:DN0050" is missing; the swapped one is found.
        {"the _ohne pipe alone: only its accessory", {small}, {1040}},
        // The reducer's own line is of type 1040 as well.
        {"both pipes: one accessory line for the one joint", {big, small, red}, {1010, 1040, 1040, 1505}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectIdArray selection;
        for (const AcDbObjectId& id : c.selection) selection.append(id);
        nvkPipeListGroups groups;
        collectStuecklisteData(groups, selection);
        std::vector<int> types;
        for (const Line& l : linesOf(groups)) types.push_back(l.type);
        // The lines come ordered by manufacturer first, so the types are sorted before they are
        // compared.
        std::sort(types.begin(), types.end());
        EXPECT_EQ(types, c.types);
        std::vector<Line> accessories;
        // The reducer shares type 1040 with the accessory, so the accessory is recognised by its
        // article number.
        for (const Line& l : ofType(linesOf(groups), 1040))
            if (l.article.find(L"ST-FV16") != std::wstring::npos) accessories.push_back(l);
        ASSERT_EQ(accessories.size(), 1u);
        EXPECT_EQ(accessories[0].article, L"RWB\\ST-FV16-SET-DN40");
        EXPECT_EQ(accessories[0].maker, L"Rohrwerk Beispielstadt");
        // Both pipes reach the same joint through the reducer, yet it needs one set only, whether
        // one of them is selected or both.
        EXPECT_DOUBLE_EQ(accessories[0].quantity, 1.0);
    }
}

TEST_F(PipeListCollectTest, ItemListGroupsFromTheNumberManagers)
{
    const AcDbObjectId a = pipe(50, 0, 1000), b = pipe(50, 0, 1000, 500), c = pipe(80, 0, 1000, 1000),
                       d = pipe(50, 0, 1000, 1500);
    // Makes or opens the manager of that name and prefix and gives each listed part its number. An
    // empty list leaves a manager that numbers nothing.
    auto number = [&](const std::wstring& name, const std::wstring& prefix,
                      std::vector<std::pair<AcDbObjectId, int>> numbers) {
        AcDbObjectPointer<nvkDbNumberManager> manager(
            nvkDbNumberManager::getOrCreate(drawing.db(), name, prefix), AcDb::kForWrite);
        ASSERT_EQ(manager.openStatus(), Acad::eOk);
        for (const auto& [id, n] : numbers) manager->setNumbers(id, n, 0);
    };
    number(L"nvkDbDuctPosNr_PIPING_", L"", {{a, 2}, {b, 2}, {c, 10}, {d, 1}});
    number(L"nvkDbDuctPosNr_PIPING_W", L"W", {});
    // A separate manager for the second item list, so one pipe can have number 2 in the first list
    // and 7 in the second.
    number(L"nvkDbDuctPosNr2_PIPING_", L"", {{a, 7}});

    // Writes the groups as one string: the prefix in brackets, then each number with the
    // quantities of its lines.
    auto groupsOf = [&](std::initializer_list<AcDbObjectId> ids, int variant, bool expected) {
        AcDbObjectIdArray selection;
        for (const AcDbObjectId& id : ids) selection.append(id);
        nvkPipeListGroups groups;
        EXPECT_EQ(collectPoslisteData(groups, selection, variant), expected);
        std::wstring text;
        for (const auto& prefix : groups.prefixes) {
            text += L"[" + prefix->prefix + L"]";
            for (const auto& n : prefix->numberGroups) {
                text += L" " + n->number + L":";
                // Quantities follow each other without a gap, so two pipes that failed to merge
                // would read 10001000 instead of 2000.
                for (const auto& l : n->lines) text += std::to_wstring(static_cast<int>(l->getPoslMenge()));
            }
        }
        return text;
    };
    // Equal pipes under one number merge (the item-list quantity of a pipe is its length in
    // mm); numbers order as text; the manager that numbers none of the selection still brings
    // its prefix group.
    EXPECT_EQ(groupsOf({a, b, c, d}, 0, true), L"[] 1:1000 10:1000 2:2000[W]");
    EXPECT_EQ(groupsOf({a}, 1, true), L"[] 7:1000");
    // This pipe has a number in the first list only. When no selected part is numbered, the result
    // is false and not even an empty prefix group appears.
    EXPECT_EQ(groupsOf({c}, 1, false), L"");
    // No manager was made for the third list, which must end the same way as a selection without
    // numbers.
    EXPECT_EQ(groupsOf({a}, 2, false), L"");
}
