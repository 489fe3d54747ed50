// The installed-part type list: the fixed entries, catalogue parts from the fitting index with
// their pressure range, lookups, inch sizes and the network component of a catalogue part.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CNode.h"
#include "DataFolder.h"
#include "PrdFormat.h"
#include "RESBUFCLASS.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkCatalogManager.h"
#include "nvkDbNetComponent.h"
#include "nvkVerteilerBauteile.h"

namespace {

// Checks how the list of installed part types is built from six fixed entries plus the rows of a
// fitting index, how parts are looked up in it, and how a network component is made from a
// catalogue part. This helper builds one index row of catalogue ARM_NORD with fixed measures, so
// that a test names only what it varies. useFittingIndex must come before the lookup, because the
// list is loaded from the index. The parts belong to the list, so pointers from a lookup hold only
// until it is freed or loaded again.
IndexRow row(const std::wstring& category, const std::wstring& article, double minPn, const std::wstring& port1)
{
    return {category, L"ARM_NORD", L"Armaturenwerk Nord", article, article + L" Text", minPn, 16, 25,
            90, 10, 12, 60, 50, port1, port1};
}

using InstalledPartsTest = ManifoldTest;

TEST_F(InstalledPartsTest, FixedEntriesComeFirst)
{
    useFittingIndex({row(L"Absperrklappe", L"AK-1", 6, L"17")});
    const nvkVerteilerBauteilListe& list = getVerteilerBauteile();
    ASSERT_EQ(list.size(), 7u);
    // The entries stand in the order in which they are listed, not by kind: 6 comes before 5, and
    // the pipe with kind 1 is last. An index into the list is therefore not a kind.
    const std::pair<int, const wchar_t*> fixed[] = {{0, L"<leer>"},
                                                    {3, L"Anschluß von links, seitlich"},
                                                    {4, L"Anschluß von links, hinten"},
                                                    {6, L"Anschluß von rechts, hinten"},
                                                    {5, L"Anschluß von rechts, seitlich"},
                                                    {1, L"Rohr"}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->kind, fixed[i].first);
        EXPECT_EQ(list[i]->displayName, fixed[i].second);
        EXPECT_EQ(list[i]->category, L"Rohrleitungselement");
    }
    // Catalogue parts start behind the six fixed entries. The row's measures all differ, so two
    // fields mixed up on loading would show.
    const nvkVerteilerBauteil& part = *list[6];
    EXPECT_EQ(part.kind, 2);
    EXPECT_EQ(part.category, L"Absperrklappe");
    EXPECT_EQ(part.catalogue, L"ARM_NORD");
    EXPECT_EQ(part.maker, L"Armaturenwerk Nord");
    EXPECT_EQ(part.article, L"AK-1");
    EXPECT_EQ(part.displayName, L"AK-1 Text");
    EXPECT_DOUBLE_EQ(part.pn, 16);
    EXPECT_DOUBLE_EQ(part.dn, 25);
    EXPECT_DOUBLE_EQ(part.installLength, 90);
    EXPECT_DOUBLE_EQ(part.portOffset1, 10);
    EXPECT_DOUBLE_EQ(part.portOffset2, 12);
    EXPECT_DOUBLE_EQ(part.installWidth, 60);
    EXPECT_DOUBLE_EQ(part.installDepth, 50);
    EXPECT_EQ(part.connectionType, 17);
}

