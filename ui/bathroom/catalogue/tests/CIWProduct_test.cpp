// The catalogue product of bathroom components: values of node catalogues and their extra-data
// files, the article texts of "A|X", and products of scanned drawing folders.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AcDbDatabase.h"
#include "ArxDrawingSettingsStorage.h"
#include "CIWProduct.h"
#include "CNode.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "nvkCatalogManager.h"

namespace {

// Creates the missing parent folders first. Binary mode keeps the line ends as given, and the
// temporary stream closes with the statement, so the file is complete on return.
void writeText(const std::filesystem::path& path, const std::wstring& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << basekit::toUtf8(text);
}

// Gives each test a temporary folder of its own and registers CIWProduct for the PRODUKT and
// ScanFile nodes of BADPLANUNG, so that lookups produce that class. The manager and the extra data
// are shared by the whole process, so both are put back in TearDown.
class CIWProductTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the generated name over the six X, so it needs a buffer it may change.
        std::string pattern = (std::filesystem::temp_directory_path() / "iwproductXXXXXX").string();
        m_dir = ::mkdtemp(pattern.data());
        iwproduct::resetExtData();
        nvkCatalogManager* manager = nvkCatalogManager::getInstance();
        manager->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
        manager->setHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
        // Text logged by an earlier test could otherwise satisfy a search for a message.
        HostLog::instance().clear();
    }
    void TearDown() override
    {
        nvkCatalogManager* manager = nvkCatalogManager::getInstance();
        // The manager outlives the test and must not keep a list file in the folder removed below.
        manager->setCatalogListFile(L"");
        manager->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
        manager->removeHandlerClassForNode(L"BADPLANUNG", L"ScanFile", RUNTIME_CLASS(CIWProduct));
        iwproduct::resetExtData();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // A catalogue list of the given catalogues ("<id>" -> folder below m_dir, product file).
    void writeList(const std::wstring& entries)
    {
        writeText(m_dir / "Kataloge.prd", L"[Kataloge]\n" + entries + L"[/Kataloge]\n");
        // The tests write Katalog.prd after this call, so they rely on a catalogue being read no
        // earlier than the first lookup.
        nvkCatalogManager::getInstance()->setCatalogListFile((m_dir / "Kataloge.prd").wstring());
    }
    static std::wstring nodeCatalogue(const std::wstring& id, const std::wstring& folder)
    {
        return L"[" + id + L"]\nNAME=" + id + L"\nMODUL=BADPLANUNG\nORDNER=" + folder + L"\nPRD=" + folder +
               L"/Katalog.prd\nKDX=KX\n[/" + id + L"]\n";
    }
    CIWProduct* product(const std::wstring& catalogue, const std::wstring& article)
    {
        // The result is also null when the node was made as another class, so a null check in a
        // test covers the handler registration too.
        return dynamic_cast<CIWProduct*>(nvkCatalogManager::getInstance()->findProduct(catalogue, article));
    }

    std::filesystem::path m_dir;
};

