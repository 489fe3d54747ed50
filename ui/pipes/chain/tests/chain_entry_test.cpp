// The chain search's entry points on the sample steel set: messages, direct fits, the parts
// created, the item lists and their cache.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "catalogue_fixture.h"
#include "nvkBezug.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeWegSuche.h"
#include "nvkUebergangSearch.h"

namespace {

class ChainEntryTest : public testing::Test {
protected:
    void SetUp() override
    {
        clearUebergangSearchCache();
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(setId.isNull());
    }
    void TearDown() override
    {
        for (int i = 0; i < parts.length(); ++i) delete parts[i];
        parts.removeAll();
    }

    // A free pipe of the sample set from start to end, at the pressure.
    std::unique_ptr<nvkDbRohr> pipe(double dn, const AcGePoint3d& start, const AcGePoint3d& end, double pressure = 6.0)
    {
        auto p = std::make_unique<nvkDbRohr>();
        p->setObjZeinh(1.0);
        p->setDimensions(TestDrawing::row(drawing.table(setId, L"RWB_ROHR"), dn));
        p->setGeometry(start, end, AcGeVector3d::kZAxis);
        p->setSystemDruckAt(0, pressure);
        p->setSystemDruckAt(1, pressure);
        return p;
    }

    int between(const nvkDbConnectedObject& a, int na, const nvkDbConnectedObject& b, int nb, int lengthMode = 0,
                int offsetMode = 0, int force = 0)
    {
        AcDbObjectId set1, set2;
        freeEndNumber = -1;
        return findUebergaengeBetweenParts(parts, &freeEnd, freeEndNumber, message, 1.0, &a, na, &b, nb, set1, set2,
                                           lengthMode, offsetMode, force);
    }

    ConstructionDrawing drawing;
    AcDbObjectId setId;
    nvkChainParts parts;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString message;
};

TEST_F(ChainEntryTest, ConnectionsThatFitGiveAnEmptyChainUnlessForced)
{
    auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    auto b = pipe(50, AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0));
    EXPECT_EQ(between(*a, 1, *b, 0), 1);
    EXPECT_EQ(parts.length(), 0);
    EXPECT_EQ(freeEndNumber, 1);
    EXPECT_TRUE(freeEnd.getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_EQ(between(*a, 1, *b, 0, 0, 0, 1), 1);
    EXPECT_GE(parts.length(), 1);
}

TEST_F(ChainEntryTest, FiftyToEightyTakesTheOneReducerCataloguedTheOtherWayRound)
{
    auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    auto b = pipe(80, AcGePoint3d(1500, 0, 0), AcGePoint3d(2500, 0, 0));
    ASSERT_EQ(between(*a, 1, *b, 0), 1) << message.str().c_str();
    ASSERT_EQ(parts.length(), 1);
    auto* reducer = nvkDbUebergang::cast(parts[0]);
    ASSERT_NE(reducer, nullptr);
    // Used from its DN 50 end: that end lies on the pipe, the free end is DN 80.
    EXPECT_TRUE(reducer->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_EQ(freeEndNumber, 0);
    EXPECT_DOUBLE_EQ(freeEnd.getDn(), 80.0);
    EXPECT_DOUBLE_EQ(reducer->getSystemDruckAt(0), 6.0);
}

// A pipe aligned by an edge other than its axis hands that edge on to the chain: the reducer
// used the other way round keeps the same edge in space at the joint, so the run goes on
// along the planner's edge (left and right trade places when the part is turned).
TEST_F(ChainEntryTest, TheReducerTakesOverTheSourceEdgeAtTheJoint)
{
    for (int type : {kBezugUntenMitte, kBezugMitteLinks, kBezugUntenRechts, kBezugObenLinks}) {
        SCOPED_TRACE(type);
        TearDown();
        auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        a->setBezugTypeAt(1, type);
        auto b = pipe(80, AcGePoint3d(1500, 0, 0), AcGePoint3d(2500, 0, 0));
        ASSERT_EQ(between(*a, 1, *b, 0), 1) << message.str().c_str();
        ASSERT_EQ(parts.length(), 1);
        auto* reducer = nvkDbUebergang::cast(parts[0]);
        ASSERT_NE(reducer, nullptr);
        EXPECT_TRUE(reducer->getAnschluss(1)->getPosition().isEqualTo(AcGePoint3d(1000, 0, 0)));
        // The same edge: the reference points lie in the same direction from the joint (the
        // reducer puts corner points on its circle, the pipe on the square around it).
        const AcGePoint3d joint(1000, 0, 0);
        const AcGeVector3d own = reducer->bezugPointAt(1) - joint;
        const AcGeVector3d source = a->bezugPointAt(1) - joint;
        ASSERT_FALSE(source.isZeroLength());
        EXPECT_TRUE(own.normal().isEqualTo(source.normal(), AcGeTol(1e-9, 1e-9)))
            << own.x << " " << own.y << " " << own.z << " vs " << source.x << " " << source.y << " " << source.z;
    }
}

// A pipe used the other way round (its row's ends differ) still starts at the joint, so it
// takes over the source's edge there as any pipe does: the same edge in space.
TEST_F(ChainEntryTest, APipeUsedTheOtherWayRoundKeepsTheSourceEdge)
{
    // A pipe with an end of its own kind at its start and a weld end at its end.
    const int own = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"TEST_EIGENES_ENDE");
    BuiltPartsSet set(setId);
    const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), L"TEST_ROHR_EIGENES_ENDE", own, 1, 1, 40, 1);
    auto* row = new nvkDbRohrDataDictRecord();
    row->durchmesser = 60.3;
    row->wandstaerke = 2.9;
    ASSERT_FALSE(BuiltPartsSet::addRow(table, row, 50).isNull());
    clearUebergangSearchCache();
    // An end of that kind faces the weld end of a pipe: the pipe, weld end first, joins them.
    NvkAnschluss target(own, 16, 50, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    target.setPosition(AcGePoint3d(1500, 0, 0));
    target.setSystemDruck(6.0);
    for (int type : {kBezugUntenMitte, kBezugMitteLinks, kBezugUntenRechts, kBezugObenLinks}) {
        SCOPED_TRACE(type);
        TearDown();
        auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        a->setBezugTypeAt(1, type);
        AcDbObjectId set1, set2;
        ASSERT_EQ(findUebergaengeToPart(parts, &freeEnd, freeEndNumber, message, 1.0, a.get(), 1, target, set1, set2, 0,
                                        0, 0),
                  1)
            << message.str().c_str();
        ASSERT_EQ(parts.length(), 1);
        auto* threaded = nvkDbRohr::cast(parts[0]);
        ASSERT_NE(threaded, nullptr);
        EXPECT_EQ(threaded->getSwitchedRecordUsage(), 1);
        const AcGePoint3d joint(1000, 0, 0);
        ASSERT_TRUE(threaded->getAnschluss(0)->getPosition().isEqualTo(joint));
        const AcGeVector3d own = threaded->bezugPointAt(0) - joint;
        const AcGeVector3d source = a->bezugPointAt(1) - joint;
        ASSERT_FALSE(source.isZeroLength());
        EXPECT_TRUE(own.normal().isEqualTo(source.normal(), AcGeTol(1e-9, 1e-9)))
            << own.x << " " << own.y << " " << own.z << " vs " << source.x << " " << source.y << " " << source.z;
    }
}

