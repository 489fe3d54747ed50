// The chain search's entry points on the sample steel set: messages, direct fits, the parts
// created, the item lists and their cache.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "catalogue_fixture.h"
#include "nvkBezug.h"
#include "nvkCatalogueLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbRohr.h"
#include "nvkDbUebergang.h"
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
        for (const nvkPipeWegItem* item : list->order)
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
    const std::vector<const nvkPipeWegItem*> afterTen = list->order;
    setLastUsed(pn6);
    nvkPipeWegItemsFor(setId, setId, 0.0, false);
    EXPECT_EQ(firstFlangeTable(), pn6);
    setLastUsed(pn10);
    EXPECT_EQ(nvkPipeWegItemsFor(setId, setId, 0.0, false), list);
    EXPECT_EQ(list->order, afterTen);
}

}  // namespace