// Three nodes cover the cases: one with every key, one known only by its block name, and one with
// neither key.
TEST_F(CIWProductTest, ReadsTheValuesOfItsCatalogueNode)
{
    writeList(nodeCatalogue(L"KORL_KWIX", L"kwix"));
    writeText(m_dir / "kwix/Katalog.prd",
              L"[KORL_KWIX]\n"
              L"[GRUPPE]\nNAME=WC\n"
              L"[PRODUKT]\nARTNR=WC-100\nBLOCKNAME=WC_100\nKTEXT=WC Element\n"
              L"FLAGS=ANG_USER:1:FOO:INVISIBLE:0:BARRIEREFREI:1\nMONTAGE=RH:OKRFB:INWAND\n"
              L"IW_GEOMETRIE=250:260:1120:0:7:110:60\nGEWICHT=12.5\n"
              L"[DWGTEXT]\nL1=WC Element\nL2=Höhe®1120\n[/DWGTEXT]\n[/PRODUKT]\n"
              L"[/GRUPPE]\n"
              L"[PRODUKT]\nARTNR=\nBLOCKNAME=WT_600\nMONTAGE=900\n[/PRODUKT]\n"
              L"[PRODUKT]\nKTEXT=no key\n[/PRODUKT]\n"
              L"[/KORL_KWIX]\n");
    CIWProduct* wc = product(L"KORL_KWIX", L"WC-100");
    ASSERT_NE(wc, nullptr);
    // FOO is an unknown name without a value. Reading strict pairs would give FOO:INVISIBLE and
    // 0:BARRIEREFREI and lose the last flag, so an unknown name has to be skipped alone.
    EXPECT_EQ(wc->flags, PF_ANG_USER | PF_BARRIEREFREI);
    // RH in the first field of MONTAGE stands for no fixed height and reads as -1; OKRFB in the
    // second gives 0 for the finished floor.
    EXPECT_DOUBLE_EQ(wc->mountingHeight, -1.0);
    EXPECT_EQ(wc->fromFinishedFloor, 0);
    EXPECT_EQ(wc->mountingKind, INWAND);
    // geometryValue counts from 1, so the leading 0 is only a filler for index 0.
    const double expected[8] = {0, 250, 260, 1120, 0, 7, 110, 60};
    for (int n = 1; n <= 7; ++n) EXPECT_DOUBLE_EQ(wc->geometryValue(n), expected[n]) << n;
    EXPECT_DOUBLE_EQ(wc->geometry5, 7.0);
    EXPECT_DOUBLE_EQ(wc->weight, 12.5);
    // The ® in L2 comes back as a colon, because a plain colon separates values in these files.
    // Each text line ends with a line feed.
    EXPECT_EQ(wc->getDwgText(), L"WC Element\nHöhe:1120\n");
    EXPECT_EQ(wc->getValue(L"IW_GEOMETRIE", 6), L"110");
    EXPECT_DOUBLE_EQ(wc->getDoubleValue(L"GEWICHT", 1), 12.5);
    EXPECT_EQ(wc->getKDXKzl(), L"KX");
    ASSERT_NE(wc->getRootItem(), nullptr);
    EXPECT_EQ(wc->getRootItem()->getArtNr(), L"KORL_KWIX");
    // The name is compared as text, so the mixed separators, "/" before 3D and a backslash after
    // it, are part of the expectation.
    EXPECT_EQ(wc->get3dDwgPathName(), (m_dir / "kwix").wstring() + L"/3D\\WC_100.dwg");

    // No ARTNR: the block name is the article number; "900" alone is on the floor, from the
    // finished floor.
    CIWProduct* basin = product(L"KORL_KWIX", L"WT_600");
    ASSERT_NE(basin, nullptr);
    EXPECT_DOUBLE_EQ(basin->mountingHeight, 900.0);
    EXPECT_EQ(basin->fromFinishedFloor, 1);
    EXPECT_EQ(basin->mountingKind, AUFBODEN);
    EXPECT_EQ(basin->flags, 0);
    EXPECT_DOUBLE_EQ(basin->weight, 0.0);

    // A node naming neither article nor block is no product; the walk sees the two others.
    nvkCatalogRoot* root = nvkCatalogManager::getInstance()->findCatalog(L"KORL_KWIX");
    ASSERT_NE(root, nullptr);
    // WC-100 lies inside a group and WT_600 beside it, so the count also shows that the walk
    // enters groups.
    EXPECT_EQ(root->products().size(), 2u);
}