TEST_F(ChainEntryTest, FailuresSayWhy)
{
    auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    auto behind = pipe(50, AcGePoint3d(-600, 0, 0), AcGePoint3d(-500, 0, 0));
    auto across = pipe(50, AcGePoint3d(1500, 0, 0), AcGePoint3d(1500, 1000, 0));
    auto copper = pipe(50, AcGePoint3d(1500, 0, 0), AcGePoint3d(2500, 0, 0));
    struct Case {
        const char* name;
        const nvkDbConnectedObject* target;
        int lengthMode, offsetMode;
        const wchar_t* text;
    };
    for (const Case& c : {Case{"target behind the source", behind.get(), 2, 0, L"Anschlüsse liegen nicht gegenüber."},
                          Case{"normals not parallel", across.get(), 1, 1, L"Anschlüsse sind nicht parallel."}}) {
        EXPECT_EQ(between(*a, 1, *c.target, 0, c.lengthMode, c.offsetMode), 0) << c.name;
        EXPECT_EQ(message.str(), c.text) << c.name;
        EXPECT_EQ(freeEndNumber, -1) << c.name;
    }
    // A target connection type that nothing in the set leads to.
    copper->getAnschluss(0)->setVerbindungsTyp(8);
    EXPECT_EQ(between(*a, 1, *copper, 0), 0);
    EXPECT_EQ(message.str(), L"Keine passenden Übergangsbauteile gefunden.");
}

