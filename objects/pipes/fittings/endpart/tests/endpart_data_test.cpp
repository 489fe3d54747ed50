// Parts-list data, information node and LIST output of the end part.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CLeaf.h"
#include "CNode.h"
#include "HostLog.h"
#include "endpart_test_support.h"
#include "nvkBauteildaten.h"

namespace {

// Places a part on the row of the given table and DN. The part stays outside the drawing and
// belongs to the caller, but it finds its catalogue by id, so the sample drawing must outlive it.
std::unique_ptr<nvkDbEndbauteil> placedPart(const EndpartDrawing& sample, const std::wstring& table, double dn)
{
    EndpartPlacement placement;
    placement.row = sample.row(table, dn);
    EXPECT_FALSE(placement.row.isNull());
    return std::unique_ptr<nvkDbEndbauteil>(makeEndpart(placement));
}

std::wstring leafValue(const CNode* node, const std::wstring& key)
{
    const CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    return leaf ? leaf->GetValue() : std::wstring(L"<none>");
}

// The selection text behind the sort key of the steel parts. The line break is part of it: its two
// characters count in the sum below.
const std::wstring kSteelSelection = L"Stahl geschweißt\r\nEN 10220, PN 16";

// The selection's share of the sort key, 100 times each character code. For "AB" that is 100 * 65
// + 100 * 66 = 13100.
long long selectionSum(const std::wstring& text)
{
    long long sum = 0;
    for (wchar_t c : text) sum += 100LL * c;
    return sum;
}

}  // namespace

TEST(EndpartPartsList, HeadDataByKind)
{
    EndpartDrawing sample;
    SteelArticles articles;
    // Without the steel article database the expectations below mean nothing, so the test stops
    // here.
    ASSERT_TRUE(articles.loaded);
    struct Case {
        const char* name;
        std::wstring table;
        double dn;
        int subCode;
        std::wstring maker;
    };
    // One row for every head kind; the sub-codes 10, 20 and 0 are those of headSubCode.
    const Case cases[] = {
        {"dished end", L"RWB_BODEN_28011", 100, 10, L"Rohrwerk Beispielstadt"},
        {"blind flange", L"RWB_BLINDFLANSCH_PN16", 50, 20, L"Rohrwerk Beispielstadt"},
        {"flat end", L"KPM_KAPPE", 20, 0, L"Kupferpress Muster"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, c.table, c.dn);
        // Asks for the head bits alone, so the article number and the short text must stay empty.
        std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtHeadData));
        ASSERT_TRUE(data);
        // flatten gives the result together with its children, so the head data is checked on
        // every article when a row stands for a set.
        for (const nvkBauteildaten* entry : data->flatten()) {
            EXPECT_EQ(entry->getBauteilKlasse(), 3);
            EXPECT_EQ(entry->getBauteilArt(), 1060);
            EXPECT_EQ(entry->getSubCode(), c.subCode);
            EXPECT_EQ(entry->getHersteller(), c.maker);
            // Only the head was asked for.
            EXPECT_TRUE(entry->getArtikelNummer().empty());
            EXPECT_TRUE(entry->getKurztext().empty());
        }
    }
}

TEST(EndpartPartsList, DishedEndMainAndTextData)
{
    EndpartDrawing sample;
    SteelArticles articles;
    ASSERT_TRUE(articles.loaded);
    std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, L"RWB_BODEN_28011", 100);
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    // A single article fills the result itself and needs no children.
    EXPECT_EQ(data->childCount(), 0);
    EXPECT_EQ(data->getKDXKuerzel(), L"RWB");
    // The maker has article-set groups, so the article comes back under its full key.
    EXPECT_EQ(data->getArtikelNummer(), L"RWB\\ST-KB11-DN100");
    EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
    EXPECT_EQ(data->getStlEinheit(), L"St.");
    EXPECT_DOUBLE_EQ(data->getPoslMenge(), 1.0);
    EXPECT_EQ(data->getPoslEinheit(), L"St.");
    EXPECT_DOUBLE_EQ(data->getGewicht(), 0.51);
    // The key is the DN plus the selection's sum, so parts of one selection sort by size.
    EXPECT_EQ(data->getBtSort(), 100 + selectionSum(kSteelSelection));
    EXPECT_EQ(data->getKurztext(), L"Klöpperboden DIN 28011 DN100");
    EXPECT_EQ(data->getLangtext(), L"Klöpperboden DIN 28011, Da = 114.3 mm, s = 4 mm, P265GH");
    EXPECT_EQ(data->getPlText(), L"Klöpperboden DIN 28011 DN100");
    EXPECT_EQ(data->getDimText(), L"DN 100");
}

