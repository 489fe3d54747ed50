// The catalogue list of the sample installation: filters by group, catalogue infos and the
// products of a product file and the walk over a catalogue root.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CNode.h"
#include "DataFolder.h"
#include "PrdFormat.h"
#include "CRuntimeClass.h"
#include "nvkCatalogManager.h"

namespace {

// The manager is a single instance shared by the tests here, so each test that needs the sample
// list sets it itself instead of relying on what ran before.
std::wstring sampleList()
{
    return basekit::norvakDataFolder() + L"/catalogues/Kataloge.prd";
}

TEST(CatalogManager, FiltersTheSampleCataloguesByGroup)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(sampleList());
    std::vector<nvkCatalogInfo*> list;
    std::vector<std::wstring> names;
    // Both groups have to be named by a catalogue, so this is an intersection and not a union. The
    // names come back in the same order as the infos, which lets list[0] stand for the first name.
    EXPECT_EQ(manager->getCatalogList(list, &names, L"PRD_3D:SCAN"), 2);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Armaturenwerk Nord", L"Pumpen Süd"}));
    EXPECT_EQ(list[0]->getStrModulkennung(), L"3D_PIPING");
    EXPECT_TRUE(std::filesystem::is_regular_file(list[0]->getStrAifPathName()));
    // The vector is reused from here on; the checks on list[0] rely on each call replacing the
    // earlier matches instead of appending to them.
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"FLH"), 1);
    EXPECT_EQ(list[0]->getKdxKey(), L"NVKFH");
    EXPECT_TRUE(std::filesystem::is_directory(list[0]->getDatabasePath()));
    // The empty filter sets no condition, so this count is the whole sample list and changes
    // whenever a catalogue is added to it.
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L""), 7);
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"ARMATURBAU"), 1) << "the generated parts";
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"EQUINSU"), 1);
    EXPECT_TRUE(std::filesystem::is_directory(list[0]->getStrRootPath() + L"/KDX"));
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"3DSCREWS"), 1);
    // The group name serves as the key of the content file here, the same word that was used as
    // the filter.
    EXPECT_TRUE(std::filesystem::is_regular_file(list[0]->getContentFilePathName(L"3DSCREWS")));
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L"MANIFOLD2"), 1) << "the manifold types";
    EXPECT_TRUE(std::filesystem::is_regular_file(list[0]->getContentFilePathName(L"MANIFOLD2")));
}

TEST(CatalogManager, FindsProductsOfTheFittingIndexAndNothingElse)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(sampleList());
    nvkCatalogProduct* pump = manager->findProduct(L"PUMPEN_SUED", L"UP-DN50");
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->getName(), L"Umwälzpumpe DN 50");
    // Comparing pointers shows that a second search gives the kept object and does not build a new
    // one.
    EXPECT_EQ(manager->findProduct(L"PUMPEN_SUED", L"UP-DN50"), pump);
    // Both keys have to fit: an article the catalogue lacks and a known article under an unknown
    // catalogue each give null.
    EXPECT_EQ(manager->findProduct(L"PUMPEN_SUED", L"AK-PN16-DN50"), nullptr);
    EXPECT_EQ(manager->findProduct(L"NIRGENDS", L"UP-DN50"), nullptr);
}

TEST(CatalogManager, AListThatCannotBeReadLeavesNoCatalogues)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile(L"/nonexistent/Kataloge.prd");
    std::vector<nvkCatalogInfo*> list;
    EXPECT_EQ(manager->getCatalogList(list, nullptr, L""), 0);
    EXPECT_FALSE(manager->lastError().empty());
    // Takes the unreadable path out of the shared manager, so that later tests do not inherit it.
    manager->setCatalogListFile(std::wstring());
}

