// The fitting index of a catalogue: measured from the products' drawings, kept as read while a
// product file stands beside it, rebuilt by "caif" for one catalogue or all.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "CLeaf.h"
#include "CNode.h"
#include "DataFolder.h"
#include "HostInput.h"
#include "HostLog.h"
#include "PrdFormat.h"
#include "catalogue_fixture.h"
#include "nvkCatalogManager.h"
#include "nvkFittingIndex.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::wstring> values(const CLeaf* leaf)
{
    std::vector<std::wstring> list;
    auto* own = const_cast<CLeaf*>(leaf);
    std::wstring value;
    for (bool more = own->GetFirstValue(value, L':'); more; more = own->GetNextValue(value)) list.push_back(value);
    return list;
}

// The sample catalogue's valve drawings under the id NORD, its index beside the list.
void addNord(CNode& list)
{
    CNode* nord = list.AddChild(L"NORD");
    nord->AddLeaf(L"NAME", L"Nord");
    nord->AddLeaf(L"MODUL", L"3D_PIPING");
    nord->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
    nord->AddLeaf(L"ORDNER", basekit::norvakDataFolder() + L"/catalogues/ARM_NORD");
    nord->AddLeaf(L"AIF", L"NORD.aif");
    nord->AddLeaf(L"PRD", L"NORD.prd");
}

std::vector<std::wstring> leafNames(const CNode& tree)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < tree.NrOfLeaves(); ++i) names.push_back(tree.GetLeafAt(i)->GetKey());
    return names;
}