// WC-100 stands in both files with different values under each key, so every check tells which
// file supplied it. WT-600 stands only in the catalogue.
TEST_F(CIWProductTest, AnExtraDataProductSuppliesAllFiveKeysAndEachFileIsReadOnce)
{
    writeList(nodeCatalogue(L"KORL_KWIX", L"kwix") + nodeCatalogue(L"OHNE", L"ohne"));
    writeText(m_dir / "kwix/Katalog.prd",
              L"[KORL_KWIX]\n"
              L"[PRODUKT]\nARTNR=WC-100\nFLAGS=ANG_USER:1\nMONTAGE=800:OKFFB:ANWAND\nIW_GEOMETRIE=1:2:3:4:5:6:7\n"
              L"GEWICHT=99\n[DWGTEXT]\nL1=Katalog\n[/DWGTEXT]\n[/PRODUKT]\n"
              L"[PRODUKT]\nARTNR=WT-600\nGEWICHT=3\n[/PRODUKT]\n"
              L"[/KORL_KWIX]\n");
    // The product lies two groups deep, so the search must descend through nested groups.
    writeText(m_dir / "kwix/Kdx/ExtData.prdx",
              L"[ExtData]\n[GRUPPE]\n[GRUPPE]\n"
              L"[PRODUKT]\nARTNR=WC-100\nFLAGS=BARRIEREFREI:1\nMONTAGE=RH:OKRFB:INWAND\n"
              L"IW_GEOMETRIE=250:260:1120:0\nGEWICHT=20\n[DWGTEXT]\nL1=Zusatz\n[/DWGTEXT]\n[/PRODUKT]\n"
              L"[/GRUPPE]\n[/GRUPPE]\n[/ExtData]\n");
    writeText(m_dir / "ohne/Katalog.prd", L"[OHNE]\n[PRODUKT]\nARTNR=A\n[/PRODUKT]\n[PRODUKT]\nARTNR=B\n[/PRODUKT]\n[/OHNE]\n");

    CIWProduct* wc = product(L"KORL_KWIX", L"WC-100");
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(wc->flags, PF_BARRIEREFREI);
    EXPECT_DOUBLE_EQ(wc->mountingHeight, -1.0);
    EXPECT_EQ(wc->mountingKind, INWAND);
    EXPECT_DOUBLE_EQ(wc->geometry1, 250.0);
    // The catalogue's sixth value is 6, so 0 shows that a short list is not filled up from the
    // catalogue.
    EXPECT_DOUBLE_EQ(wc->geometry6, 0.0);  // the extra-data node has no sixth value
    EXPECT_DOUBLE_EQ(wc->weight, 20.0);
    EXPECT_EQ(wc->getDwgText(), L"Zusatz\n");
    // Without an extra-data entry the catalogue node supplies the values.
    ASSERT_NE(product(L"KORL_KWIX", L"WT-600"), nullptr);
    EXPECT_DOUBLE_EQ(product(L"KORL_KWIX", L"WT-600")->weight, 3.0);

    // One file per folder, also for a folder whose file is missing (two products there).
    ASSERT_NE(product(L"OHNE", L"B"), nullptr);
    // The folders kwix and ohne count one each. The failed try in ohne must be remembered as well,
    // or its second product would raise the count.
    EXPECT_EQ(iwproduct::extDataFilesTried(), 2);
    EXPECT_EQ(iwproduct::extDataFoldersKnown(), 2);
}

// A flag's value is "on" whenever it is no zero, also one no int holds (2^32 cut to an int is 0).
TEST_F(CIWProductTest, AFlagValueBeyondAnIntStillSetsTheFlag)
{
    writeList(nodeCatalogue(L"KORL_KWIX", L"kwix"));
    // Article B writes zero as "00", which must still leave INVISIBLE off, so the value has to be
    // judged as a number and not compared with the text "0".
    writeText(m_dir / "kwix/Katalog.prd",
              L"[KORL_KWIX]\n"
              L"[PRODUKT]\nARTNR=A\nFLAGS=ANG_USER:4294967296:BARRIEREFREI:-4294967296:INVISIBLE:0\n[/PRODUKT]\n"
              L"[PRODUKT]\nARTNR=B\nFLAGS=ANG_USER:1:INVISIBLE:00\n[/PRODUKT]\n"
              L"[/KORL_KWIX]\n");
    const struct {
        const wchar_t* article;
        int flags;
    } cases[] = {{L"A", PF_ANG_USER | PF_BARRIEREFREI}, {L"B", PF_ANG_USER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.article, c.article + 1));
        CIWProduct* read = product(L"KORL_KWIX", c.article);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->flags, c.flags);
    }
}