// A catalogue of its own: a list naming one catalogue whose product file holds a short line (text,
// no sizes), a line with every device field and add-on parts, and the add-on parts node.
class OwnCatalogue : public ::testing::Test {
protected:
    // Writes the list and the product file first and only then points the manager at them. A
    // failed write ends the set-up with a fatal failure, and the test body is not run.
    void SetUp() override
    {
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = std::filesystem::temp_directory_path() / ("extrakit_addons_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "KAT");
        CNode list(L"Kataloge");
        CNode* entry = list.AddChild(L"KAT");
        entry->AddLeaf(L"NAME", L"Testkatalog");
        entry->AddLeaf(L"ORDNER", L"KAT");
        entry->AddLeaf(L"PRD", L"KAT/KAT.prd");
        entry->AddLeaf(L"KDX", L"KATKDX");
        entry->AddLeaf(L"BGT", L"12");
        ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
        CNode index(L"Armaturen");
        // Stops after field 5, the text, so PN, DN and all the device fields are missing.
        index.AddLeaf(L"A", L"Schieber:KAT:Werk:ALT-1:Schieber alt");
        // Counted by colons: 9 is ARMATUR, 10 is 2040, 11 is 1, 12 is 7, 13 is "Klappe HZ", 14 is
        // empty, 15 is "Klappe AW", 16 and 17 are empty, and 18 names three add-on parts. NICHTDA
        // has no line of its own below, on purpose.
        index.AddLeaf(L"A", L"Absperrklappe:KAT:Werk:AK-50:Klappe DN 50:6:16:50:ARMATUR:2040:1:7:"
                            L"Klappe HZ::Klappe AW:::ANTRIEB, NICHTDA,HEBEL");
        // Ends with field 8, the DN, which is the last one before the optional fields.
        index.AddLeaf(L"A", L"Absperrklappe:KAT:Werk:AK-65:Klappe DN 65:6:16:65");
        CNode* parts = index.AddChild(L"Anbauteile");
        // Fields 5 and 6 are empty, so the actuator has no connection numbers; 7 names SCHALTER as
        // its own part, 8 is the heating name and 12 the air name.
        parts->AddLeaf(L"Z", L"ANTRIEB:Stellantrieb:Antriebe AG:antrieb.dwg:::SCHALTER:Antrieb HZ::::Antrieb Luft");
        // Field 7 names ANTRIEB again, which closes a circle between the two parts; 5 and 6 give
        // the connections 1 and 2.
        parts->AddLeaf(L"Z", L"SCHALTER:Endschalter:Antriebe AG:schalter.dwg:1:2:ANTRIEB");
        // Has no fourth field, so the drawing has to come from the article number.
        parts->AddLeaf(L"Z", L"HEBEL:Handhebel:Werk");
        ASSERT_TRUE(basekit::writePrdFile((folder / "KAT" / "KAT.prd").wstring(), index, nullptr));
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
    }
    void TearDown() override
    {
        // The manager is turned away from the list before the files go, so no later search looks
        // for them in the deleted folder.
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder;
};

TEST_F(OwnCatalogue, AnOldIndexLineGivesAProductWithTheDefaultsOfTheDeviceData)
{
    // One line breaks off after the text and the other after the sizes; both have to end in the
    // same defaults.
    for (const wchar_t* article : {L"ALT-1", L"AK-65"}) {
        // Copying character by character is enough because the article numbers are plain ASCII;
        // the trace tells which one failed.
        SCOPED_TRACE(std::string(article, article + std::wcslen(article)));
        nvkCatalogProduct* product = nvkCatalogManager::getInstance()->findProduct(L"KAT", article);
        ASSERT_NE(product, nullptr);
        const nvkDtExtCatalogItemData& data = product->getExtCatalogData();
        EXPECT_FALSE(data.getProductType().empty());
        EXPECT_EQ(data.getProductClass(), L"");
        EXPECT_EQ(data.getProductClassID(), 0);
        EXPECT_EQ(data.getBauteillage(), 0);
        EXPECT_EQ(data.getMoeglicheEinbaulagen(), 0);
        // The joined string is empty only if each of the five names is, so one comparison covers
        // them all.
        EXPECT_EQ(data.getTecInsNameHz() + data.getTecInsNameTw() + data.getTecInsNameAw() + data.getTecInsNameGas() +
                      data.getTecInsNameLuft(),
                  L"");
        std::vector<const nvkCatalogAnbauteil*> parts;
        // A cursor of -1 asks for the first group of parts; with no parts the very first call
        // already answers false.
        int cursor = -1;
        EXPECT_FALSE(product->getAnbauteile(parts, cursor));
        EXPECT_TRUE(parts.empty());
    }
    EXPECT_EQ(nvkCatalogManager::getInstance()->findProduct(L"KAT", L"ALT-1")->getName(), L"Schieber alt");
}

TEST_F(OwnCatalogue, ProductsCarryTheirCataloguesCodesAndInsertionName)
{
    nvkCatalogProduct* product = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"AK-65");
    ASSERT_NE(product, nullptr);
    // The key comes from the KDX leaf of the catalogue's list entry, as the product line has no
    // field for it.
    EXPECT_EQ(product->getKDXKzl(), L"KATKDX");
    EXPECT_EQ(product->getInsertName(), L"AK-65") << "drawn from the drawing of its article";
    EXPECT_EQ(nvkCatalogManager::getInstance()->findCatalogInfo(L"KAT")->bgt(), 12);
    // From here the manager answers from the sample list, so the product found above is not used
    // again.
    nvkCatalogManager::getInstance()->setCatalogListFile(sampleList());
    EXPECT_EQ(nvkCatalogManager::getInstance()->findCatalogInfo(L"ARM_NORD")->bgt(), 3);
    EXPECT_EQ(nvkCatalogManager::getInstance()->findCatalogInfo(L"FLH")->bgt(), 0) << "no BGT in the list";
    EXPECT_EQ(nvkCatalogManager::getInstance()->findProduct(L"ARM_NORD", L"AK-PN16-DN25")->getKDXKzl(), L"");
}

TEST_F(OwnCatalogue, TheDeviceDataAndTheAddOnPartsOfAFullLine)
{
    nvkCatalogProduct* product = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"AK-50");
    ASSERT_NE(product, nullptr);
    const nvkDtExtCatalogItemData& data = product->getExtCatalogData();
    EXPECT_EQ(data.getProductType(), L"Absperrklappe");
    // The class and its id are asked of the product itself, the remaining device fields of its
    // data object.
    EXPECT_EQ(product->getProductClass(), L"ARMATUR");
    EXPECT_EQ(product->getProductClassID(), 2040);
    EXPECT_EQ(data.getBauteillage(), 1);
    EXPECT_EQ(data.getMoeglicheEinbaulagen(), 7);
    EXPECT_EQ(data.getTecInsNameHz(), L"Klappe HZ");
    // Field 14 is empty between two filled ones, so this fails if empty fields are skipped while
    // splitting and the names move up.
    EXPECT_EQ(data.getTecInsNameTw(), L"");
    EXPECT_EQ(data.getTecInsNameAw(), L"Klappe AW");
    EXPECT_EQ(data.getTecInsNameLuft(), L"");