// Offset mode: each eccentric reducer of the chain moves the axis towards the target, also a
// row catalogued from its small end to its large one, whichever way round it is used. The
// chain's free end lies on the target's axis then.
TEST_F(ChainEntryTest, EccentricReducersMakeUpTheOffsetTowardsTheTarget)
{
    struct Case {
        double sourceDn, targetDn, offset;
    };
    for (const Case& c : {Case{50, 80, 14.3}, Case{50, 80, 20}, Case{80, 50, 14.3}, Case{80, 50, 20},
                          Case{50, 80, -20}, Case{65, 80, 6.4}}) {
        for (const AcGeVector3d& side : {AcGeVector3d::kYAxis, AcGeVector3d::kZAxis}) {
            SCOPED_TRACE(testing::Message() << c.sourceDn << " to " << c.targetDn << " offset " << c.offset << " along "
                                            << side.y << " " << side.z);
            TearDown();
            auto a = pipe(c.sourceDn, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
            const AcGePoint3d targetStart = AcGePoint3d(1500, 0, 0) + side * c.offset;
            auto b = pipe(c.targetDn, targetStart, targetStart + AcGeVector3d(1000, 0, 0));
            ASSERT_EQ(between(*a, 1, *b, 0, 0, 1), 1) << message.str().c_str();
            ASSERT_GE(parts.length(), 1);
            const AcGePoint3d end = freeEnd.getPosition();
            EXPECT_LE(AcGeVector3d(0, end.y - targetStart.y, end.z - targetStart.z).length(), 1.0)
                << "free end at " << end.x << " " << end.y << " " << end.z;
        }
    }
}

TEST_F(ChainEntryTest, APressureAboveTheFlangeRatingIsRefused)
{
    auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 25.0);
    AcDbEntity* part = createPartForDictRecord(TestDrawing::row(drawing.table(setId, L"RWB_FLANSCH_PN16"), 50), 1.0, 0,
                                               AcGePoint3d(1500, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis);
    std::unique_ptr<nvkDbFlansch> flange(nvkDbFlansch::cast(part));
    ASSERT_NE(flange, nullptr);
    EXPECT_EQ(between(*a, 1, *flange, 0), 0);
    EXPECT_EQ(message.str(), L"Der Systemdruck ist für die zu verbindenden Bauteile zu hoch.");
    // At 16 bar the PN16 flange face is reached through a flange of the same rating.
    a->setSystemDruckAt(1, 16.0);
    ASSERT_EQ(between(*a, 1, *flange, 0), 1) << message.str().c_str();
    ASSERT_GE(parts.length(), 1);
    EXPECT_NE(nvkDbFlansch::cast(parts.last()), nullptr);
    // At 10 bar only the PN10 tables serve, and their faces do not meet a PN16 face.
    for (int i = 0; i < parts.length(); ++i) delete parts[i];
    parts.removeAll();
    a->setSystemDruckAt(1, 10.0);
    EXPECT_EQ(between(*a, 1, *flange, 0), 0);
    EXPECT_EQ(message.str(), L"Keine passenden Übergangsbauteile gefunden.");
}

// Connections without a pressure (damaged data: negative system pressures and minimum ratings)
// give a chain whose parts carry no pressure, never a negative one.
TEST_F(ChainEntryTest, ConnectionsWithoutAPressureGiveAChainWithoutOne)
{
    NvkAnschluss source(1, 16, 50, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    source.setPosition(AcGePoint3d(1000, 0, 0));
    NvkAnschluss target(1, 16, 80, AcGeVector3d::kZAxis, AcGeVector3d::kYAxis);
    target.setPosition(AcGePoint3d(1500, 0, 0));
    for (NvkAnschluss* port : {&source, &target}) {
        port->setSystemDruck(-5.0);
        port->data().setMinPn(-2.0);
    }
    AcDbObjectId set1 = setId, set2;
    ASSERT_EQ(findUebergaengeFromPoint(parts, &freeEnd, freeEndNumber, message, 1.0, source, target, set1, set2, 0, 0, 0),
              1)
        << message.str().c_str();
    ASSERT_EQ(parts.length(), 1);
    auto* reducer = nvkDbUebergang::cast(parts[0]);
    ASSERT_NE(reducer, nullptr);
    EXPECT_EQ(reducer->getSystemDruckAt(0), 0.0);
    EXPECT_EQ(reducer->getSystemDruckAt(1), 0.0);
}

TEST_F(ChainEntryTest, ReloadingAPartsSetDropsTheCachedItems)
{
    auto a = pipe(50, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    auto b = pipe(80, AcGePoint3d(1500, 0, 0), AcGePoint3d(2500, 0, 0));
    ASSERT_EQ(between(*a, 1, *b, 0), 1);
    EXPECT_EQ(nvkPipeWegCache().size(), 1u);
    drawing.loadSampleSet(L"RWB_STAHL_PN16");
    EXPECT_TRUE(nvkPipeWegCache().empty());
}

TEST_F(ChainEntryTest, ItemListsOfAClosedDrawingAreNeverTakenForALaterOne)
{
    // A later drawing may hand out the ids a closed one had; its sets are other sets then.
    {
        ConstructionDrawing other;
        const AcDbObjectId otherSet = other.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_NE(nvkPipeWegItemsFor(otherSet, otherSet, 6.0, false), nullptr);
        ASSERT_EQ(nvkPipeWegCache().size(), 1u);
    }
    ASSERT_NE(nvkPipeWegItemsFor(setId, setId, 6.0, false), nullptr);
    ASSERT_EQ(nvkPipeWegCache().size(), 1u);
    EXPECT_EQ(nvkPipeWegCache().front()->partsSet1, setId);
}

TEST_F(ChainEntryTest, TheSetListsPartnersOfStandardTypesByNumber)
{
    EXPECT_EQ(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(2), std::vector<int>{3});
    EXPECT_EQ(NvkAnschlussBauteilData::getGueltigeVerbindungenFor(0), (std::vector<int>{0, 17}));
    EXPECT_TRUE(nvkChainTypesFit(3, 2));
    EXPECT_FALSE(nvkChainTypesFit(1, 2));
    const int socket = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RWB_MUFFE");
    const int spigot = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RWB_EINSTECKENDE");
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(socket, spigot));
}

TEST_F(ChainEntryTest, ItemListsFollowTheCatalogueAndTheLastUsedFlangeTableOnly)
{
    nvkPipeSetItemsList* list = nvkPipeWegItemsFor(setId, setId, 0.0, false);
    ASSERT_NE(list, nullptr);
    int reversedPipes = 0, reversedGaskets = 0, reducers5080 = 0;
    for (const auto& item : list->items) {
        if (item.label().rfind(L"R-Rohr", 0) == 0) ++reversedPipes;
        if (item.label().rfind(L"R-Dichtung", 0) == 0) ++reversedGaskets;
        if (item.label() == L"R-ReduK 50-80") ++reducers5080;
    }
    EXPECT_EQ(reversedPipes, 0);
    EXPECT_EQ(reversedGaskets, 0);
    EXPECT_EQ(reducers5080, 2);  // concentric and eccentric table
    auto firstFlangeTable = [&]() {
        for (const nvkPipeWegItem* item : list->orderOfUse())
            if (item->isFlange) return item->table;
        return AcDbObjectId();
    };
    const AcDbObjectId pn6 = drawing.table(setId, L"RWB_FLANSCH_PN6");
    const AcDbObjectId pn10 = drawing.table(setId, L"RWB_FLANSCH_PN10");
    auto setLastUsed = [&](AcDbObjectId table) {
        AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForWrite);
        set->setLruDictFor(L"Flansche", table);
    };
    setLastUsed(pn10);
    nvkPipeWegItemsFor(setId, setId, 0.0, false);
    EXPECT_EQ(firstFlangeTable(), pn10);
    const std::vector<const nvkPipeWegItem*> afterTen = list->orderOfUse();
    setLastUsed(pn6);
    nvkPipeWegItemsFor(setId, setId, 0.0, false);
    EXPECT_EQ(firstFlangeTable(), pn6);
    setLastUsed(pn10);
    EXPECT_EQ(nvkPipeWegItemsFor(setId, setId, 0.0, false), list);
    EXPECT_EQ(list->orderOfUse(), afterTen);
}

// ---------------------------------------------------------------------------------------
// Item lists of random parts sets against a plain reading of the same tables: every row
// opened and cast, rows taken by first key in order of first occurrence, a key (pair) seen
// before dropped, items in table order, and the order of use made by comparison.

struct PlainItem {
    AcDbObjectId row, table;
    int reversed = 0;
    double dnIn = 0, dnOut = 0, minPn = 0, maxPn = 0;
    int typeIn = -1, typeOut = -1;
    double length = 0, socketIn = 0, socketOut = 0, offset = 0;
    int isPipe = 0;
    bool isFlange = false, eccentric = false;
    std::wstring kind;
};

void readPlainTable(std::vector<PlainItem>& items, AcDbObjectId tableId, const wchar_t* kind, bool isFlange,
                    bool eccentric)
{
    AcDbObjectPointer<nvkDbPipeBaseDataDict> table(tableId, AcDb::kForRead);
    ASSERT_EQ(table.openStatus(), Acad::eOk);
    if (table->isSchlauchSystem()) return;
    const int levels = table->getLeveldataCount();
    struct Row {
        AcDbObjectId id;
        double dn1, dn2, length, socket1, socket2, offset;
        int isPipe;
    };
    std::vector<std::vector<Row>> groups;  // by first key, in order of first occurrence
    for (int i = 0; i < table->numRecords(); ++i) {
        AcDbObjectPointer<nvkPartsDataDictRecord> record(table->recordIdAt(i), AcDb::kForRead);
        ASSERT_EQ(record.openStatus(), Acad::eOk);
        Row r{record->objectId(), record->getDimValue1(), levels >= 2 ? record->getDimValue2() : DBL_MAX, 0, 0, 0, 0, 0};
        const bool sane = r.dn2 > 0 && r.dn2 < 1e300;
        if (auto* t = nvkDbUebergangDataDictRecord::cast(record.object())) {
            if (!sane) r.dn2 = t->dn2 > 0 && t->dn2 < 1e300 ? t->dn2 : r.dn1;
            r.length = t->laenge;
            r.socket1 = t->muffenTiefeA;
            r.socket2 = t->muffenTiefeE;
            r.offset = t->exzentrizitaet;
        } else if (auto* f = nvkDbFlanschDataDictRecord::cast(record.object())) {
            if (!sane) r.dn2 = r.dn1;
            r.length = f->flanschWert;
            r.socket2 = f->muffenTiefe;
        } else if (auto* p = nvkDbRohrDataDictRecord::cast(record.object())) {
            if (!sane) r.dn2 = r.dn1;
            r.length = 10;
            r.socket1 = p->muffenTiefeA;
            r.socket2 = p->muffenTiefeE;
            r.isPipe = 1;
        } else {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.front().dn1 == r.dn1; });
        if (group == groups.end()) {
            groups.push_back({r});
            continue;
        }
        const bool seen = std::any_of(group->begin(), group->end(),
                                      [&](const Row& kept) { return levels < 2 || kept.dn2 == r.dn2; });
        if (!seen) group->push_back(r);
    }
    const double maxPn = table->maxPressure() > 0 ? table->maxPressure() : DBL_MAX;
    for (const auto& group : groups) {
        for (const Row& r : group) {
            PlainItem item{r.id, tableId, 0, r.dn1, r.dn2, table->minPressure(), maxPn,
                           table->getVerbindungstypAt(0), table->getVerbindungstypAt(1), r.length, r.socket1,
                           r.socket2, r.offset, r.isPipe, isFlange, eccentric, kind};
            items.push_back(item);
            if (r.dn1 == r.dn2 && item.typeIn == item.typeOut) continue;
            std::swap(item.dnIn, item.dnOut);
            std::swap(item.typeIn, item.typeOut);
            std::swap(item.socketIn, item.socketOut);
            item.reversed = 1;
            items.push_back(item);
        }
    }
}