// Two catalogues of their own: KAT with drawings written here (a straight valve, one whose
// second connection sits beside the first's axis, a three-way body) and the sample catalogue's
// valve drawings under a second id, each with its product file and its index in the temporary
// folder.
class FittingIndex : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tubeplan_aif_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "KAT");
        CNode list(L"Kataloge");
        CNode* kat = list.AddChild(L"KAT");
        kat->AddLeaf(L"NAME", L"Test <Werk|A>");
        kat->AddLeaf(L"MODUL", L"3D_PIPING");
        kat->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        kat->AddLeaf(L"ORDNER", L"KAT");
        kat->AddLeaf(L"AIF", L"KAT/KAT.aif");
        kat->AddLeaf(L"PRD", L"KAT/KAT.prd");
        kat->AddLeaf(L"KUERZEL", L"TK");
        addNord(list);
        CNode* other = list.AddChild(L"FREMD");
        other->AddLeaf(L"MODUL", L"FLH");
        other->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        other->AddLeaf(L"AIF", L"FREMD.aif");
        CNode* noIndex = list.AddChild(L"OHNE");
        noIndex->AddLeaf(L"MODUL", L"3D_PIPING");
        noIndex->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        ASSERT_TRUE(basekit::writePrdFile((folder / "Kataloge.prd").wstring(), list, nullptr));

        CNode products(L"Produkte");
        products.AddLeaf(L"P", L"Schieber:KAT:Werk:V1:Schieber DN 50:6:16:50:ARMATUR");
        products.AddLeaf(L"P", L"Klappe:KAT:Werk:V1:Zweiter mit gleicher Nummer:6:16:50:ARMATUR::::::::::fehlt");
        products.AddLeaf(L"P", L"Ventil:KAT:Werk:SCHIEF:Versetzt:6:16:50:ARMATUR");
        products.AddLeaf(L"P", L"Geraet:KAT:Werk:GERAET:Kein Armatur:6:16:50");
        products.AddLeaf(L"P", L":KAT:Werk:OHNETYP:Ohne Typ:6:16:50:ARMATUR");
        products.AddLeaf(L"P", L"Rohr:KAT:Werk:ROHR1:Ein Rohr:6:16:50:ROHR");
        products.AddLeaf(L"P", L"Hahn:KAT:Werk:FEHLT:Ohne Zeichnung:6:16:50:ARMATUR");
        products.AddLeaf(L"P", L"Dreiwegeventil:KAT:Werk:DREI:Drei Wege:6:16:40:ARMATUR");
        ASSERT_TRUE(basekit::writePrdFile((folder / "KAT" / "KAT.prd").wstring(), products, nullptr));
        writeDrawing(folder / "KAT" / "V1.dwg", {{0, 0, 0}, {200, 0, 0}});
        writeDrawing(folder / "KAT" / "SCHIEF.dwg", {{0, 0, 0}, {200, 30, 0}});
        writeDrawing(folder / "KAT" / "DREI.dwg", {{0, 0, 0}, {160, 0, 0}, {80, 0, 90}});

        CNode nordProducts(L"Produkte");
        nordProducts.AddLeaf(L"P", L"Absperrventil F1:NORD:Nord:AV-F1-PN16-DN50:Absperrventil Form 1 PN16 DN 50:6:16:50:ARMATUR");
        ASSERT_TRUE(basekit::writePrdFile((folder / "NORD.prd").wstring(), nordProducts, nullptr));
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        HostInput::instance().clear();
        nvkCatalogManager::getInstance()->setCatalogListFile(std::wstring());
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    // A line along the first two points with a connection marker at every point, each facing
    // away from the drawing's centre line along X (the third, when given, along +Z).
    static void writeDrawing(const fs::path& path, const std::vector<AcGePoint3d>& ports)
    {
        AcDbDatabase drawing;
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, drawing.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        std::vector<AcDbEntity*> entities{new AcDbLine(ports[0] + AcGeVector3d(0, 0, -20), ports[1] + AcGeVector3d(0, 0, 35))};
        for (std::size_t n = 0; n < ports.size(); ++n) {
            auto* marker = new AcDbAnschluss();
            const AcGeVector3d normal = n == 0 ? AcGeVector3d(-1, 0, 0) : n == 1 ? AcGeVector3d(1, 0, 0) : AcGeVector3d(0, 0, 1);
            const AcGeVector3d x = n == 2 ? AcGeVector3d(1, 0, 0) : AcGeVector3d(0, 0, 1);
            marker->setCoords(ports[n], x, normal.crossProduct(x));
            marker->setSwpNr(static_cast<int>(n) + 1);
            NvkAnschlussBauteilData data = marker->getBauteilData();
            data.setDn(n == 2 ? 25 : 50);
            data.setPn(16);
            data.setMinPn(6);
            data.setVerbindungsTyp(n == 0 ? 0 : 1);
            marker->setBauteilData(data);
            entities.push_back(marker);
        }
        for (AcDbEntity* entity : entities) {
            entity->setDatabaseDefaults(&drawing);
            AcDbObjectId id;
            ASSERT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
            entity->close();
        }
        space->close();
        ASSERT_EQ(drawing.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    nvkCatalogInfo* info(const wchar_t* id) { return nvkCatalogManager::getInstance()->findCatalogInfo(id); }

    ConstructionDrawing drawing;
    fs::path folder;
};

TEST_F(FittingIndex, MeasuresEachFittingOnceAndNamesWhatItSkips)
{
    std::unique_ptr<CNode> tree(buildFittingIndex(info(L"KAT"), 1));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetName(), L"1");
    // The second V1 is skipped before its part is made; the misaligned one is named; a product
    // without class and a fitting without type are left out and named, a product of another
    // class silently; a missing drawing is named.
    EXPECT_EQ(leafNames(*tree), (std::vector<std::wstring>{L"TK_V1", L"TK_DREI"}));
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("KAT: SCHIEF: Anschlüsse liegen nicht gegenüber"), std::string::npos) << log;
    EXPECT_NE(log.find("KAT: FEHLT: Konnte nicht geladen werden"), std::string::npos) << log;
    EXPECT_NE(log.find("KAT: GERAET: Ohne Produktklasse, nicht in den Armaturenindex aufgenommen"), std::string::npos)
        << log;
    EXPECT_NE(log.find("KAT: OHNETYP: Ohne Produkttyp, nicht in den Armaturenindex aufgenommen"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("ROHR1"), std::string::npos) << "no fitting, by its class";
    EXPECT_EQ(log.find("V1:"), std::string::npos) << "the duplicate is skipped without a message";

    const std::vector<std::wstring> v1 = values(tree->GetLeafAt(0));
    ASSERT_EQ(v1.size(), 15u);
    EXPECT_EQ(std::vector<std::wstring>(v1.begin(), v1.begin() + 5),
              (std::vector<std::wstring>{L"Schieber", L"TK", L"Test <Werk|A>", L"V1", L"Schieber DN 50"}));
    // Measured standing on connection 1: the overhangs along the axis are the connection
    // markers' (5 beyond a port), the width across the axis the body's 20 below and 35 above it
    // as drawn lying, the depth the markers'.
    EXPECT_EQ(std::vector<std::wstring>(v1.begin() + 5, v1.begin() + 13),
              (std::vector<std::wstring>{L"6.000000", L"16.000000", L"50.000000", L"200.000000", L"5.000000",
                                         L"5.000000", L"55.000000", L"10.000000"}));
    EXPECT_EQ(v1[13], NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(0));
    EXPECT_EQ(v1[14], NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(1));
    // A third connection of a fitting is not measured: the installation length runs 0 to 1.
    EXPECT_EQ(values(tree->GetLeafAt(1))[8], L"160.000000");

    // The file holds what was answered.
    CNode file;
    ASSERT_TRUE(file.ReadFromFile((folder / "KAT" / "KAT.aif").wstring(), false, L':', nullptr, 0));
    EXPECT_EQ(leafNames(file), leafNames(*tree));
}