    // The add-on parts in the line's order; one named but not listed is left out.
    std::vector<const nvkCatalogAnbauteil*> parts;
    int cursor = -1;
    ASSERT_TRUE(product->getAnbauteile(parts, cursor));
    // Three parts are named but only two are listed: NICHTDA drops out and HEBEL moves up to index
    // 1.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->getArtNr(), L"ANTRIEB");
    EXPECT_EQ(parts[0]->getKtext(), L"Stellantrieb");
    EXPECT_EQ(parts[0]->getHersteller(), L"Antriebe AG");
    EXPECT_EQ(parts[0]->getFileName(), L"antrieb.dwg");
    // Both connection numbers are empty, which means the drawing lies in the coordinates of the
    // valve it sits on.
    EXPECT_EQ(parts[0]->getAttNameProduct() + parts[0]->getAttNameAnbau(), L"");
    EXPECT_EQ(parts[1]->getArtNr(), L"HEBEL");
    EXPECT_EQ(parts[1]->getFileName(), L"HEBEL") << "no drawing named: the article number, as for products";
    // The first call moved the cursor past the only group. The vector has to survive the call that
    // answers false, because parts[0] is used again below.
    EXPECT_FALSE(product->getAnbauteile(parts, cursor)) << "one group per product";

    // Nested: the switch sits on the actuator by its connections; the switch naming the
    // actuator again (which contains it) is left out instead of going round for ever.
    std::vector<const nvkCatalogAnbauteil*> nested;
    // Each level of nesting needs a cursor of its own; the outer one is already used up.
    int inner = -1;
    ASSERT_TRUE(parts[0]->getAnbauteile(nested, inner));
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0]->getArtNr(), L"SCHALTER");
    EXPECT_EQ(nested[0]->getAttNameProduct(), L"1");
    EXPECT_EQ(nested[0]->getAttNameAnbau(), L"2");
    int deepest = -1;
    // The circle ends here: the only part SCHALTER names is ANTRIEB, which already contains it, so
    // no group remains.
    EXPECT_FALSE(nested[0]->getAnbauteile(nested, deepest));
}

