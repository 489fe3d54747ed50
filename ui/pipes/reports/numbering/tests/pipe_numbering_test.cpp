// The item-numbering run over sample steel pipes: equal pipes share a number (also with a pipe
// numbered in an earlier run), other parts get the next one, a text is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcDbText.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "catalogue_fixture.h"
#include "nvkDbNetComponent.h"
#include "nvkDbNumberManager.h"
#include "nvkDbRohr.h"
#include "nvkPipeNumbering.h"

namespace {

class PipeNumberingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(set.isNull());
        drawing.setCurrentPartsSet(L"RWB_STAHL_PN16");
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::clearAnswers();
        HostInput::instance().clear();
    }
    void TearDown() override { HostInput::instance().clear(); }

    AcDbObjectId pipe(double dn, double y)
    {
        auto* part = new nvkDbRohr();
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), dn));
        part->setGeometry(AcGePoint3d(0, y, 0), AcGePoint3d(1000, y, 0), AcGeVector3d::kZAxis);
        return addToModelSpace(drawing.db(), part);
    }
    // One numbering run of item list 1 with the prefix (none by default), without labels, over
    // the objects.
    void number(const std::vector<AcDbObjectId>& objects, const wchar_t* prefix = L"")
    {
        for (const wchar_t* answer : {L"", prefix, L"Nein"}) HostInput::instance().push(answer);
        for (const AcDbObjectId& id : objects) HostInput::instance().push(id.handle().text());
        HostInput::instance().pushEnter();
        cmdP3dPositionieren();
    }
    std::wstring numberOf(AcDbObjectId id, const std::wstring& prefix = L"")
    {
        AcDbObjectPointer<nvkDbNumberManager> manager(
            nvkDbNumberManager::getInstanceFor(drawing.db(), L"nvkDbDuctPosNr_PIPING_" + prefix), AcDb::kForRead);
        return manager.openStatus() == Acad::eOk ? manager->getFormattedNumber(id) : L"?";
    }

    ConstructionDrawing drawing;
    AcDbObjectId set;
};

}  // namespace

TEST_F(PipeNumberingTest, EqualPipesShareANumberAndATextIsRefused)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(50, 500), c = pipe(80, 1000);
    const AcDbObjectId text = addToModelSpace(drawing.db(), new AcDbText(AcGePoint3d(0, 2000, 0), L"Notiz"));
    number({a, text, b, c});
    // A later run: a new pipe equal to the numbered ones finds their number in the cache.
    const AcDbObjectId d = pipe(50, 1500);
    number({d});

    struct Case {
        const char* name;
        AcDbObjectId id;
        std::wstring number;
    } cases[] = {
        {"first DN 50 pipe", a, L"1"},
        {"equal DN 50 pipe", b, L"1"},
        {"DN 80 pipe", c, L"2"},
        {"equal pipe of the later run", d, L"1"},
        {"text", text, L""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(numberOf(k.id), k.number);
    }
    const std::vector<nvkMessageBoxes::Record> boxes = nvkMessageBoxes::records();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, L"Nicht unterstütztes Objekt.");
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

TEST_F(PipeNumberingTest, CacheKeepsItsArraysTogetherWhenAnObjectDoesNotOpen)
{
    const AcDbObjectId a = pipe(50, 0);
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(AcDbObjectId());  // does not open
    ids.append(a);
    AcDbObjectPointer<nvkDbNumberManager> manager(
        nvkDbNumberManager::getOrCreate(drawing.db(), L"nvkDbDuctPosNr_PIPING_", L""), AcDb::kForRead);
    ASSERT_EQ(manager.openStatus(), Acad::eOk);
    EXPECT_TRUE(posCollectNumbers(ids, manager.object()));
    EXPECT_EQ(posCacheSize(), 2);
    int number = -1;
    int sub = -1;
    EXPECT_TRUE(posFindEqualNumber(a, number, sub));
    EXPECT_EQ(number, 0);  // numbered by nobody yet
    EXPECT_FALSE(posFindEqualNumber(AcDbObjectId(), number, sub));
}

