// What the flange tells lists and attribute readers: its information node, its parts-list data
// (head, main, sort key, texts, resolved article sets) and its PCF text.
#include <gtest/gtest.h>

#include "CLeaf.h"
#include "CNode.h"
#include "nvkBauteildaten.h"
#include "flange_test_support.h"

namespace {

// Answers with a readable text for a missing node or leaf. The comparison in the caller then fails
// with a message that names the level that was missing, where following a null pointer would end
// the test run.
std::wstring leafOf(const CNode* root, const std::wstring& child, const std::wstring& leaf)
{
    const CNode* node = root->GetChild(child);
    if (!node) return L"<missing node>";
    const CLeaf* value = node->FindLeaf(leaf);
    return value ? value->GetValue() : L"<missing leaf>";
}

// Changes the format in the table itself, so it holds for every later text of that table until it
// is set again. The table is closed on return, before the flange opens it to build its texts.
void setFormat(AcDbObjectId tableId, nvkPartsDataDict::TextFormat which, const std::wstring& format)
{
    AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForWrite);
    table->setTextFormat(which, format);
}

// Works out the sort key independently of the flange: the DN plus 100 times the code of each
// character. An 'S' (83) adds 8300, and the line break adds 1300 + 1000, so it must be spelled
// exactly as in the set. The order of the characters has no effect.
long long expectedSort(double dn)
{
    // The set's selection text, as its file gives it.
    long long sort = static_cast<long long>(dn);
    for (wchar_t c : std::wstring(L"Stahl geschweißt\r\nEN 10220, PN 16")) sort += 100LL * c;
    return sort;
}

}  // namespace

// Checks selected leaves of the tree and then the tree of a flange without a row. All values are
// texts, numbers included, so they are compared as written.
TEST(FlangePartsData, InformationNode)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // The caller owns the returned node and has to delete it.
    std::unique_ptr<CNode> node(flange->getInfoNode());
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetName(), L"Attributes");
    struct Case {
        const wchar_t* key;
        const wchar_t* leaf;
        const wchar_t* value;
    };
    const Case cases[] = {
        {L"IFC_ELEMENT_TYPE", L"value", L"IFC_FLOW_FITTING"},
        {L"TYP", L"value", L"Flansch"},
        {L"NVK_3D_NOMINAL_DIAMETER:DN", L"formattedValue", L"100"},
        {L"NVK_3D_NOMINAL_DIAMETER:DN", L"unit", L"1000003"},
        {L"NVK_3D_NOMINAL_PRESSURE:PN", L"value", L"16"},
        {L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", L"value", L"8"},
        {L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES", L"type", L"integer"},
        {L"NVK_3D_SCREW_SIZE:SCREW_SIZE", L"value", L"16"},
        {L"NVK_3D_SCREW_SIZE:SCREW_SIZE", L"group", L"-1"},
    };
    for (const Case& c : cases) {
        // Narrows the key character by character for the trace. This works because the keys are
        // plain ASCII.
        SCOPED_TRACE(std::string(c.key, c.key + wcslen(c.key)));
        EXPECT_EQ(leafOf(node.get(), c.key, c.leaf), c.value);
    }

    // Without a row the bolt data are left out.
    nvkDbFlansch bare;
    std::unique_ptr<CNode> plain(bare.getInfoNode());
    // The nominal diameter does not depend on the row, so its node is there even for an empty
    // flange. Hole count and screw size come from the row and are left out as nodes, not written
    // as 0.
    EXPECT_TRUE(plain->GetChild(L"NVK_3D_NOMINAL_DIAMETER:DN"));
    EXPECT_FALSE(plain->GetChild(L"NVK_3D_NUMBER_OF_HOLES:NR_HOLES"));
    EXPECT_FALSE(plain->GetChild(L"NVK_3D_SCREW_SIZE:SCREW_SIZE"));
}

// Asks for everything at once and then for the head alone, to show that the flags really limit
// what is filled in.
TEST(FlangePartsData, HeadMainAndTextsOfARow)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    std::unique_ptr<nvkBauteildaten> data(flange->getBauteilDaten(nvkBauteildaten::kAllData));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->childCount(), 0);
    EXPECT_EQ(data->getBauteilKlasse(), 3);
    EXPECT_EQ(data->getBauteilArt(), 1050);
    EXPECT_EQ(data->getSubCode(), 0);
    EXPECT_EQ(data->getHersteller(), L"Rohrwerk Beispielstadt");
    EXPECT_EQ(data->getKDXKuerzel(), L"RWB");
    // The article number carries the maker code in front, joined by a backslash: RWB and then the
    // number as the row has it.
    EXPECT_EQ(data->getArtikelNummer(), L"RWB\\ST-VF16-DN100");
    EXPECT_EQ(data->getStlMenge(), 1.0);
    EXPECT_EQ(data->getStlEinheit(), L"St.");
    EXPECT_EQ(data->getPoslMenge(), 1.0);
    EXPECT_EQ(data->getPoslEinheit(), L"St.");
    EXPECT_DOUBLE_EQ(data->getGewicht(), 4.94);
    EXPECT_EQ(data->getBtSort(), expectedSort(100));
    // The table's own short text, the set's defaults for the others.
    EXPECT_EQ(data->getKurztext(), L"Flansch PN16 DN100");
    EXPECT_EQ(data->getLangtext(), L"Vorschweißflansch EN 1092-1 Typ 11 B1 PN16, für Rohr 114.3 x 3.6 mm, 8 x M16");
    EXPECT_EQ(data->getPlText(), L"Vorschweißflansch PN16 DN100");
    EXPECT_EQ(data->getDimText(), L"DN 100");

    // Only what was asked for.
    std::unique_ptr<nvkBauteildaten> head(flange->getBauteilDaten(nvkBauteildaten::kHeadData));
    EXPECT_EQ(head->getBauteilArt(), 1050);
    EXPECT_TRUE(head->getArtikelNummer().empty());
    EXPECT_TRUE(head->getKurztext().empty());
}