std::vector<PlainItem> readPlainList(AcDbObjectId setId, double pressure, bool eccentricPreferred)
{
    AcDbObjectPointer<nvkPartsSet> set(setId, AcDb::kForRead);
    auto tables = [&](const wchar_t* group) {
        AcDbObjectIdArray ids;
        set->getDataDicts(group, pressure, ids);
        return std::vector<AcDbObjectId>(ids.begin(), ids.end());
    };
    std::vector<PlainItem> items;
    for (AcDbObjectId id : tables(L"Rohre")) readPlainTable(items, id, L"Rohr", false, false);
    for (AcDbObjectId id : tables(L"Flanschdichtungen")) readPlainTable(items, id, L"Dichtung", false, false);
    for (AcDbObjectId id : tables(L"Flansche")) readPlainTable(items, id, L"Flansch", true, false);
    std::vector<AcDbObjectId> byKind[2];  // concentric, eccentric
    for (AcDbObjectId id : tables(L"Reduzierungen")) {
        AcDbObjectPointer<nvkDbUebergangDataDict> table(id, AcDb::kForRead);
        byKind[table->getUebergangArt() == nvkDbUebergangDataDict::kExzentrisch ? 1 : 0].push_back(id);
    }
    for (int k : {eccentricPreferred ? 1 : 0, eccentricPreferred ? 0 : 1})
        for (AcDbObjectId id : byKind[k]) readPlainTable(items, id, eccentricPreferred ? L"ReduE" : L"ReduK", false, k == 1);
    for (AcDbObjectId id : tables(L"Schraubuebergaenge")) readPlainTable(items, id, L"Übergang", false, false);
    return items;
}

