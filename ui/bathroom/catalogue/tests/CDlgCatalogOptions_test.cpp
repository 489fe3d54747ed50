// The catalogue's options panel following the selection, its refusal of bad heights, product
// labels, and the wrapping of article texts.
#include "components_test_support.h"

#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcDbText.h"
#include "CDlgCatalogOptions.h"
#include "ComponentInsertion.h"
#include "DialogAutomation.h"
#include "RESBUFCLASS.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogDlg.h"

namespace {

class CatalogOptionsTest : public ComponentTest {
protected:
    void TearDown() override
    {
        nvkDialogs::clearActions();
        destroyCatalogOptionsDialog();
        nvkCatalogDlg::reset();
        ComponentTest::TearDown();
    }
    static int height() { return GetNorvakVarsPtr()->getInt(L"BP_MHEIGHT", kVarUnsetInt, VST_DECLARED); }
    static std::wstring field()
    {
        CString text;
        catalogOptionsDialog()->GetDlgItem(1264)->GetWindowText(text);
        return text.str();
    }
    static void select(const wchar_t* entry)
    {
        ASSERT_TRUE(nvkDialogs::queueAction(std::wstring(L"nvkCatalogDlg select 1001 \"") + entry + L"\""));
    }
    std::vector<std::wstring> texts()
    {
        std::vector<std::wstring> all;
        for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db())) {
            AcDbObjectPointer<AcDbText> text(id, AcDb::kForRead);
            if (text.openStatus() == Acad::eOk) all.push_back(text->textStringConst());
        }
        return all;
    }
    static std::wstring handleOf(AcDbObjectId id)
    {
        wchar_t text[32] = {0};
        id.handle().getIntoAsciiBuffer(text, 32);
        return text;
    }
};

TEST_F(CatalogOptionsTest, ThePanelFollowsTheSelectionAndScannedDrawingsAreReadOnce)
{
    cmdShowCatalog();
    ASSERT_NE(catalogOptionsDialog(), nullptr);
    EXPECT_FALSE(nvkCatalogDlg::instance()->GetDlgItem(2165)->IsWindowVisible());
    select(L"KORL_KWIX\\100");
    EXPECT_EQ(field(), L"400");
    EXPECT_EQ(height(), 400);
    EXPECT_EQ(nvkCatalogCmds::getCurCatalogProduct(), product(L"100"));
    // A catalogue is no product: the field is off and reads 0.
    select(L"KORL_KWIX");
    EXPECT_EQ(field(), L"0");
    EXPECT_FALSE(catalogOptionsDialog()->GetDlgItem(1264)->IsWindowEnabled());
    EXPECT_EQ(height(), 0);
    // The scanned drawing tells its height the first time; later its stored one is shown.
    select(L"BAD_SCAN\\Haltegriff");
    EXPECT_EQ(field(), L"1200");
    std::filesystem::remove(m_sample.scanFolder / "Zubehoer" / "Haltegriff.dwg");
    select(L"KORL_KWIX");
    select(L"BAD_SCAN\\Haltegriff");
    EXPECT_EQ(field(), L"1200");
    EXPECT_FALSE(logged(L"kann nicht gelesen werden"));
}

TEST_F(CatalogOptionsTest, AHeightOutOfRangeIsRefusedAndTheStoredOneKept)
{
    cmdShowCatalog();
    select(L"KORL_KWIX\\200");
    ASSERT_EQ(height(), 850);
    for (const wchar_t* bad : {L"-5", L"abc", L"99999999", L""}) {
        nvkMessageBoxes::clearRecords();
        catalogOptionsDialog()->GetDlgItem(1264)->SetWindowText(bad);
        EXPECT_FALSE(catalogOptionsDialog()->UpdateData(TRUE)) << bad;
        EXPECT_EQ(nvkMessageBoxes::records().size(), 1u) << bad;
        EXPECT_EQ(height(), 850) << bad;
    }
    catalogOptionsDialog()->GetDlgItem(1264)->SetWindowText(L"-1");  // "no height given" stays possible
    EXPECT_TRUE(catalogOptionsDialog()->UpdateData(TRUE));
    EXPECT_EQ(height(), -1);
}