TEST_F(OwnCatalogue, AnAddOnPartIsFoundAgainByItsArticleNumberWithItsInsertionNames)
{
    // ANTRIEB has no product line; it is found through its line in the add-on parts node, whose
    // fields 8 and 12 supply the names checked below.
    nvkCatalogProduct* part = nvkCatalogManager::getInstance()->findProduct(L"KAT", L"ANTRIEB");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getKtext(), L"Stellantrieb");
    EXPECT_EQ(part->getHersteller(), L"Antriebe AG");
    EXPECT_EQ(part->getExtCatalogData().getTecInsNameHz(), L"Antrieb HZ");
    EXPECT_EQ(part->getExtCatalogData().getTecInsNameLuft(), L"Antrieb Luft");
    // An add-on line has no field for a class, so the default stays.
    EXPECT_EQ(part->getProductClass(), L"");
    // Being named in field 18 of a product is not enough; without a line of its own the part does
    // not exist.
    EXPECT_EQ(nvkCatalogManager::getInstance()->findProduct(L"KAT", L"NICHTDA"), nullptr);
    EXPECT_EQ(nvkCatalogManager::getInstance()->findProduct(L"KAT", L""), nullptr);
}

TEST_F(OwnCatalogue, TheRootWalksEveryProductInFileOrder)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    nvkCatalogRoot* root = manager->findCatalog(L"KAT");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(manager->findCatalog(L"KAT"), root) << "read once";
    EXPECT_EQ(root->getKuerzel(), L"KAT") << "no short name in the list: the id";
    EXPECT_TRUE(root->isScanned());
    // The expected path is normalised and has no separator at its end; another spelling of the
    // same folder would not compare equal.
    EXPECT_EQ(root->getLocation(), (folder / "KAT").lexically_normal().wstring());
    std::vector<std::wstring> walked;
    // The root gives the first product and each product the next one, until null ends the walk.
    for (nvkCatalogItem* item = root->getNextTypedItem(nvkCatalogItem::kProduct, 1); item;
         item = item->getNextTypedItem(nvkCatalogItem::kProduct, 1)) {
        // The cast relies on the walk having been asked for kProduct items only.
        auto* product = static_cast<nvkCatalogProduct*>(item);
        ASSERT_NE(item->getExtCatalogDataFor(), nullptr);
        walked.push_back(product->getArtNr() + L"=" + product->getDwgBaseName(true));
    }
    // Three entries for three product lines: the add-on parts do not appear in the walk, although
    // findProduct finds them.
    EXPECT_EQ(walked, (std::vector<std::wstring>{L"ALT-1=ALT-1.dwg", L"AK-50=AK-50.dwg", L"AK-65=AK-65.dwg"}));
    EXPECT_EQ(root->getExtCatalogDataFor(), nullptr);
    EXPECT_EQ(manager->findCatalog(L"NIRGENDS"), nullptr);
    // The product file is found by the manager's products, never the fitting index.
    EXPECT_EQ(manager->findProduct(L"KAT", L"AK-50"), root->products()[1]);
}