// First keys of the random tables: the common DNs, and now and then one no catalogue has
// (a fraction, zeros of either sign, an absurd one).
const std::vector<double> kRandomDns = {15, 20, 25, 32, 40, 50, 65, 80, 100, 12.5, 0.0, -0.0, 5000};

// Thread types 2 and 3 meet each other (the sample set lists them); weld 1 and flange
// face 0 meet their own kind.
const std::vector<int> kFewTypes = {0, 1, 1, 2, 3};

// Every sixth set has types of its own, more of them than the counting tells apart.
std::vector<int> manyTypes()
{
    std::vector<int> types;
    for (int t = 0; t < 24; ++t) types.push_back(100 + t);
    return types;
}

// The draws of one seed, in the one sequence every helper below takes its share from.
struct RandomDraws {
    explicit RandomDraws(unsigned seed) : random(seed) {}
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }
    double dn() { return kRandomDns[pick(pick(16) == 0 ? kRandomDns.size() : 9)]; }
    std::mt19937 random;
};

struct RandomSetTally {
    int searched = 0, found = 0, flangesMoved = 0, counted = 0, compared = 0, manyTypesCompared = 0;
};

// The item numbers of a list of items (the order of use, a chain).
template <typename Pointers>
std::vector<int> indexesOf(const Pointers& pointers)
{
    std::vector<int> out;
    for (const nvkPipeWegItem* item : pointers) out.push_back(item->index);
    return out;
}