// The row always says PN 6; only connection type 2 replaces it by 1. Types 16 and 17 keep it, and
// so does an empty port key, which is read as type 0.
TEST_F(InstalledPartsTest, MinimumPnByConnectionType)
{
    struct Case {
        const char* name;
        std::wstring port1;
        double minPn;
        int type;
    } cases[] = {
        {"flange 17 keeps its minimum PN", L"17", 6, 17},
        {"type 2 counts from PN 1", L"2", 1, 2},
        {"no connection key keeps it", L"", 6, 0},
        {"type 16 keeps it", L"16", 6, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useFittingIndex({row(L"Absperrklappe", L"AK-1", 6, c.port1)});
        // Fetched anew for each case, since the index has just been exchanged and an earlier
        // pointer would belong to the old list.
        const nvkVerteilerBauteil* part = findVerteilerBauteil(2, L"ARM_NORD", L"AK-1");
        ASSERT_NE(part, nullptr);
        EXPECT_DOUBLE_EQ(part->minPn, c.minPn);
        EXPECT_EQ(part->connectionType, c.type);
    }
}

TEST_F(InstalledPartsTest, LookupsTakeTheFirstMatch)
{
    // Two rows with the same catalogue and article differ in category and minimum PN, so the
    // category tells which of them was found.
    useFittingIndex({row(L"", L"AK-1", 6, L"17"), row(L"Absperrklappe", L"AK-1", 10, L"17")});
    ASSERT_EQ(findVerteilerBauteil(1, L"", L"")->displayName, L"Rohr");
    EXPECT_EQ(findVerteilerBauteil(0, L"", L"")->displayName, L"<leer>");
    const nvkVerteilerBauteil* first = findVerteilerBauteil(2, L"ARM_NORD", L"AK-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->category, L"sonstiges") << "an empty category";
    EXPECT_EQ(first, getVerteilerBauteile()[6].get());
    EXPECT_EQ(findVerteilerBauteil(2, L"ARM_NORD", L"AK-2"), nullptr);
    // The kind has to match as well: the article exists, but as kind 2 and not as a pipe.
    EXPECT_EQ(findVerteilerBauteil(1, L"ARM_NORD", L"AK-1"), nullptr);
    // From here on first points to a part that is gone and must not be used. The next access loads
    // the list again, six fixed entries plus the two rows.
    freeVerteilerBauteile();
    EXPECT_EQ(getVerteilerBauteile().size(), 8u) << "loaded again on use";
}

// The index is a file: a leaf with measures no fitting has (a damaged file) would raise the
// level heights beyond what a saved set-up may hold, so the set-up could not be opened again.
// Such a part is not offered.
TEST_F(InstalledPartsTest, PartsWithImpossibleMeasuresAreNotOffered)
{
    IndexRow good = row(L"Absperrklappe", L"AK-1", 6, L"17");
    struct Case {
        const char* name;
        IndexRow leaf;
    } cases[] = {
        {"250 m long", row(L"Absperrklappe", L"AK-2", 6, L"17")},
        {"negative width", row(L"Absperrklappe", L"AK-2", 6, L"17")},
        {"largest double as offset", row(L"Absperrklappe", L"AK-2", 6, L"17")},
        {"PN 1e9", row(L"Absperrklappe", L"AK-2", 6, L"17")},
        {"DN -25", row(L"Absperrklappe", L"AK-2", 6, L"17")},
    };
    // Each case spoils exactly one measure of an otherwise good row, so a part that is still
    // offered shows which limit does not hold.
    cases[0].leaf.length = 250000;
    cases[1].leaf.width = -60;
    cases[2].leaf.offset1 = 1.7976931348623157e308;
    cases[3].leaf.pn = 1e9;
    cases[4].leaf.dn = -25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spoilt row comes first: leaving it out must not end the loading, and the good row
        // behind it still makes the seventh entry.
        useFittingIndex({c.leaf, good});
        EXPECT_EQ(getVerteilerBauteile().size(), 7u);
        EXPECT_EQ(findVerteilerBauteil(2, L"ARM_NORD", L"AK-2"), nullptr);
        EXPECT_NE(findVerteilerBauteil(2, L"ARM_NORD", L"AK-1"), nullptr);
    }
}

TEST_F(InstalledPartsTest, AnInstallationWithoutFittingIndexOffersTheSixFixedEntries)
{
    // A missing index is no failure: the call reports 1 and the fixed entries are there, so pipes
    // can still be planned.
    EXPECT_EQ(loadVerteilerBauteile(0), 1);
    EXPECT_EQ(getVerteilerBauteile().size(), 6u);
    EXPECT_NE(findVerteilerBauteil(nvkVerteilerBauteil::kPipe, L"", L""), nullptr);
    EXPECT_EQ(findVerteilerBauteil(nvkVerteilerBauteil::kCatalogue, L"ARM_NORD", L"AK-PN16-DN25"), nullptr);
}

// Only exact nominal sizes have an inch text. DN 12 is not rounded to a neighbour but gives an
// empty text, as 0 and negative numbers do.
TEST_F(InstalledPartsTest, InchSizes)
{
    struct Case {
        int dn;
        std::wstring inch;
    } cases[] = {{15, L"1/2"}, {150, L"6"}, {12, L""}, {32, L"1 1/4"}, {6, L"1/8"}, {500, L"20"}, {0, L""}, {-1, L""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dn);
        EXPECT_EQ(dnToInch(c.dn), c.inch);
    }
}

TEST_F(InstalledPartsTest, NetworkComponentOfACataloguePart)
{
    ConstructionDrawing drawing;
    useFittingIndex({row(L"Absperrklappe", L"AK-PN16-DN25", 6, L"17"), row(L"Absperrklappe", L"GIBTS-NICHT", 6, L"17")});
    // No component comes from a null type, the empty entry or the pipe. The fourth call shows that
    // a row in the index is not enough: the catalogue has no such article, and the result is again
    // nullptr.
    EXPECT_EQ(createNetComponentForBauteil(nullptr), nullptr);
    EXPECT_EQ(createNetComponentForBauteil(findVerteilerBauteil(0, L"", L"")), nullptr);
    EXPECT_EQ(createNetComponentForBauteil(findVerteilerBauteil(1, L"", L"")), nullptr);
    EXPECT_EQ(createNetComponentForBauteil(findVerteilerBauteil(2, L"ARM_NORD", L"GIBTS-NICHT")), nullptr);

    // The component is not in a drawing that would own it, so the caller has to delete it.
    std::unique_ptr<nvkDbNetComponent> component(
        createNetComponentForBauteil(findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25")));
    ASSERT_NE(component, nullptr);
    EXPECT_TRUE(component->objectId().isNull()) << "not in the drawing";
    EXPECT_EQ(component->getArtikelNummer(), L"AK-PN16-DN25");
    EXPECT_EQ(component->getCatalogKuerzel(), L"ARM_NORD");
    EXPECT_EQ(component->getHerstellerName(), L"Armaturenwerk Nord");
    // The index row carries the text "AK-PN16-DN25 Text", so this one must come from the catalogue
    // itself and not from the index.
    EXPECT_EQ(component->getKurztext(), L"Absperrklappe PN16 DN 25");
    EXPECT_GE(component->anschlussAnzahl(), 2);
    RESBUFCLASS xdata;
    ASSERT_TRUE(xdata.readFrom(component.get(), L"NORVAK_PRODUCT"));
    // Asserted before it is read, because a failed search gives a null pointer and the next line
    // would end the test program.
    ASSERT_NE(xdata.Find(1071), nullptr);
    EXPECT_EQ(xdata.Find(1071)->resval.rlong, 1);
    EXPECT_EQ(xdata.FindString(1000, 1), L"AK-PN16-DN25");
}

// A catalogue whose folder is not scanned keeps its part drawings in folders below its own; the
// fitting index finds them there, and so must the component of an installed part.
TEST_F(InstalledPartsTest, ThePartOfAnUnscannedCatalogueIsFoundInItsSubfolders)
{
    ConstructionDrawing drawing;
    const std::filesystem::path installed = std::filesystem::path(basekit::norvakDataFolder()) / "catalogues" / "ARM_NORD";
    const std::filesystem::path folder = scratch("ARM_NORD");
    // The folders have to exist first, as copy_file does not create them. The product file stays
    // at the top and only the drawing goes one level down, so a search in the catalogue's own
    // folder alone would miss it.
    std::filesystem::create_directories(folder / "Klappen");
    std::filesystem::copy_file(installed / "ARM_NORD.prd", folder / "ARM_NORD.prd");
    std::filesystem::copy_file(installed / "AK-PN16-DN25.dwg", folder / "Klappen" / "AK-PN16-DN25.dwg");
    CNode list(L"Kataloge");
    CNode* catalogue = list.AddChild(L"ARM_NORD");
    catalogue->AddLeaf(L"NAME", L"Armaturenwerk Nord");
    catalogue->AddLeaf(L"MODUL", L"3D_PIPING");
    catalogue->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
    // Marks the catalogue as not scanned, which is the case under test.
    catalogue->AddLeaf(L"GESCANNT", L"0");
    catalogue->AddLeaf(L"ORDNER", folder.wstring());
    catalogue->AddLeaf(L"PRD", (folder / "ARM_NORD.prd").wstring());
    // The list has to be on disk before the manager is pointed to it in the next line.
    ASSERT_TRUE(basekit::writePrdFile(scratch("Kataloge.prd").wstring(), list, nullptr));
    nvkCatalogManager::getInstance()->setCatalogListFile(scratch("Kataloge.prd").wstring());

    // Built by hand instead of looked up, so no index takes part: kind, catalogue and article
    // alone must lead to the drawing.
    nvkVerteilerBauteil type;
    type.kind = nvkVerteilerBauteil::kCatalogue;
    type.catalogue = L"ARM_NORD";
    type.article = L"AK-PN16-DN25";
    std::unique_ptr<nvkDbNetComponent> component(createNetComponentForBauteil(&type));
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getArtikelNummer(), L"AK-PN16-DN25");
    EXPECT_GE(component->anschlussAnzahl(), 2);
}

}  // namespace