// A catalogue whose short name differs from its id: the fitting index and placed parts name it by
// its short name, so products, add-on parts and the root are found by either, read once.
TEST_F(OwnCatalogue, ACatalogueIsFoundByItsShortNameAsByItsId)
{
    // Replaces the list of the set-up. The second catalogue takes the first one's id as its short
    // name, so the key KAT fits both entries.
    CNode list(L"Kataloge");
    CNode* entry = list.AddChild(L"KAT");
    entry->AddLeaf(L"ORDNER", L"KAT");
    entry->AddLeaf(L"PRD", L"KAT/KAT.prd");
    entry->AddLeaf(L"KUERZEL", L"KS");
    CNode* other = list.AddChild(L"ANDERS");
    other->AddLeaf(L"ORDNER", L"KAT");
    other->AddLeaf(L"KUERZEL", L"KAT");
    ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    // The path is the same as in the set-up, yet the file behind it has changed; setting it again
    // has to make the manager read the list anew.
    manager->setCatalogListFile((folder / "Kataloge.prd").wstring());

    ASSERT_NE(manager->findCatalogInfo(L"KS"), nullptr);
    EXPECT_EQ(manager->findCatalogInfo(L"KS")->getStrID(), L"KAT");
    EXPECT_EQ(manager->findCatalogInfo(L"KAT")->getStrID(), L"KAT") << "an id wins over another's short name";
    EXPECT_EQ(manager->findCatalogInfo(L"ANDERS")->getStrID(), L"ANDERS");
    // The empty key matches nothing, not even an entry that has no name of its own.
    EXPECT_EQ(manager->findCatalogInfo(L""), nullptr);
    // Keys are compared with their case, so "ks" is not KS.
    EXPECT_EQ(manager->findCatalogInfo(L"ks"), nullptr);
    // One article is a product and the other an add-on part, which are found by different ways.
    for (const wchar_t* article : {L"AK-50", L"ANTRIEB"}) {
        SCOPED_TRACE(std::string(article, article + std::wcslen(article)));
        nvkCatalogProduct* byKey = manager->findProduct(L"KS", article);
        ASSERT_NE(byKey, nullptr);
        EXPECT_EQ(manager->findProduct(L"KAT", article), byKey) << "one product, whichever name asks";
        // The product carries the id of its catalogue, not the short name it was asked for with.
        EXPECT_EQ(byKey->getCatalogueId(), L"KAT");
    }
    EXPECT_EQ(manager->findCatalog(L"KS"), manager->findCatalog(L"KAT"));
}

}  // namespace