// A row of the table's own class, or now and then (rowClass >= 0) one of another class.
nvkPartsDataDictRecord* randomRow(RandomDraws& draw, int kind)
{
    const int rowClass = draw.pick(12) == 0 ? static_cast<int>(draw.pick(4)) : -1;
    const int made = rowClass >= 0 ? rowClass : (kind == 0 || kind == 6 ? 0 : kind == 1 ? 1 : 2);
    if (made == 0) {
        auto* pipe = new nvkDbRohrDataDictRecord();
        pipe->muffenTiefeA = static_cast<double>(draw.pick(3)) * 10;
        pipe->muffenTiefeE = static_cast<double>(draw.pick(3)) * 10;
        pipe->flexWert3 = kind == 6 ? 1.0 : 0.0;
        return pipe;
    }
    if (made == 1) {
        auto* flange = new nvkDbFlanschDataDictRecord();
        flange->flanschWert = 40 + static_cast<double>(draw.pick(40));
        flange->muffenTiefe = static_cast<double>(draw.pick(2)) * 15;
        return flange;
    }
    if (made == 2) {
        auto* transition = new nvkDbUebergangDataDictRecord();
        transition->laenge = 20 + static_cast<double>(draw.pick(80));
        transition->muffenTiefeA = static_cast<double>(draw.pick(3)) * 5;
        transition->muffenTiefeE = static_cast<double>(draw.pick(3)) * 5;
        transition->exzentrizitaet = static_cast<double>(draw.pick(3));
        return transition;
    }
    return new nvkPartsDataDictRecord();
}

// Table number t of a random kind, pressure range and connection types, with its rows.
void addRandomTable(BuiltPartsSet& set, RandomDraws& draw, int t, const std::vector<int>& types,
                    std::vector<AcDbObjectId>& flangeTables)
{
    const int kind = static_cast<int>(draw.pick(7));  // pipe, flange, gasket, reducer, eccentric, screwed, hose
    nvkPartsDataDict* table = nullptr;
    int levels = 1;
    if (kind == 0 || kind == 6) {
        table = new nvkDbRohrDataDict();
    } else if (kind == 1) {
        table = new nvkDbFlanschDataDict();
    } else {
        auto* transitions = new nvkDbUebergangDataDict();
        const int arts[] = {nvkDbUebergangDataDict::kFlanschdichtung, nvkDbUebergangDataDict::kKonzentrisch,
                            nvkDbUebergangDataDict::kExzentrisch, nvkDbUebergangDataDict::kSchraubuebergang};
        transitions->uebergangArt = arts[kind - 2];
        levels = kind == 2 ? 1 : 2;
        table = transitions;
    }
    const double pressures[][2] = {{1, 16}, {16, 16}, {1, 6}, {1, 0}};
    const auto* pn = pressures[draw.pick(4)];
    const int typeA = types[draw.pick(types.size())];
    const int typeE = draw.pick(2) ? typeA : types[draw.pick(types.size())];
    const AcDbObjectId tableId = set.addTable(table, L"T" + std::to_wstring(t), typeA, typeE, pn[0], pn[1], levels);
    ASSERT_FALSE(tableId.isNull());
    if (kind == 1) flangeTables.push_back(tableId);
    // Rows mostly sorted by first key as catalogues keep them, sometimes not; some
    // keys twice; now and then a row of another class.
    const int rowCount = static_cast<int>(draw.pick(25));
    std::vector<double> firstKeys;
    for (int r = 0; r < rowCount; ++r) firstKeys.push_back(draw.dn());
    if (draw.pick(3) != 0) std::stable_sort(firstKeys.begin(), firstKeys.end());
    for (double key1 : firstKeys) {
        nvkPartsDataDictRecord* row = randomRow(draw, kind);
        const double key2 = levels >= 2 && draw.pick(8) != 0 ? draw.dn() : DBL_MAX;
        ASSERT_FALSE(BuiltPartsSet::addRow(tableId, row, key1, key2).isNull());
    }
}

