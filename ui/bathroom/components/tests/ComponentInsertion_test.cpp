// BP_InsertComponent: a component on a pre-wall with its article, wall, layers, variant modules
// and group; an exploded product; the cladding move of components set into the wall; the wall
// of the first module; the weight line and the pre-assembly limit; the data-version check.
#include "components_test_support.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "AcDbDictionary.h"
#include "AcDbGroup.h"
#include "CIwKonstruktion.h"
#include "ComponentInsertion.h"
#include "FrameConstruction.h"
#include "DialogAutomation.h"
#include "RESBUFCLASS.h"
#include "nvkCatalogCmds.h"
#include "PreWallDrawing.h"

namespace {

// The frame a pre-wall gets in these tests: no parts, a weight the test sets.
double g_weight = 0.0;
int g_constructions = 0;

CIwKonstruktion* weightOnly(CVorwand*)
{
    ++g_constructions;
    return new WeightOnlyKonstruktion(g_weight);
}

class InsertComponentTest : public ComponentTest {
protected:
    void SetUp() override
    {
        ComponentTest::SetUp();
        g_constructions = 0;
        g_weight = 95.0;
        setPrewallKonstruktionForTests(&weightOnly);
        nvkDialogs::clearActions();
    }
    void TearDown() override
    {
        nvkCatalogCmds::setCurCatalogItem(nullptr);
        nvkDialogs::clearActions();
        ComponentTest::TearDown();
    }
    AcDbObjectId wall(bool preAssembled = false)
    {
        CVorwand w;
        shape(w, {0, 0, 0}, {2000, 0, 0});
        w.preAssembly = preAssembled ? 1 : 0;
        EXPECT_EQ(drawPreWall(w), 1);
        return w.entityId;
    }
    std::vector<AcDbObjectId> groups()
    {
        std::vector<AcDbObjectId> ids;
        AcDbObjectPointer<AcDbDictionary> dictionary(db()->groupDictionaryId(), AcDb::kForRead);
        if (dictionary.openStatus() != Acad::eOk) return ids;
        std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
        for (; it && !it->done(); it->next()) ids.push_back(it->objectId());
        return ids;
    }
    static std::vector<AcDbObjectId> groupMembers(AcDbObjectId group)
    {
        AcDbObjectPointer<AcDbGroup> g(group, AcDb::kForRead);
        if (g.openStatus() != Acad::eOk) return {};
        return g->entityIds();
    }
    static std::wstring record(AcDbObjectId id, const wchar_t* app, int code, int occurrence = 0)
    {
        RESBUFCLASS data;
        if (!data.readFrom(id, app)) return L"<none>";
        return data.FindString(code, occurrence);
    }
    void insert(const wchar_t* article, std::initializer_list<const wchar_t*> input)
    {
        nvkCatalogCmds::setCurCatalogItem(product(article));
        answer(input);
        cmdInsertComponent();
    }
};

TEST_F(InsertComponentTest, AComponentOnAPreWallIsAttachedMarkedAndGroupedWithItsModules)
{
    const AcDbObjectId body = wall();
    nvkDialogs::queueAction(L"2003 select 1184 1");
    nvkDialogs::queueAction(L"2003 click IDOK");
    insert(L"100", {L"1000,0", L"300,0"});  // the pasted option picks the wall face
    const std::vector<AcDbObjectId> blocks = blockReferences();
    ASSERT_EQ(blocks.size(), 3u);  // the WC, its module and the module's crossbar
    const AcDbObjectId component = blocks[0];
    EXPECT_EQ(record(component, L"NORVAK_PRODUCT", 1000, 0), L"KORL_KWIX");
    EXPECT_EQ(record(component, L"NORVAK_PRODUCT", 1000, 1), L"100");
    EXPECT_EQ(getInstwandIdOfEntity(component), body);
    EXPECT_NE(layerOf(component).find(L"_BTZUB_"), std::wstring::npos) << layerOf(component);
    EXPECT_EQ(record(blocks[1], L"NORVAK_PRODUCT", 1000, 1), L"M-WC");
    EXPECT_EQ(record(blocks[2], L"NORVAK_PRODUCT", 1000, 1), L"M-TRAV");
    EXPECT_NE(layerOf(blocks[1]).find(L"_BEFEST_"), std::wstring::npos) << layerOf(blocks[1]);
    EXPECT_EQ(getInstwandIdOfEntity(blocks[2]), body);
    const std::vector<AcDbObjectId> all = groups();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(groupMembers(all[0]), blocks);
    EXPECT_TRUE(logged(L"Wandgewicht"));
    EXPECT_TRUE(logged(L"95.0 kg"));
    EXPECT_TRUE(nvkMessageBoxes::records().empty()) << "no limit for a wall built on site";
}

// A refused or cancelled variant choice leaves the component without modules: it is still marked,
// grouped on its own and its wall's weight is reported.
TEST_F(InsertComponentTest, ARefusedVariantChoiceLeavesTheComponentGroupedWithoutModules)
{
    const AcDbObjectId body = wall();
    nvkDialogs::queueAction(L"2003 click IDCANCEL");
    insert(L"100", {L"1000,0", L"300,0"});
    const std::vector<AcDbObjectId> blocks = blockReferences();
    ASSERT_EQ(blocks.size(), 1u) << "no module placed";
    EXPECT_EQ(record(blocks[0], L"NORVAK_PRODUCT", 1000, 1), L"100");
    EXPECT_EQ(getInstwandIdOfEntity(blocks[0]), body);
    const std::vector<AcDbObjectId> all = groups();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(groupMembers(all[0]), blocks);
    EXPECT_TRUE(logged(L"Wandgewicht"));
}

TEST_F(InsertComponentTest, AnExplodedProductLeavesNoRecordAndNoGroup)
{
    wall();
    product(L"100")->flags |= PF_EXPLODE;
    insert(L"100", {L"1000,0", L"300,0"});
    product(L"100")->flags &= ~PF_EXPLODE;
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(db())) EXPECT_EQ(record(id, L"NORVAK_PRODUCT", 1000), L"<none>");
    EXPECT_TRUE(groups().empty());
    EXPECT_TRUE(blockReferences().empty()) << "the block is gone, its parts stay";
}