// Two modules' product classes for the same pair: the last set holds, and a module removes
// only its own.
TEST(CatalogManagerHandlers, ProductClassesPerNodePair)
{
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    // The manager holds pointers to these two local objects, so whatever is registered here has to
    // be removed before the test ends; otherwise the shared manager would keep dangling pointers.
    const CRuntimeClass first{"CFirstProduct", nullptr, nullptr};
    const CRuntimeClass second{"CSecondProduct", nullptr, nullptr};
    EXPECT_EQ(manager->handlerClassForNode(L"BADPLANUNG", L"PRODUKT"), nullptr);
    EXPECT_TRUE(manager->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", &first));
    // The same group with another kind is a separate pair and leaves the first one untouched.
    EXPECT_TRUE(manager->setHandlerClassForNode(L"BADPLANUNG", L"ScanFile", &first));
    // A null class is refused and does not clear the pair, as the next line shows; only the remove
    // call takes a class out.
    EXPECT_FALSE(manager->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", nullptr));
    EXPECT_EQ(manager->handlerClassForNode(L"BADPLANUNG", L"PRODUKT"), &first);
    EXPECT_FALSE(manager->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", &second)) << "not its class";
    EXPECT_TRUE(manager->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", &first));
    // Still registered although PRODUKT of the same group was just removed: removal works on the
    // pair, not on the group.
    EXPECT_TRUE(manager->removeHandlerClassForNode(L"BADPLANUNG", L"ScanFile", &first));
    EXPECT_EQ(manager->handlerClassForNode(L"BADPLANUNG", L"PRODUKT"), nullptr);
}

// Part drawings added to catalogues: a catalogue without a product file gets a root of its own
// with the added files in order; a file added twice (in another spelling) is one product; an
// unknown catalogue, a missing file and a product file that cannot be read add nothing.
TEST(CatalogManagerAddFile, AddedDrawingsBecomeProductsWithTheirSessionIndex)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("extrakit_addfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "GEN" / "KDX" / "Pumpen" / "16" / "50");
    CNode list(L"Kataloge");
    CNode* generated = list.AddChild(L"GEN");
    generated->AddLeaf(L"NAME", L"Erzeugte Bauteile");
    generated->AddLeaf(L"ORDNER", L"GEN");
    // Names a product file that is not written, which is a different case from GEN, whose entry
    // names none at all.
    CNode* broken = list.AddChild(L"KAPUTT");
    broken->AddLeaf(L"ORDNER", L"GEN");
    broken->AddLeaf(L"PRD", L"GEN/fehlt.prd");
    ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));
    const std::filesystem::path parts = folder / "GEN" / "KDX" / "Pumpen" / "16" / "50";
    // The content is no real drawing; for adding, it is enough that the files exist.
    for (const char* name : {"Flanschpumpe_300_250_16_50.dwg", "Flanschpumpe_400_250_16_50.dwg"})
        std::ofstream(parts / name) << "drawing";
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    manager->setCatalogListFile((folder / "Kataloge.prd").wstring());
    EXPECT_EQ(manager->findCatalog(L"GEN"), nullptr) << "nothing to list before a file is added";

    const std::wstring first = (parts / "Flanschpumpe_300_250_16_50.dwg").wstring();
    nvkCatalogItem* item = manager->addCatalogFile(L"GEN", first);
    ASSERT_NE(item, nullptr);
    // Indexes count from 0 in the order of adding; the root itself answers -1 further down.
    EXPECT_EQ(item->getTmpIndex(), 0);
    auto* product = static_cast<nvkCatalogProduct*>(item);
    EXPECT_EQ(product->getArtNr(), L"Flanschpumpe_300_250_16_50");
    EXPECT_EQ(product->getCatalogueId(), L"GEN");
    // The added file itself serves as the 3D drawing, so no "3D" folder is needed.
    EXPECT_TRUE(product->has3dDwg());
    EXPECT_EQ(manager->findProduct(L"GEN", L"Flanschpumpe_300_250_16_50"), product) << "found like any product";
    // Goes into KDX, back out and in again, then continues with backslashes. Resolved, it is the
    // path in first, so both the detour and the separators have to be evened out before comparing.
    std::wstring otherSpelling = (folder / "GEN" / "KDX" / ".." / "KDX").wstring() + L"\\Pumpen\\16\\50\\" +
                                 L"Flanschpumpe_300_250_16_50.dwg";
    EXPECT_EQ(manager->addCatalogFile(L"GEN", otherSpelling), item) << "one file, one product";
    nvkCatalogItem* second = manager->addCatalogFile(L"GEN", (parts / "Flanschpumpe_400_250_16_50.dwg").wstring());
    ASSERT_NE(second, nullptr);
    // Index 1 and not 2: adding the first file again used up no index.
    EXPECT_EQ(second->getTmpIndex(), 1);
    nvkCatalogRoot* root = manager->findCatalog(L"GEN");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->products().size(), 2u);
    EXPECT_EQ(root->getRootItem(), root);
    EXPECT_EQ(root->getTmpIndex(), -1);

    // Each row spoils one thing only. The rows that use first name an existing file, so the
    // catalogue must be the reason there; the rows with GEN name a known catalogue, so the path
    // must be.
    struct Refused {
        const char* name;
        std::wstring catalogue, path;
    } refused[] = {
        {"unknown catalogue", L"NIRGENDS", first},
        {"missing file", L"GEN", (parts / "fehlt.dwg").wstring()},
        {"a folder", L"GEN", parts.wstring()},
        {"empty path", L"GEN", L""},
        {"unreadable product file", L"KAPUTT", first},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->addCatalogFile(c.catalogue, c.path), nullptr);
    }
    // Counted again after the refusals, to show that a refused file leaves no half-added product
    // behind.
    EXPECT_EQ(manager->findCatalog(L"GEN")->products().size(), 2u);
    // The shared manager leaves the list before the folder with its files is deleted.
    manager->setCatalogListFile(std::wstring());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