void expectItemsOfThePlainReading(const nvkPipeSetItemsList& list, const std::vector<PlainItem>& plain)
{
    ASSERT_EQ(list.items.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        const nvkPipeWegItem& item = list.items[i];
        const PlainItem& p = plain[i];
        EXPECT_EQ(item.row, p.row);
        EXPECT_EQ(item.table, p.table);
        EXPECT_EQ(item.reversed, p.reversed);
        EXPECT_EQ(item.index, static_cast<int>(i));
        // Bit for bit, zeros with their sign.
        const std::pair<double, double> values[] = {
            {item.dnIn, p.dnIn},         {item.dnOut, p.dnOut},         {item.minPn, p.minPn},
            {item.maxPn, p.maxPn},       {item.length, p.length},       {item.socketIn, p.socketIn},
            {item.socketOut, p.socketOut}, {item.offset, p.offset}};
        for (const auto& [a, b] : values) {
            EXPECT_EQ(a, b);
            EXPECT_EQ(std::signbit(a), std::signbit(b));
        }
        EXPECT_EQ(item.typeIn, p.typeIn);
        EXPECT_EQ(item.typeOut, p.typeOut);
        EXPECT_EQ(item.isPipe, p.isPipe);
        EXPECT_EQ(item.isFlange, p.isFlange);
        EXPECT_EQ(item.eccentric, p.eccentric);
        EXPECT_EQ(std::wstring(item.kind), p.kind);
    }
}

// The order of use, the entries by (DN, type) and the exits by DN as the comparison makes
// them on a list of the same items (ties in the order of use).
void expectTheOrderOfTheComparison(const nvkPipeSetItemsList& list, const nvkPipeSetItemsList& byComparison)
{
    EXPECT_EQ(indexesOf(list.orderOfUse()), indexesOf(byComparison.orderOfUse()));
    auto entryView = [](const nvkPipeSetItemsList& l) {
        std::vector<std::tuple<double, bool, int, int>> out;
        for (const nvkPipeWegItem* e : l.entries) out.emplace_back(e->dnIn, std::signbit(e->dnIn), e->typeIn, e->index);
        return out;
    };
    EXPECT_EQ(entryView(list), entryView(byComparison));
    EXPECT_EQ(list.entryKeys, byComparison.entryKeys);
    EXPECT_EQ(list.entryStarts, byComparison.entryStarts);
    auto exitView = [](const nvkPipeSetItemsList& l) {
        std::vector<std::tuple<double, bool, int>> out;
        for (const auto& e : l.exits) out.emplace_back(e.first, std::signbit(e.first), e.second->index);
        return out;
    };
    EXPECT_EQ(exitView(list), exitView(byComparison));
}

// Chains between random connections: the same items in the same order.
void expectTheSameChains(RandomDraws& draw, const nvkPipeSetItemsList& list, const nvkPipeSetItemsList& byComparison,
                         const std::vector<int>& types, RandomSetTally& tally)
{
    for (int s = 0; s < 6; ++s) {
        nvkPipeWegRequest r;
        r.sourceDn = kRandomDns[draw.pick(9)];
        r.sourceType = types[draw.pick(types.size())];
        r.sourceMinPn = 1;
        r.sourcePn = 16;
        r.targetDn = kRandomDns[draw.pick(9)];
        r.targetType = types[draw.pick(types.size())];
        r.targetMinPn = 1;
        r.targetPn = 16;
        r.targetPnDependent = r.targetType == 0;
        nvkPipeWegSuche fromTables(list, r), compareOrdered(byComparison, r);
        const bool ok = fromTables.run();
        ++tally.searched;
        ASSERT_EQ(ok, compareOrdered.run());
        EXPECT_EQ(fromTables.evaluations(), compareOrdered.evaluations());
        if (!ok) continue;
        ++tally.found;
        ASSERT_EQ(indexesOf(fromTables.result()->items), indexesOf(compareOrdered.result()->items));
    }
}