TEST_F(FittingIndex, AReadableFileIsAnsweredAsReadWhileAProductFileStandsBesideIt)
{
    CNode old;
    old.SetName(L"1");
    old.AddLeaf(L"ALT_X", L"Alt:ALT:Alt:X:Alt:0:0:0");
    ASSERT_TRUE(old.WriteToFile((folder / "KAT" / "KAT.aif").wstring(), false, false, true, 0, L':'));
    std::unique_ptr<CNode> tree(buildFittingIndex(info(L"KAT"), 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(leafNames(*tree), (std::vector<std::wstring>{L"ALT_X"})) << "force 0: the file as it is";
    tree.reset(buildFittingIndex(info(L"KAT"), 1));
    EXPECT_EQ(leafNames(*tree), (std::vector<std::wstring>{L"TK_V1", L"TK_DREI"})) << "force 1 measures";
    // No index kept for another module or without an index path; an unreadable product file
    // means no root: nothing answered, nothing written.
    EXPECT_EQ(buildFittingIndex(info(L"FREMD"), 1), nullptr);
    EXPECT_EQ(buildFittingIndex(info(L"OHNE"), 1), nullptr);
    EXPECT_EQ(buildFittingIndex(nullptr, 1), nullptr);
    fs::remove(folder / "NORD.prd");
    EXPECT_EQ(buildFittingIndex(info(L"NORD"), 1), nullptr);
    EXPECT_FALSE(fs::exists(folder / "NORD.aif"));
}

TEST_F(FittingIndex, TheMergedIndexOfASampleDrawingAndCaifForOneOrAll)
{
    std::unique_ptr<CNode> merged(loadFittingIndexes(0));
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(leafNames(*merged), (std::vector<std::wstring>{L"TK_V1", L"TK_DREI", L"NORD_AV-F1-PN16-DN50"}));
    // The sample valve's measured face to face, as the valve insert places it.
    EXPECT_EQ(values(merged->GetLeafAt(2))[8], L"230.000000");

    // caif offers the catalogues with an index path (escaped names), then rebuilds the chosen.
    fs::remove(folder / "KAT" / "KAT.aif");
    fs::remove(folder / "NORD.aif");
    HostLog::instance().clear();  // the merged index named KAT's product OHNETYP
    HostInput::instance().push(L"NORD");
    cmdCaif();
    EXPECT_TRUE(fs::exists(folder / "NORD.aif"));
    EXPECT_FALSE(fs::exists(folder / "KAT" / "KAT.aif"));
    const std::string log = HostLog::instance().text();
    EXPECT_EQ(log.find("OHNE"), std::string::npos) << "no index path, not offered";
    HostInput::instance().push(L"Alle");
    cmdCaif();
    EXPECT_TRUE(fs::exists(folder / "KAT" / "KAT.aif"));
    EXPECT_FALSE(fs::exists(folder / "FREMD.aif")) << "offered, but not a piping catalogue";
    // Escape dismisses the menu: nothing rebuilt.
    fs::remove(folder / "NORD.aif");
    cmdCaif();
    EXPECT_FALSE(fs::exists(folder / "NORD.aif"));
    // An index that cannot be written (a folder stands in its place) is named, once.
    fs::create_directories(folder / "NORD.aif");
    HostLog::instance().clear();
    HostInput::instance().push(L"NORD");
    cmdCaif();
    ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
    const std::string error = HostLog::instance().errors().front().text;
    EXPECT_NE(error.find("Armaturenindex kann nicht geschrieben werden"), std::string::npos) << error;
    EXPECT_NE(error.find("NORD.aif"), std::string::npos) << error;
    HostLog::instance().errors().clear();
}

TEST_F(FittingIndex, CaifShowsACatalogueWithMenuCharactersAsOneEntryAndRebuildsOnlyIt)
{
    // A catalogue whose id and name hold "<", ">" and "|", beside the sample catalogue.
    CNode list(L"Kataloge");
    CNode* odd = list.AddChild(L"K<1|2>");
    odd->AddLeaf(L"NAME", L"Werk <B|C> > D");
    odd->AddLeaf(L"MODUL", L"3D_PIPING");
    odd->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
    odd->AddLeaf(L"ORDNER", L"KAT");
    odd->AddLeaf(L"AIF", L"ODD.aif");
    odd->AddLeaf(L"PRD", L"KAT/KAT.prd");
    addNord(list);
    ASSERT_TRUE(basekit::writePrdFile((folder / "Odd.prd").wstring(), list, nullptr));
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Odd.prd").wstring());
    ASSERT_NE(info(L"K<1|2>"), nullptr);
    fs::remove(folder / "NORD.aif");
    HostLog::instance().clear();
    HostInput::instance().push(L"K<1|2>");
    cmdCaif();
    const std::string log = HostLog::instance().text();
    EXPECT_NE(log.find("[Alle \"Alle Kataloge\" / K<1|2> \"Werk <B|C> > D\" / NORD \"Nord\"]"), std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(folder / "ODD.aif")) << "the chosen catalogue's index is rebuilt";
    EXPECT_FALSE(fs::exists(folder / "NORD.aif")) << "no other index";
}

}  // namespace

namespace {

// The shipped indexes of the sample catalogues hold for every product with a drawing the seven
// values "caif" measures, and the same ones: each product is measured here from its drawing
// (listed as a fitting in a product file of the test's own) and compared.
TEST_F(FittingIndex, TheShippedIndexesHoldWhatCaifMeasuresFromTheDrawings)
{
    const fs::path catalogues = fs::path(basekit::norvakDataFolder()) / "catalogues";
    CNode list(L"Kataloge");
    int measurable = 0;
    std::vector<std::unique_ptr<CNode>> shipped;
    for (const wchar_t* id : {L"ARM_NORD", L"PUMPEN_SUED"}) {
        const fs::path index = catalogues / id / (std::wstring(id) + L".aif");
        auto tree = std::make_unique<CNode>();
        basekit::PrdError error;
        ASSERT_TRUE(basekit::readPrdFile(index.wstring(), L':', *tree, error)) << index;
        const std::wstring own = std::wstring(L"M_") + id;
        CNode* entry = list.AddChild(own);
        entry->AddLeaf(L"NAME", own);
        entry->AddLeaf(L"MODUL", L"3D_PIPING");
        entry->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        entry->AddLeaf(L"ORDNER", (catalogues / id).wstring());
        entry->AddLeaf(L"AIF", (folder / (own + L".aif")).wstring());
        entry->AddLeaf(L"PRD", (folder / (own + L".prd")).wstring());
        entry->AddLeaf(L"KUERZEL", id);
        // Every product as a fitting, so that each with a drawing is measured.
        CNode products(L"Produkte");
        for (int i = 0; i < tree->NrOfLeaves(); ++i) {
            std::vector<std::wstring> v = values(tree->GetLeafAt(i));
            ASSERT_GE(v.size(), 8u);
            if (v.size() == 15) ++measurable;
            else EXPECT_EQ(v.size(), 8u) << "eight values or all fifteen: " << tree->GetLeafAt(i)->GetKey();
            if (v[0].empty()) continue;
            std::wstring line;
            for (std::size_t k = 0; k < 8; ++k) line += v[k] + L":";
            products.AddLeaf(L"P", line + L"ARMATUR");
        }
        ASSERT_TRUE(basekit::writePrdFile((folder / (own + L".prd")).wstring(), products, nullptr));
        shipped.push_back(std::move(tree));
    }
    ASSERT_TRUE(basekit::writePrdFile((folder / "Messung.prd").wstring(), list, nullptr));
    nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Messung.prd").wstring());
    // Butterfly valves, globe valves, strainers, ball valves, pumps, double pumps, heat meters.
    EXPECT_EQ(measurable, 38 + 18) << "valves, pumps and heat meters of every size";

    int compared = 0;
    for (std::size_t c = 0; c < shipped.size(); ++c) {
        const std::wstring own = c == 0 ? L"M_ARM_NORD" : L"M_PUMPEN_SUED";
        std::unique_ptr<CNode> measured(buildFittingIndex(info(own.c_str()), 1));
        ASSERT_NE(measured, nullptr);
        for (int i = 0; i < shipped[c]->NrOfLeaves(); ++i) {
            const CLeaf* leaf = shipped[c]->GetLeafAt(i);
            const std::vector<std::wstring> expected = values(leaf);
            if (expected.size() != 15) continue;
            SCOPED_TRACE(leaf->GetKey());
            const CLeaf* found = measured->FindLeaf(leaf->GetKey());
            ASSERT_NE(found, nullptr) << "measured from its drawing";
            const std::vector<std::wstring> got = values(found);
            ASSERT_EQ(got.size(), 15u);
            for (std::size_t k = 8; k < 13; ++k)
                EXPECT_NEAR(std::stod(got[k]), std::stod(expected[k]), 1e-3) << "value " << k + 1;
            EXPECT_EQ(got[13], expected[13]);
            EXPECT_EQ(got[14], expected[14]);
            ++compared;
        }
    }
    EXPECT_EQ(compared, measurable);
}

}  // namespace

namespace {

// The catalogue list read by a relative path ("../../tmp/..."): its product files' paths start
// with ".", and a "." after the first character still names a product file, so a readable
// index is answered as read, not measured on every request.
TEST_F(FittingIndex, AProductFileNamedByAPathStartingWithADotKeepsTheIndexAsRead)
{
    const fs::path relative = fs::relative(folder / "Kataloge.prd");
    ASSERT_FALSE(relative.empty());
    nvkCatalogManager::getInstance()->setCatalogListFile(relative.wstring());
    ASSERT_NE(info(L"KAT"), nullptr);
    ASSERT_EQ(info(L"KAT")->getStrPrdFilePathName().front(), L'.') << info(L"KAT")->getStrPrdFilePathName();
    CNode old;
    old.SetName(L"1");
    old.AddLeaf(L"ALT_X", L"Alt:ALT:Alt:X:Alt:0:0:0");
    ASSERT_TRUE(old.WriteToFile((folder / "KAT" / "KAT.aif").wstring(), false, false, true, 0, L':'));
    std::unique_ptr<CNode> tree(buildFittingIndex(info(L"KAT"), 0));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(leafNames(*tree), (std::vector<std::wstring>{L"ALT_X"}));
    EXPECT_EQ(HostLog::instance().text().find("SCHIEF"), std::string::npos) << "nothing measured";
}

// Catalogue data a planner's installation may hold: no products at all, article numbers and
// short texts of 400 characters, an index file that no longer reads. Each gives a sound index
// that reads back as written.
TEST_F(FittingIndex, EmptyCataloguesLongNamesAndDamagedFilesGiveAnIndexThatReadsBack)
{
    const std::wstring longArticle(400, L'A');
    const std::wstring longText = std::wstring(398, L'x') + L"ü!";
    struct Case {
        const char* name;
        std::vector<std::wstring> products;
        const char* fileBefore;  // the index file as found, none when null
        std::vector<std::wstring> leaves;
    } cases[] = {
        {"no products", {}, nullptr, {}},
        {"400 characters", {L"Schieber:KAT:Werk:" + longArticle + L":" + longText + L":6:16:50:ARMATUR::::::::::V1"}, nullptr,
         {L"TK_" + longArticle}},
        {"a damaged index file", {L"Schieber:KAT:Werk:V1:Schieber:6:16:50:ARMATUR"}, "[1]\nTK_V1=Sch\\q\n[/1",
         {L"TK_V1"}},
        {"an empty index file", {L"Schieber:KAT:Werk:V1:Schieber:6:16:50:ARMATUR"}, "", {L"TK_V1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode products(L"Produkte");
        for (const std::wstring& product : c.products) products.AddLeaf(L"P", product);
        ASSERT_TRUE(basekit::writePrdFile((folder / "KAT" / "KAT.prd").wstring(), products, nullptr));
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Kataloge.prd").wstring());
        const fs::path index = folder / "KAT" / "KAT.aif";
        fs::remove(index);
        if (c.fileBefore) std::ofstream(index) << c.fileBefore;
        std::unique_ptr<CNode> built(buildFittingIndex(info(L"KAT"), 0));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(leafNames(*built), c.leaves);
        // Asked again, the file written is answered as read, value for value.
        std::unique_ptr<CNode> read(buildFittingIndex(info(L"KAT"), 0));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(basekit::treesEqual(*built, *read));
        if (c.leaves.size() == 1 && c.leaves[0].size() > 400) {
            const std::vector<std::wstring> v = values(read->GetLeafAt(0));
            ASSERT_EQ(v.size(), 15u);
            EXPECT_EQ(v[3], longArticle);
            EXPECT_EQ(v[4], longText);
        }
        EXPECT_TRUE(HostLog::instance().errors().empty());
    }
}

// An index path where no file can be written (a FIFO, a folder, a folder that does not exist):
// the command neither hangs nor loses the measured index; the failure is named and the thing
// in the way is left as it was.
TEST_F(FittingIndex, AnIndexPathThatCannotBeWrittenIsNamedAndTheIndexStillAnswered)
{
    struct Case {
        const char* name;
        const wchar_t* aif;
        int kind;  // 0 FIFO, 1 folder, 2 nothing (its folder missing)
    } cases[] = {{"FIFO", L"KAT/KAT.aif", 0}, {"folder", L"KAT/KAT.aif", 1}, {"missing folder", L"FEHLT/KAT.aif", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode list(L"Kataloge");
        CNode* kat = list.AddChild(L"KAT");
        kat->AddLeaf(L"MODUL", L"3D_PIPING");
        kat->AddLeaf(L"GRUPPEN", L"PRD_3D:SCAN");
        kat->AddLeaf(L"ORDNER", L"KAT");
        kat->AddLeaf(L"AIF", c.aif);
        kat->AddLeaf(L"PRD", L"KAT/KAT.prd");
        kat->AddLeaf(L"KUERZEL", L"TK");
        ASSERT_TRUE(basekit::writePrdFile((folder / "Eins.prd").wstring(), list, nullptr));
        nvkCatalogManager::getInstance()->setCatalogListFile((folder / "Eins.prd").wstring());
        const fs::path target = folder / c.aif;
        std::error_code ec;
        fs::remove_all(target, ec);
        if (c.kind == 0) ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
        if (c.kind == 1) fs::create_directories(target);
        HostLog::instance().clear();
        HostLog::instance().errors().clear();
        std::unique_ptr<CNode> tree(loadFittingIndexes(0));
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(leafNames(*tree), (std::vector<std::wstring>{L"TK_V1", L"TK_DREI"}));
        ASSERT_EQ(HostLog::instance().errors().size(), 1u) << HostLog::instance().text();
        EXPECT_NE(HostLog::instance().errors().front().text.find("Armaturenindex kann nicht geschrieben werden"),
                  std::string::npos);
        HostLog::instance().errors().clear();
        if (c.kind == 0) EXPECT_TRUE(fs::is_fifo(target));
        if (c.kind == 1) EXPECT_TRUE(fs::is_directory(target));
        if (c.kind == 2) EXPECT_FALSE(fs::exists(target.parent_path()));
        fs::remove_all(target, ec);
    }
}

}  // namespace

namespace {

// A drawing whose first two connections coincide gives a part without an axis and without an
// installation length: it is named like any part whose connections do not face each other and
// left out, never indexed with a length of 0 for a manifold to stack.
TEST_F(FittingIndex, APartWhoseTwoConnectionsCoincideIsNamedAndLeftOut)
{
    // Each part a drawing of its own: a drawing once loaded is kept by the session.
    struct Case {
        const wchar_t* article;
        AcGePoint3d second;
        bool indexed;
    } cases[] = {{L"EINPUNKT", {0, 0, 0}, false}, {L"MILLIONSTEL", {1e-7, 0, 0}, false}, {L"EINMM", {1, 0, 0}, true}};
    CNode products(L"Produkte");
    for (const Case& c : cases) {
        writeDrawing(folder / "KAT" / (std::wstring(c.article) + L".dwg"), {{0, 0, 0}, c.second});
        products.AddLeaf(L"P", std::wstring(L"Schieber:KAT:Werk:") + c.article + L":Ohne Baulaenge:6:16:50:ARMATUR");
    }
    ASSERT_TRUE(basekit::writePrdFile((folder / "KAT" / "KAT.prd").wstring(), products, nullptr));
    std::unique_ptr<CNode> tree(buildFittingIndex(info(L"KAT"), 1));
    ASSERT_NE(tree, nullptr);
    const std::string log = HostLog::instance().text();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.article));
        EXPECT_EQ(tree->FindLeaf(std::wstring(L"TK_") + c.article) != nullptr, c.indexed);
        const std::string named = "KAT: " + std::string(c.article, c.article + std::wcslen(c.article)) +
                                  ": Anschlüsse liegen nicht gegenüber";
        EXPECT_EQ(log.find(named) != std::string::npos, !c.indexed) << log;
    }
}

}  // namespace