// The product has a KTEXT and an ARTIKEL row of its own, yet the row of A wins over both. Only the
// texts and the picture are borrowed; the article number stays "A|X".
TEST_F(CIWProductTest, ABarredArticleShowsTheTextsOfItsBaseArticle)
{
    writeList(nodeCatalogue(L"KORL_KWIX", L"kwix"));
    writeText(m_dir / "kwix/Katalog.prd",
              L"[KORL_KWIX]\n[ARTIKEL]\nA=Text A:Langtext A:a.bmp\nA|X=Text AX:Lang AX\n[/ARTIKEL]\n"
              L"[PRODUKT]\nARTNR=A|X\nKTEXT=eigener\n[/PRODUKT]\n[PRODUKT]\nARTNR=C\nKTEXT=Text C\n[/PRODUKT]\n"
              L"[/KORL_KWIX]\n");
    CIWProduct* barred = product(L"KORL_KWIX", L"A|X");
    ASSERT_NE(barred, nullptr);
    EXPECT_EQ(barred->getKtext(), L"Text A");
    EXPECT_EQ(barred->getLtext(), L"Langtext A");
    EXPECT_EQ(barred->getBmpPathName(), (m_dir / "kwix").wstring() + L"/a.bmp");
    EXPECT_EQ(barred->getArtNr(), L"A|X");
    // Without a bar or an ARTIKEL row, the product's own KTEXT is shown.
    EXPECT_EQ(product(L"KORL_KWIX", L"C")->getKtext(), L"Text C");

    // The cut is at the first bar, so "A|B|C" gives "A"; a text without a bar comes back whole.
    const struct { const wchar_t* text; const wchar_t* left; } cases[] = {
        {L"A|X", L"A"}, {L"|X", L""}, {L"ABC", L"ABC"}, {L"", L""}, {L"A|B|C", L"A"}};
    for (const auto& c : cases) EXPECT_EQ(leftOfBar(c.text), c.left) << c.text;
}

// Writes a drawing with stored settings, finds it as a product by its file name without extension,
// and checks that the settings arrive only with readBlockMountingData.
TEST_F(CIWProductTest, AScannedDrawingReadsItsSettingsOnDemand)
{
    ArxDrawingSettingsStorage storage;
    NORVAKVARS::setDrawingStorage(&storage);
    const std::filesystem::path drawing = m_dir / "scan/Armaturen/Dusche.dwg";
    std::filesystem::create_directories(drawing.parent_path());
    {
        AcDbDatabase db(true, true);
        NORVAKVARS vars(&db);
        vars.make(L"BAUTEIL_FLAGS", PF_EXPLODE, VST_DRAWING);
        vars.make(L"BAUTEIL_MONTAGE_HOEHE", 1050.0, VST_DRAWING);
        vars.make(L"BAUTEIL_MONTAGE_VONFFB", 1, VST_DRAWING);
        ASSERT_EQ(db.saveAs(drawing.wstring().c_str()), Acad::eOk);
        // Done while the database still exists; the end of the scope destroys it.
        NORVAKVARS::forgetDrawing(&db);
    }
    // This entry has no PRD, so the products come from the drawings below the folder, here one
    // level down in Armaturen.
    writeList(L"[SCAN]\nNAME=Scan\nMODUL=BADPLANUNG\nORDNER=scan\n[/SCAN]\n");
    CIWProduct* shower = product(L"SCAN", L"Dusche");
    ASSERT_NE(shower, nullptr);
    // The lookup alone does not open the drawing: the height is still -1, not the stored 1050.
    EXPECT_DOUBLE_EQ(shower->mountingHeight, -1.0);
    EXPECT_EQ(shower->filePath, drawing.wstring());
    EXPECT_EQ(shower->readBlockMountingData(), 1);
    EXPECT_EQ(shower->flags, PF_EXPLODE | PF_BLOCK_DATA_READ);
    EXPECT_DOUBLE_EQ(shower->mountingHeight, 1050.0);
    EXPECT_EQ(shower->fromFinishedFloor, 1);
    // The drawing stores no mounting kind, so ANWAND is what a product has without one.
    EXPECT_EQ(shower->mountingKind, ANWAND);

    // A drawing that cannot be read: the message, and the values stay.
    std::filesystem::remove(drawing);
    // The earlier read has already set PF_BLOCK_DATA_READ, yet the call goes to the file again and
    // returns 0 now that it is gone.
    EXPECT_EQ(shower->readBlockMountingData(), 0);
    EXPECT_NE(HostLog::instance().text().find("kann nicht gelesen werden"), std::string::npos);
    EXPECT_DOUBLE_EQ(shower->mountingHeight, 1050.0);
    // The storage is local to this test, so the pointer set above must not outlive it.
    NORVAKVARS::setDrawingStorage(nullptr);
}

}  // namespace