TEST_F(InsertComponentTest, OnlyOnAWallIsAComponentSetIntoTheWallMovedByTheCladding)
{
    wall();
    GetNorvakVarsPtr()->set(L"BP_WANDMONTAGE", 0, VST_DIALOG);
    insert(L"M-WC", {L"bezugsObjekt", L"1000,0", L"300,0"});
    insert(L"M-WC", {L"500,1500", L"0"});
    const std::vector<AcDbObjectId> blocks = blockReferences();
    ASSERT_EQ(blocks.size(), 2u);
    // On the wall: 20 mm (the cladding) into it, along the block's Y axis (-Y here).
    EXPECT_TRUE(positionOf(blocks[0]).isEqualTo(AcGePoint3d(700, -20, 70)))
        << positionOf(blocks[0]).x << "," << positionOf(blocks[0]).y;
    EXPECT_TRUE(positionOf(blocks[1]).isEqualTo(AcGePoint3d(500, 1500, 70)));
}

TEST_F(InsertComponentTest, AComponentPlacedByAPointBelongsToTheWallOfItsFirstModule)
{
    std::filesystem::path variants = m_sample.kwixFolder / "KDX" / "FramboxModulvarianten.prd";
    std::ofstream(variants) << "[V]\n[VARIANTE]\nNAME=WT\nART_VORFILTER=KORL_KWIX:200\nWAND_VORFILTER=MASSIVWAND\n"
                               "[MODUL]\nARTNR=KORL_KWIX:M-WT\nBEZUG=OKFFB:WALL:HMODUL_IP\n[/MODUL]\n[/VARIANTE]\n[/V]\n";
    const AcDbObjectId body = wall();
    GetNorvakVarsPtr()->set(L"BP_WANDMONTAGE", 0, VST_DIALOG);
    insert(L"200", {L"1000,0", L"0"});
    const std::vector<AcDbObjectId> blocks = blockReferences();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(getInstwandIdOfEntity(blocks[0]), body) << "re-attached to the module's wall";
    EXPECT_EQ(getInstwandIdOfEntity(blocks[1]), body);
    EXPECT_EQ(g_constructions, 1);
    EXPECT_TRUE(logged(L"Wandgewicht Installationswand"));
}