// Escape at the position of a number's label ends the run: the part numbered before its label
// keeps its number, the parts after it are not numbered.
TEST_F(PipeNumberingTest, EscapeAtALabelPositionEndsTheRunKeepingWhatWasDone)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(80, 500), c = pipe(100, 1000);
    for (const wchar_t* answer : {L"", L"", L"Ja"}) HostInput::instance().push(answer);
    for (const AcDbObjectId& id : {a, b, c}) HostInput::instance().push(id.handle().text());
    HostInput::instance().pushEnter();
    // Nothing more queued: the first label's position is answered with Escape.
    HostLog::instance().clear();
    cmdP3dPositionieren();
    EXPECT_EQ(numberOf(a), L"1");
    EXPECT_EQ(numberOf(b), L"");
    EXPECT_EQ(numberOf(c), L"");
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("1 Objekt(e) nummeriert."), std::string::npos) << log;
    EXPECT_EQ(log.find("Position der Beschriftung"), log.rfind("Position der Beschriftung")) << log;
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// Item list 1 lists a part under every manager of the list that numbers it: a part numbered
// again under another prefix would be counted twice and carry two numbers. It keeps the number
// it has; only the new part is numbered under the new prefix. Another list numbers it on its own.
TEST_F(PipeNumberingTest, APartNumberedUnderOnePrefixKeepsThatNumberInALaterRun)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(80, 500), c = pipe(50, 1000);
    number({a, b}, L"W");
    HostLog::instance().clear();
    number({a, b, c}, L"K");
    struct Case {
        const char* name;
        AcDbObjectId id;
        const wchar_t* prefix;
        std::wstring number;
    } cases[] = {
        {"first pipe keeps W1", a, L"W", L"1"},
        {"second pipe keeps W2", b, L"W", L"2"},
        {"first pipe not again under K", a, L"K", L""},
        {"second pipe not again under K", b, L"K", L""},
        {"new pipe numbered under K", c, L"K", L"1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(numberOf(k.id, k.prefix), k.number);
    }
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("1 Objekt(e) nummeriert."), std::string::npos) << log;

    // Item list 2 is a list of its own: there the part gets a number beside its W1.
    for (const wchar_t* answer : {L"2", L"", L"Nein"}) HostInput::instance().push(answer);
    HostInput::instance().push(a.handle().text());
    HostInput::instance().pushEnter();
    cmdP3dPositionieren();
    {
        AcDbObjectPointer<nvkDbNumberManager> second(
            nvkDbNumberManager::getInstanceFor(drawing.db(), L"nvkDbDuctPosNr2_PIPING_"), AcDb::kForRead);
        ASSERT_EQ(second.openStatus(), Acad::eOk);
        EXPECT_EQ(second->getFormattedNumber(a), L"1");
    }
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// A drawing whose manager holds the largest possible number (damaged or written by another
// program): the next part still gets a positive number no other part has.
TEST_F(PipeNumberingTest, ANumberAtTheTopOfTheRangeLeavesTheNextPartAFreeNumber)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(80, 500), c = pipe(100, 1000);
    number({a});
    {
        AcDbObjectPointer<nvkDbNumberManager> manager(
            nvkDbNumberManager::getInstanceFor(drawing.db(), L"nvkDbDuctPosNr_PIPING_"), AcDb::kForWrite);
        ASSERT_EQ(manager.openStatus(), Acad::eOk);
        manager->setNumbers(b, 2147483647, 0);
    }
    number({c});
    EXPECT_EQ(numberOf(a), L"1");
    EXPECT_EQ(numberOf(b), L"2147483647");
    EXPECT_EQ(numberOf(c), L"2");
}

// Network components are numbered like pipe parts: two pumps of one article share a number, a
// pump of another article gets its own.
TEST_F(PipeNumberingTest, NetworkComponentsOfOneArticleShareANumber)
{
    auto pump = [&](const wchar_t* article) {
        auto* component = new nvkDbNetComponent();
        component->setCatalogKuerzel(L"PUMPEN_SUED");
        component->setArtikelNummer(article);
        return addToModelSpace(drawing.db(), component);
    };
    const AcDbObjectId a = pump(L"UP-25-60"), b = pump(L"UP-32-80"), c = pump(L"UP-25-60");
    number({a, b, c});
    EXPECT_EQ(numberOf(a), L"1");
    EXPECT_EQ(numberOf(b), L"2");
    EXPECT_EQ(numberOf(c), L"1");
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "components are not refused";
}