TEST(FlangePartsData, EveryPlaceholderOfTheTextFormats)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    struct Case {
        const char* name;
        std::wstring format;
        std::wstring expected;
    };
    // The first case fixes the number formats: pressure 16.0 with one decimal, wall 3.60 with two,
    // weight 4.940 with three, DN 100 with none. In the cases with a single bracket the text comes
    // out unchanged.
    const Case cases[] = {
        {"all of them", L"<MANU>|<ARTNR>|<PN>|<DN>|<D>|<T>|<KG>|<1-DESC>|<2-DESC>",
         L"Rohrwerk Beispielstadt|RWB\\ST-VF16-DN100|16.0|100|114.3|3.60|4.940|Flansch PN16 (FL16)|Schweißende (SE)"},
        {"article text", L"<ARTICLE> (<ARTNR>)", L"Vorschweißflansch PN16 DN100 (RWB\\ST-VF16-DN100)"},
        {"the port-1 description", L"Anschluss 2: <2-DESC>", L"Anschluss 2: Schweißende (SE)"},
        {"DN text", L"DN <DN>", L"DN 100"},
        {"no closing bracket: left as it is", L"DN <DN", L"DN <DN"},
        {"no opening bracket: left as it is", L"DN DN>", L"DN DN>"},
        {"no placeholder", L"Flansch", L"Flansch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setFormat(fx.tableId, nvkPartsDataDict::kPl, c.format);
        // Texts are put together anew on each call, so one flange serves for all formats. Text
        // data alone is requested, and article number and weight still have to reach the
        // placeholders.
        std::unique_ptr<nvkBauteildaten> data(flange->getBauteilDaten(nvkBauteildaten::kTextData));
        EXPECT_EQ(data->getPlText(), c.expected);
    }
}

// A set article is resolved into its members. The flange's own entry becomes the first member, the
// gasket, and the bolts and nuts hang below it as children.
TEST(FlangePartsData, ArticleSetGivesOneEntryPerMember)
{
    FlangeDrawing fx;
    // A row whose article is the flange-joint set: gasket, 8 bolts, 8 nuts.
    const AcDbObjectId row =
        fx.extraRow(100, [](nvkDbFlanschDataDictRecord& r) { r.setArtikelNr(L"ST-FV16-SET-DN100"); });
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(row, AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    std::unique_ptr<nvkBauteildaten> data(flange->getBauteilDaten(nvkBauteildaten::kAllData));
    // Two children and the entry itself give three in the flattened list. Both counts are asserted
    // because the loop below indexes three entries.
    ASSERT_EQ(data->childCount(), 2);
    const std::vector<const nvkBauteildaten*> all = data->flatten();
    ASSERT_EQ(all.size(), 3u);
    struct Expect {
        const wchar_t* number;
        double quantity;
        const wchar_t* shortText;
    };
    const Expect expects[] = {
        // Resolved set members carry the material database's key: maker code and article number.
        {L"RWB\\ST-DI16-DN100", 1, L"Flachdichtung PN16 DN100"},
        {L"RWB\\SR-ISO4014-M16x60", 8, L"Sechskantschraube M16 x 60"},
        {L"RWB\\MU-ISO4032-M16", 8, L"Sechskantmutter M16"},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->getArtikelNummer(), expects[i].number);
        // The quantity comes from the set, so 8 bolts make one entry with quantity 8 and not eight
        // entries.
        EXPECT_EQ(all[i]->getStlMenge(), expects[i].quantity);
        EXPECT_EQ(all[i]->getPoslMenge(), expects[i].quantity);
        EXPECT_EQ(all[i]->getBauteilArt(), 1050);
        EXPECT_EQ(all[i]->getPlText(), expects[i].shortText);
        // The sort key is the same for all members. It rests on the flange's DN and the set's
        // text, not on the member's article, and so keeps the joint together in a sorted list.
        EXPECT_EQ(all[i]->getBtSort(), expectedSort(100));
    }
}

// Missing catalogue data must still give an object, so that callers can read it without a null
// check.
TEST(FlangePartsData, UnopenableCatalogueGivesEmptyData)
{
    FlangeDrawing fx;
    nvkDbFlansch bare;
    std::unique_ptr<nvkBauteildaten> data(bare.getBauteilDaten(nvkBauteildaten::kAllData));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getBauteilArt(), 0);
    EXPECT_TRUE(data->getArtikelNummer().empty());
    EXPECT_EQ(data->childCount(), 0);
    // A row whose table cannot be opened any more.
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(50), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // The row id stays valid here and only the table is gone. Without the table no article number
    // is given, even though the row could still be opened.
    flange->setPartDictId(AcDbObjectId());
    std::unique_ptr<nvkBauteildaten> orphan(flange->getBauteilDaten(nvkBauteildaten::kAllData));
    EXPECT_TRUE(orphan->getArtikelNummer().empty());
}

TEST(FlangePartsData, PcfTextIsEmpty)
{
    FlangeDrawing fx;
    std::unique_ptr<nvkDbFlansch> flange(
        makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1)));
    // Empty even for a flange with a complete row, so the empty text is not a sign of missing
    // catalogue data.
    EXPECT_EQ(flange->getPcfText(), L"");
}