// The blind flange's article is a set: blind flange plus a flange joint (gasket, 8 bolts,
// 8 nuts). The first article is the result, the others its children.
TEST(EndpartPartsList, ArticleSetGivesChildren)
{
    EndpartDrawing sample;
    SteelArticles articles;
    ASSERT_TRUE(articles.loaded);
    std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, L"RWB_BLINDFLANSCH_PN16", 100);
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    struct Expected {
        std::wstring number;
        double quantity;
        std::wstring shortText;
    };
    // In the order of the set. The quantity is the count within the set, 8 for bolts and nuts, and
    // is expected in both quantity fields.
    const Expected expected[] = {
        {L"RWB\\ST-BF16-DN100", 1, L"Blindflansch-Set PN16 DN100"},
        {L"RWB\\ST-DI16-DN100", 1, L"Blindflansch-Set PN16 DN100"},
        {L"RWB\\SR-ISO4014-M16x60", 8, L"Blindflansch-Set PN16 DN100"},
        {L"RWB\\MU-ISO4032-M16", 8, L"Blindflansch-Set PN16 DN100"},
    };
    // Four articles make one result and three children.
    ASSERT_EQ(data->childCount(), 3);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Entry 0 is the result itself; entries 1 to 3 are its children 0 to 2.
        const nvkBauteildaten* entry = i == 0 ? data.get() : data->childAt(i - 1);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->getArtikelNummer(), expected[i].number);
        EXPECT_DOUBLE_EQ(entry->getStlMenge(), expected[i].quantity);
        EXPECT_DOUBLE_EQ(entry->getPoslMenge(), expected[i].quantity);
        EXPECT_EQ(entry->getSubCode(), 20);
        if (i > 0) {
            EXPECT_EQ(entry->childCount(), 0);
        }
        // The table's short-text format has no article placeholder.
        EXPECT_EQ(entry->getKurztext(), expected[i].shortText);
    }
}

TEST(EndpartPartsList, TextFormatsFilledOnlyWithBothBrackets)
{
    EndpartDrawing sample;
    SteelArticles articles;
    ASSERT_TRUE(articles.loaded);
    {
        // The block closes the table before the part is asked: getBauteilDaten opens it for read,
        // which fails while it is open for write.
        AcDbObjectPointer<nvkPartsDataDict> table(sample.tableOf(L"KPM_KAPPE"), AcDb::kForWrite);
        ASSERT_TRUE(table);
        // Of the four formats, the first has a complete placeholder and is filled. The second
        // lacks the closing bracket and the fourth has the brackets the wrong way round, so both
        // must come out unchanged.
        table->setTextFormat(nvkPartsDataDict::kKtext, L"DN <DN>");
        table->setTextFormat(nvkPartsDataDict::kLtext, L"Kappe <DN");
        // Uses each placeholder of the end part except <DN>, and <ARTICLE>, which getBauteilDaten
        // does not supply itself. The expected text shows the decimals, 22.0, 1.00 and 0.031, and
        // an empty <1-DESC> as two bars in a row.
        table->setTextFormat(nvkPartsDataDict::kPl, L"<MANU>|<ARTNR>|<D>|<T>|<KG>|<1-DESC>|<ARTICLE>");
        table->setTextFormat(nvkPartsDataDict::kDimtext, L"DN> <DN");
    }
    std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, L"KPM_KAPPE", 20);
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtTextData));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getKurztext(), L"DN 20");
    EXPECT_EQ(data->getLangtext(), L"Kappe <DN");
    // The parts list loads the copper set's own material database for its table, so the
    // article text comes from there although the steel database was loaded before.
    EXPECT_EQ(data->getPlText(), L"Kupferpress Muster|PK-22|22.0|1.00|0.031||Press-Kappe 22");
    EXPECT_EQ(data->getDimText(), L"DN> <DN");
}

TEST(EndpartPartsList, EmptyWhenTheCatalogueIsMissing)
{
    tubecoreInit();
    nvkDbEndbauteil part;
    // A part that was never placed has no catalogue to open, so getBauteilDaten leaves at a failed
    // lookup and its empty object comes back.
    std::unique_ptr<nvkBauteildaten> data(part.getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    // 0 and not 1060: the head is filled only after all the lookups have succeeded.
    EXPECT_EQ(data->getBauteilArt(), 0);
    EXPECT_TRUE(data->getArtikelNummer().empty());
    EXPECT_EQ(data->childCount(), 0);
}

// Checks the nodes that getInfoNode adds below the root. The root was handed over, so the test
// deletes it.
TEST(EndpartInfo, AttributeNodes)
{
    EndpartDrawing sample;
    std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, L"RWB_BODEN_28013", 125);
    std::unique_ptr<CNode> root(part->getInfoNode());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), L"Attributes");
    const CNode* ifc = root->FindChild(L"IFC_ELEMENT_TYPE");
    EXPECT_EQ(leafValue(ifc, L"value"), L"IFC_FLOW_FITTING");
    // The group is the -1 passed to createNode, read back as text.
    EXPECT_EQ(leafValue(ifc, L"group"), L"-1");
    EXPECT_EQ(leafValue(root->FindChild(L"TYP"), L"value"), L"Endbauteil");
    const CNode* dn = root->FindChild(L"NVK_3D_NOMINAL_DIAMETER:DN");
    EXPECT_EQ(leafValue(dn, L"formattedValue"), L"125");
    EXPECT_EQ(leafValue(dn, L"unit"), L"1000003");
    // With precision 0 the DN of 125.0 is formatted without decimals.
    EXPECT_EQ(leafValue(dn, L"precision"), L"0");
}

TEST(EndpartList, ListsThePositionText)
{
    EndpartDrawing sample;
    SteelArticles articles;
    ASSERT_TRUE(articles.loaded);
    std::unique_ptr<nvkDbEndbauteil> part = placedPart(sample, L"RWB_BODEN_28011", 80);
    // Cleared after the placement, so that the class name found below can only come from the
    // listing.
    HostLog::instance().clear();
    part->list();
    const std::string& text = HostLog::instance().text();
    EXPECT_NE(text.find("nvkDbEndbauteil"), std::string::npos) << text;
}