// The drawing keeps its managers under names that ignore case: a run with the prefix typed in
// the other case works in the manager there, it does not replace it and lose its numbers.
TEST_F(PipeNumberingTest, APrefixTypedInTheOtherCaseKeepsTheNumbersOfThatPrefix)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(80, 500), c = pipe(50, 1000);
    number({a, b}, L"W");
    number({c, b}, L"w");
    EXPECT_EQ(numberOf(a, L"W"), L"1");
    EXPECT_EQ(numberOf(b, L"W"), L"2");
    EXPECT_EQ(numberOf(c, L"W"), L"1") << "the equal pipe shares the W number";
    AcDbObjectPointer<nvkDbNumberManager> manager(
        nvkDbNumberManager::getInstanceFor(drawing.db(), L"nvkDbDuctPosNr_PIPING_w"), AcDb::kForRead);
    ASSERT_EQ(manager.openStatus(), Acad::eOk) << "found whatever the case";
    EXPECT_EQ(manager->getPrefix(), L"W");
}

// A part edited after numbering no longer shares the number of the different parts it was equal
// to: at the next run it takes the number of a part it now equals, else a new one; the first
// part holding a number keeps it, and an unchanged part keeps its number.
TEST_F(PipeNumberingTest, APartChangedAfterNumberingGetsANumberOfItsOwnKind)
{
    const AcDbObjectId a = pipe(50, 0), b = pipe(50, 500), c = pipe(80, 1000), d = pipe(50, 1500);
    const AcDbObjectId e = pipe(50, 2000), f = pipe(50, 2500);
    number({a, b, c, d, e, f});
    ASSERT_EQ(numberOf(b), L"1");
    auto resize = [&](AcDbObjectId id, double dn) {
        AcDbObjectPointer<nvkDbRohr> part(id, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        part->setDimensions(TestDrawing::row(drawing.table(set, L"RWB_ROHR"), dn));
    };
    resize(a, 100);  // the first holder of 1 changed: it keeps 1, the unchanged ones move
    resize(b, 80);
    resize(d, 65);
    HostLog::instance().clear();
    number({a, b, c, d, e});
    struct Case {
        const char* name;
        AcDbObjectId id;
        std::wstring number;
    } cases[] = {
        {"first holder keeps its number", a, L"1"},
        {"now equal to the DN 80 pipe", b, L"2"},
        {"unchanged DN 80 pipe", c, L"2"},
        {"now like no numbered pipe", d, L"3"},
        {"unchanged DN 50 pipe, no longer like the first", e, L"4"},
        {"unselected DN 50 pipe is left", f, L"1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(numberOf(k.id), k.number);
    }
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("3 geänderte(s) Objekt(e) neu nummeriert."), std::string::npos) << log;
    EXPECT_TRUE(drawing.nothingLeftOpen());
}

// A run that numbers nothing (only refused or already numbered objects) makes no manager for its
// prefix, which the item list would show as an empty heading.
TEST_F(PipeNumberingTest, ARunThatNumbersNothingMakesNoPrefix)
{
    const AcDbObjectId a = pipe(50, 0);
    const AcDbObjectId text = addToModelSpace(drawing.db(), new AcDbText(AcGePoint3d(0, 2000, 0), L"Notiz"));
    number({a}, L"W");
    struct Case {
        const char* name;
        std::vector<AcDbObjectId> objects;
    } cases[] = {
        {"only a refused text", {text}},
        {"only a part numbered under another prefix", {a}},
        {"nothing selected", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        number(k.objects, L"K");
        EXPECT_TRUE(nvkDbNumberManager::getInstanceFor(drawing.db(), L"nvkDbDuctPosNr_PIPING_K").isNull());
    }
    EXPECT_EQ(numberOf(a, L"W"), L"1");
}