// One random set of the seed: its item list against the plain reading, its order against the
// comparison's, and chains searched on both.
void checkRandomSet(ConstructionDrawing& drawing, unsigned seed, RandomSetTally& tally)
{
    RandomDraws draw(seed);
    BuiltPartsSet set(drawing.db(), L"RANDOM_" + std::to_wstring(seed));
    std::vector<AcDbObjectId> flangeTables;
    const bool wide = seed % 6 == 0;
    const std::vector<int> types = wide ? manyTypes() : kFewTypes;
    const int tableCount = wide ? 40 : 3 + static_cast<int>(draw.pick(8));
    for (int t = 0; t < tableCount; ++t) ASSERT_NO_FATAL_FAILURE(addRandomTable(set, draw, t, types, flangeTables));
    if (!flangeTables.empty() && draw.pick(3) != 0) {
        set.setLastUsed(L"Flansche", flangeTables[draw.pick(flangeTables.size())]);
        ++tally.flangesMoved;
    }
    const double pressure = std::vector<double>{0.0, 6.0, 16.0}[draw.pick(3)];
    const bool eccentricPreferred = draw.pick(2) == 0;

    clearUebergangSearchCache();
    nvkPipeSetItemsList* list = nvkPipeWegItemsFor(set.id(), set.id(), pressure, eccentricPreferred);
    ASSERT_NE(list, nullptr);
    // Lists are put in order by counting, those with a -0 by comparison.
    ++(list->entryRank.empty() ? tally.compared : tally.counted);
    std::set<int> typesMet;
    for (const nvkPipeWegItem& item : list->items) typesMet.insert(item.typeIn);
    if (typesMet.size() > 16) ++tally.manyTypesCompared;
    const std::vector<PlainItem> plain = readPlainList(set.id(), pressure, eccentricPreferred);
    ASSERT_NO_FATAL_FAILURE(expectItemsOfThePlainReading(*list, plain));

    nvkPipeSetItemsList byComparison;
    byComparison.items = list->items;
    AcDbObjectId lastUsed;
    {
        AcDbObjectPointer<nvkPartsSet> partsSet(set.id(), AcDb::kForRead);
        lastUsed = partsSet->getLruDictFor(L"Flansche");
    }
    byComparison.applyFlangeOrder(lastUsed);
    expectTheOrderOfTheComparison(*list, byComparison);
    ASSERT_NO_FATAL_FAILURE(expectTheSameChains(draw, *list, byComparison, types, tally));
}

TEST_F(ChainEntryTest, ItemListsOfRandomSetsAreThoseOfAPlainReadingInTheSameOrderAndFindTheSameChains)
{
    RandomSetTally tally;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        ASSERT_NO_FATAL_FAILURE(checkRandomSet(drawing, seed, tally));
    }
    EXPECT_GT(tally.found, tally.searched / 10);
    EXPECT_GT(tally.flangesMoved, 10);
    EXPECT_GT(tally.counted, 30);
    EXPECT_GT(tally.compared, 3);
    EXPECT_GT(tally.manyTypesCompared, 2);
}

}  // namespace

namespace {

// Copper tubes with plain ends and press fittings: a plain end takes a press socket, never
// another plain end.
class PressChainTest : public ChainEntryTest {
protected:
    void SetUp() override
    {
        clearUebergangSearchCache();
        setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
        ASSERT_FALSE(setId.isNull());
    }
    std::unique_ptr<nvkDbRohr> tube(double dn, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        auto p = std::make_unique<nvkDbRohr>();
        p->setObjZeinh(1.0);
        p->setDimensions(TestDrawing::row(drawing.table(setId, L"KPM_ROHR"), dn));
        p->setGeometry(start, end, AcGeVector3d::kZAxis);
        p->setSystemDruckAt(0, 6.0);
        p->setSystemDruckAt(1, 6.0);
        return p;
    }
};

}  // namespace

TEST_F(PressChainTest, APlainEndMeetsAPressSocketNeverAnotherPlainEnd)
{
    // DN 15 to DN 20 across a gap to bridge exactly: the press reducer alone falls short, so a
    // piece of tube is put in; its plain end needs a press part on the target's side too. Two
    // plain ends end to end do not fit directly.
    struct Case {
        const char* name;
        double targetDn, gapStart;
        int lengthMode;
    };
    const Case cases[] = {
        {"DN 15 to DN 20, free length", 20, 1500, 0},
        {"DN 15 to DN 20, the gap bridged exactly", 20, 1500, 2},
        {"DN 15 to DN 15 end to end", 15, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < parts.length(); ++i) delete parts[i];
        parts.removeAll();
        auto a = tube(15, AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
        auto b = tube(c.targetDn, AcGePoint3d(c.gapStart, 0, 0), AcGePoint3d(c.gapStart + 1000, 0, 0));
        ASSERT_EQ(between(*a, 1, *b, 0, c.lengthMode), 1) << message.str().c_str();
        ASSERT_GE(parts.length(), 1) << "two plain ends need a press part between them";
        auto* last = nvkDbConnectedObject::cast(parts[parts.length() - 1]);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(nvkDbRohr::cast(last), nullptr) << "the part against the target's plain end is no tube";
        auto* first = nvkDbConnectedObject::cast(parts[0]);
        EXPECT_EQ(nvkDbRohr::cast(first), nullptr) << "the part against the source's plain end is no tube";
        EXPECT_DOUBLE_EQ(freeEnd.getDn(), c.targetDn);
    }
}