TEST_F(InsertComponentTest, APreAssembledWallOverItsLimitIsWarnedAbout)
{
    wall(true);
    const struct { double weight; std::size_t boxes; } cases[] = {{95.0, 1}, {60.0, 0}};
    for (const auto& c : cases) {
        nvkMessageBoxes::clearRecords();
        g_weight = c.weight;
        nvkDialogs::queueAction(L"2003 click IDOK");
        insert(L"100", {L"1000,0", L"300,0"});
        EXPECT_EQ(nvkMessageBoxes::records().size(), c.boxes) << c.weight;
    }
}

TEST_F(InsertComponentTest, NoProductOrAProductWithoutDrawingInsertsNothing)
{
    nvkCatalogCmds::setCurCatalogItem(nullptr);
    cmdInsertComponent();
    product(L"200")->flags |= PF_NO_DRAWING;
    insert(L"200", {L"1000,0", L"0"});
    product(L"200")->flags &= ~PF_NO_DRAWING;
    EXPECT_TRUE(blockReferences().empty());
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
}

TEST_F(InsertComponentTest, EscapeAtTheWallPickEndsTheCommand)
{
    wall();
    // The pasted option asks for the wall first; the point and distance after Escape are not
    // taken as a new start.
    insert(L"100", {L"*CANCEL*", L"1000,0", L"300,0"});
    EXPECT_TRUE(blockReferences().empty());
    EXPECT_TRUE(groups().empty());
    EXPECT_FALSE(logged(L"Wandgewicht"));
}

TEST_F(InsertComponentTest, TheDataVersionIsAskedOnlyWhenItsDateDiffers)
{
    NORVAKVARS store(nullptr, L"NVK_PRODUCT_DICT");
    store.make(L"KWX", std::wstring(L"A:01.02.2020:x"), VST_DRAWING);
    EXPECT_EQ(checkProductDataVersion(L"KWX", L"B:01.02.2020:y"), 1);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    nvkMessageBoxes::pushAnswer(IDNO);
    EXPECT_EQ(checkProductDataVersion(L"KWX", L"B:05.06.2021:y"), 0);
    EXPECT_EQ(store.getString(L"KWX", L"", VST_DRAWING), L"A:01.02.2020:x");
    nvkMessageBoxes::pushAnswer(IDYES);
    EXPECT_EQ(checkProductDataVersion(L"KWX", L"B:05.06.2021:y"), 1);
    EXPECT_EQ(store.getString(L"KWX", L"", VST_DRAWING), L"B:05.06.2021:y");
}

}  // namespace

// The components example's layout: a WC on an 1800 mm pre-wall with the module variant that
// groups a crossbar with the WC module. Moving one grouped module drags the other, whose rule
// moves the group back; the check must settle (a module left out stays out, a move back into a
// layout already held is refused) and the frame be built, with the planner's default answers.
TEST_F(InsertComponentTest, ModulesWhoseRulesUndoEachOtherSettleAndTheFrameIsBuilt)
{
    setPrewallKonstruktionForTests(nullptr);  // the real construction, not the fixture's double
    CVorwand w;
    shape(w, {0, 0, 0}, {1800, 0, 0});
    ASSERT_EQ(drawPreWall(w), 1);
    nvkDialogs::queueAction(L"2003 select 1184 1");
    nvkDialogs::queueAction(L"2003 click IDOK");
    insert(L"100", {L"900,-200", L"", L"0,0"});
    EXPECT_FALSE(logged(L"nicht bereinigen")) << "the check went round without end";
    EXPECT_TRUE(logged(L"Wandgewicht Installationswand")) << HostLog::instance().text();
    const auto records = nvkMessageBoxes::records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const nvkMessageBoxes::Record& r) {
        return r.text.find(L"wird bei der Konstruktion nicht") != std::wstring::npos;
    }));
}
