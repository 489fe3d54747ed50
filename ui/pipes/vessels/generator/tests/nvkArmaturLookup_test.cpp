// The fitting generator's parts-set lookups: PN suggestions, nominal sizes of the pipe tables,
// flange and pipe rows, and the parts set found in the drawing or loaded from the installation.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "AcDbObjectPointer.h"
#include "catalogue_fixture.h"
#include "nvkArmaturLookup.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

namespace {

// Adds a pipe table with one row for each size, in the order given and with repeats and unusable
// numbers left in. The tests on order and filtering depend on that.
AcDbObjectId pipeTable(BuiltPartsSet& set, const std::wstring& id, const std::vector<double>& sizes)
{
    const AcDbObjectId table = set.addTable(new nvkDbRohrDataDict(), id, 1, 1, 1, 16, 1);
    for (double dn : sizes) BuiltPartsSet::addRow(table, new nvkDbRohrDataDictRecord(), dn);
    return table;
}

}  // namespace

TEST(ArmaturLookup, TwoPipeTablesGiveTheirSizesOnceAndAscending)
{
    // The size 20 stands in both tables and comes out once. The merged list is ascending although
    // the second table starts with the smallest size, 10.
    ConstructionDrawing drawing;
    BuiltPartsSet set(drawing.db(), L"Piping_STEEL_HEATING");
    pipeTable(set, L"A_ROHR", {15, 20, 25});
    pipeTable(set, L"B_ROHR", {10, 20, 32});
    // A lookup of its own instead of the generator's shared one, so no target or name carries over
    // between tests.
    nvkArmaturLookup lookup;
    lookup.setArmaturZiel(L"/ziel/", L"Piping_STEEL_HEATING");
    EXPECT_EQ(lookup.getArmaturPartsSet(), set.id());
    std::vector<double> sizes;
    // The result says whether sizes were found, not how many: it is 1 for the five sizes here.
    EXPECT_EQ(lookup.getArmaturDnListe(sizes, 16), 1);
    EXPECT_EQ(sizes, (std::vector<double>{10, 15, 20, 25, 32}));
    EXPECT_EQ(lookup.targetFolder(), L"/ziel/");
}

TEST(ArmaturLookup, OnePipeTableKeepsItsOrderWithoutRepeats)
{
    ConstructionDrawing drawing;
    BuiltPartsSet set(drawing.db(), L"Piping_STEEL_HEATING");
    // A single table is not sorted, only the second 25 is dropped.
    pipeTable(set, L"A_ROHR", {25, 15, 25, 20});
    nvkArmaturLookup lookup;
    lookup.setArmaturZiel(L"", L"Piping_STEEL_HEATING");
    // The 99 is no size of the table. It shows that the lookup appends, so a caller that reuses a
    // list has to clear it first.
    std::vector<double> sizes{99};
    EXPECT_EQ(lookup.getArmaturDnListe(sizes, 16), 1);
    EXPECT_EQ(sizes, (std::vector<double>{99, 25, 15, 20})) << "appended to what the list held";
}

TEST(ArmaturLookup, WithoutAPartsSetNameEveryLookupFindsNothing)
{
    ConstructionDrawing drawing;
    // The drawing does hold a set, so finding nothing can only come from the name that was never
    // given.
    drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
    nvkArmaturLookup lookup;
    std::vector<double> values;
    EXPECT_TRUE(lookup.getArmaturPartsSet().isNull());
    EXPECT_EQ(lookup.getArmaturPnListe(values), 0);
    EXPECT_EQ(lookup.getArmaturDnListe(values, 16), 0);
    EXPECT_TRUE(values.empty());
    EXPECT_TRUE(lookup.findArmaturFlansch(16, 50).isNull());
    EXPECT_TRUE(lookup.findArmaturRohr(16, 50).isNull());
}

TEST(ArmaturLookup, ASetOfTheInstallationIsLoadedOnceAndItsRowsFound)
{
    ConstructionDrawing drawing;
    nvkArmaturLookup lookup;
    lookup.setArmaturZiel(L"", L"Piping_STEEL_HEATING");
    // The set must not be in the drawing yet, or the next call would find it there and the loading
    // would go untested.
    ASSERT_TRUE(nvkPartsSetsManager::instance()->findPartsSet(L"Piping_STEEL_HEATING", drawing.db()).isNull());
    const AcDbObjectId loaded = lookup.getArmaturPartsSet();
    ASSERT_FALSE(loaded.isNull()) << "loaded from the installation on first need";
    // The same id shows that the second call did not load another copy.
    EXPECT_EQ(lookup.getArmaturPartsSet(), loaded) << "then found in the drawing";
    std::vector<double> pns;
    EXPECT_EQ(lookup.getArmaturPnListe(pns), 1);
    EXPECT_EQ(pns, (std::vector<double>{6, 10, 16}));
    EXPECT_FALSE(lookup.findArmaturFlansch(16, 50).isNull());
    // The rows exist for the lowest and the highest pressure offered, so the PN suggestions lead
    // to flanges that can be found.
    EXPECT_FALSE(lookup.findArmaturFlansch(6, 50).isNull());
    EXPECT_FALSE(lookup.findArmaturRohr(16, 50).isNull());
    EXPECT_TRUE(lookup.findArmaturFlansch(16, 51).isNull());
    EXPECT_TRUE(lookup.findArmaturFlansch(40, 50).isNull()) << "no flange table for PN 40";
}

// A damaged drawing can hold a size or pressure that is no number, or none above 0: offered, it
// would show as "DN nan" or "PN -16" and a choice of it would ask for rows no set has.
TEST(ArmaturLookup, SizesAndPressuresThatAreNoPositiveNumberAreNotOffered)
{
    ConstructionDrawing drawing;
    BuiltPartsSet set(drawing.db(), L"Piping_STEEL_HEATING");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN, minus infinity and 0 are left out, and the rest keeps the table's order: 25, 15, 20.
    pipeTable(set, L"A_ROHR", {25, nan, 15, -inf, 0, 20});
    nvkArmaturLookup lookup;
    lookup.setArmaturZiel(L"", L"Piping_STEEL_HEATING");
    std::vector<double> sizes;
    EXPECT_EQ(lookup.getArmaturDnListe(sizes, 16), 1);
    EXPECT_EQ(sizes, (std::vector<double>{25, 15, 20})) << "the table's own order, without what is no size";
    // The second table brings in the ascending merge. NaN compares false with every number, so it
    // has to be gone before sorting, or the order would not be defined.
    pipeTable(set, L"B_ROHR", {nan, 10, -20, inf, nan, 32});
    // The lookup appends, so the three sizes from above would otherwise stay in front.
    sizes.clear();
    EXPECT_EQ(lookup.getArmaturDnListe(sizes, 16), 1);
    EXPECT_EQ(sizes, (std::vector<double>{10, 15, 20, 25, 32}));
    {
        // The block closes the set again before the lookup reads it; while open for write it could
        // not be opened for reading.
        AcDbObjectPointer<nvkPartsSet> partsSet(set.id(), AcDb::kForWrite);
        ASSERT_EQ(partsSet.openStatus(), Acad::eOk);
        partsSet->setPnSuggestions({6, inf, -16, 0, 16, 16});
    }
    std::vector<double> pns;
    EXPECT_EQ(lookup.getArmaturPnListe(pns), 1);
    EXPECT_EQ(pns, (std::vector<double>{6, 16, 16})) << "repeats stay as the set gives them";
}