// The height the panel shows is the height the next insertion uses: a catalogue height of
// part millimetres is shown and kept whole; one that is no height at all (no number, beyond any
// room, below the floor) shows and keeps 0, as an unreadable drawing does, never the height of
// the product chosen before.
TEST_F(CatalogOptionsTest, ACatalogueHeightTheFieldCannotHoldIsShownAsItIsKept)
{
    cmdShowCatalog();
    CIWProduct* wc = product(L"100");
    ASSERT_NE(wc, nullptr);
    const double kept = wc->mountingHeight;
    const struct {
        double catalogue;
        const wchar_t* shown;
        int stored;
    } cases[] = {{1120.6, L"1121", 1121}, {std::nan(""), L"0", 0}, {1e300, L"0", 0}, {99999, L"0", 0}, {-7, L"0", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.catalogue);
        select(L"KORL_KWIX\\200");
        ASSERT_EQ(height(), 850);
        wc->mountingHeight = c.catalogue;
        nvkMessageBoxes::clearRecords();
        select(L"KORL_KWIX\\100");
        EXPECT_EQ(field(), c.shown);
        EXPECT_EQ(height(), c.stored);
        EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "choosing a product asks nothing";
    }
    wc->mountingHeight = kept;
}

TEST_F(CatalogOptionsTest, ALabelShowsTheDrawingTextOnTheStoreysTextLayer)
{
    const AcDbObjectId body = preWall({0, 0, 0}, {2000, 0, 0});
    nvkCatalogCmds::setCurCatalogItem(product(L"200"));
    GetNorvakVarsPtr()->set(L"BP_WANDMONTAGE", 0, VST_DIALOG);
    answer({L"1000,1500", L"0"});
    cmdInsertComponent();
    const std::vector<AcDbObjectId> blocks = blockReferences();
    ASSERT_FALSE(blocks.empty());
    // The body is no product: the user is told and picks again.
    answer({handleOf(body).c_str(), handleOf(blocks[0]).c_str(), L"1200,1800"});
    cmdLabelProduct();
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_EQ(texts(), (std::vector<std::wstring>{L"Waschtisch 600", L"barrierefrei"}));
}

TEST_F(CatalogOptionsTest, AProductGoneFromTheCatalogueIsNamedAndTheLabelDropped)
{
    cmdShowCatalog();
    const AcDbObjectId block = fitting(AcDbObjectId(), {500, 500, 0});
    RESBUFCLASS record;
    record.AddString(1001, L"NORVAK_PRODUCT");
    record.AddInt(1071, 1);
    record.AddString(1000, L"KORL_KWIX");
    record.AddString(1000, L"WEG-1");
    record.attachTo(block);
    answer({handleOf(block).c_str(), L"0,0"});
    cmdLabelProduct();
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    EXPECT_NE(nvkMessageBoxes::records()[0].text.find(L"'WEG-1'"), std::wstring::npos);
    EXPECT_TRUE(texts().empty());
}

TEST(WrapArticleText, BreaksAtBarsOrIntoLinesOfTheLength)
{
    const std::wstring hundred(100, L'x');
    const struct { std::wstring text; bool lineFeed; std::wstring wrapped; } cases[] = {
        {hundred, true, std::wstring(40, L'x') + L"\n" + std::wstring(40, L'x') + L"\n" + std::wstring(20, L'x')},
        {L"Vorwandelement|  für WC", true, L"Vorwandelement\nfür WC"},
        {L"A|B|C", false, L"A\r\nB\r\nC"},
        {L"kurz", true, L"kurz"},
        {L"WC-Element fuer wandhaengende WCs mit Spuelkasten und Betaetigung", true,
         L"WC-Element fuer wandhaengende WCs mit\nSpuelkasten und Betaetigung"},
    };
    for (const auto& c : cases) {
        std::wstring text = c.text;
        wrapArticleText(text, 40, c.lineFeed);
        EXPECT_EQ(text, c.wrapped) << std::string(c.text.begin(), c.text.end());
    }
    EXPECT_EQ(labelWithBreak(L"WC Element"), L"WC ||Element");
    EXPECT_EQ(labelWithBreak(L"Waschtisch"), L"Waschtisch");
    EXPECT_EQ(labelWithBreak(L" vorne"), L" vorne");
    EXPECT_EQ(labelWithBreak(L"zwei Zeilen\nhier"), L"zwei Zeilen\nhier");
}

}  // namespace

// The panel is the module's window inside the host's catalogue: an unload takes it out of the
// catalogue and frees it, and the module loaded again shows a panel of its own.
TEST_F(CatalogOptionsTest, UnloadTakesThePanelOutOfTheCatalogueAndAReloadMakesAFreshOne)
{
    cmdShowCatalog();
    ASSERT_NE(catalogOptionsDialog(), nullptr);
    unload();
    EXPECT_EQ(catalogOptionsDialog(), nullptr);
    EXPECT_EQ(nvkCatalogDlg::instance()->subdialog(), nullptr) << "the catalogue keeps no window of a module that left";

    load();
    cmdShowCatalog();
    ASSERT_NE(catalogOptionsDialog(), nullptr);
    EXPECT_EQ(nvkCatalogDlg::instance()->subdialog(), catalogOptionsDialog());
    select(L"KORL_KWIX\\100");
    EXPECT_EQ(field(), L"400") << "the reloaded module's panel follows the selection";
}
