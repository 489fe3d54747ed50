// Module placement: offsets and height references, a child on its parent's height, the
// article filter, the question at a corner of two faces, and the records of module blocks.
#include "components_test_support.h"

#include "AcGePlane.h"
#include "CNode.h"
#include "NvkModulInsert.h"
#include "RESBUFCLASS.h"
#include "TreeItems.h"
#include "nvkCatalogManager.h"
#include "CIWProduct.h"
#include "AcDbObjectPointer.h"

namespace {

// Drives the module placement without the variant dialog: a test writes its modules as
// variants-file text, which is parsed and placed, and then checks the ids and the blocks in the
// drawing.
class ModulInsertTest : public ComponentTest {
protected:
    // The variants of a variants-file text; the first one.
    CInstWandModulVariante* variant(const std::wstring& modules)
    {
        // The modules are wrapped as the single variant of a tree. The result is still owned by
        // the modulVariants() list, which the next call empties first, so a test must not keep it
        // across calls.
        CNode* tree = TreeItems::ReadFromString(L"[V]\n[VARIANTE]\nNAME=T\n" + modules + L"[/VARIANTE]\n[/V]\n");
        EXPECT_NE(tree, nullptr);
        // Without this, variants of an earlier call could stay in the list, and entry 0 would not
        // be the one just parsed.
        freeModulVarianten();
        parseModulVarianten(tree);
        delete tree;
        return modulVariants().empty() ? nullptr : modulVariants()[0].get();
    }
    std::vector<AcDbObjectId> place(const std::wstring& modules, const AcGePoint3d& at, const wchar_t* key = L"KORL_KWIX100")
    {
        // A fresh jig for each call, so a test that places twice carries no jig state over; the
        // blocks of the earlier call do stay in the drawing.
        NvkModulInsert jig;
        std::vector<AcDbObjectId> ids;
        // The plane carries the world X and Y axes, so without a wall reference the offsets add
        // directly to the point: FIX:300 from x = 1000 gives 1300.
        const AcGePlane plane(at, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
        // The key is the article the modules are meant for, and ART_FILTER is tested against it:
        // with the default, a filter of KORL_KWIX:100 passes and one of KORL_KWIX:200 does not.
        insertVariantModules(&jig, ids, variant(modules), key, &plane, &at, L"EG_BAD_S_01_BEFEST_$OHNE$", nullptr);
        return ids;
    }
};

TEST_F(ModulInsertTest, OffsetsAndHeightReferencesPlaceTheModule)
{
    // Only the third field of the height differs in effect: the offset of 1200 is the same, and
    // the component's z of 333 counts only where HMODUL comes first (1200 + 333 = 1533). The floor
    // build-up here is 70, hence 1270.
    const struct { const wchar_t* bezug; double z; } cases[] = {
        {L"OKRFB:HMODUL:HMODUL_IP", 1200.0},       // from the raw floor
        {L"OKFFB:HMODUL:HMODUL_IP", 1270.0},       // plus the floor build-up
        {L"HMODUL:HMODUL:HMODUL_IP", 1200.0 + 333.0},  // from the component's own height
    };
    for (const auto& c : cases) {
        const std::vector<AcDbObjectId> ids =
            place(L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=FIX:300:FIX:0:FIX:1200\nBEZUG=" + std::wstring(c.bezug) +
                      L"\n[/MODUL]\n",
                  {1000, 2000, 333});
        ASSERT_EQ(ids.size(), 1u) << c.bezug;
        EXPECT_TRUE(positionOf(ids[0]).isEqualTo(AcGePoint3d(1300, 2000, c.z))) << c.bezug;
    }
}

TEST_F(ModulInsertTest, AChildTakesItsParentsHeightAndAFilterSkipsAModuleWithItsChildren)
{
    // Of six modules three remain. The filter for 200 drops its module and also the child, which
    // has no filter of its own; the article that the catalogue does not have adds no id.
    const std::wstring modules =
        L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=FIX:0:FIX:0:FIX:500\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
        L"  [MODUL]\nARTNR=KORL_KWIX:M-TRAV\nEINBAU=FIX:100:FIX:0:FIX:0\nBEZUG=LMODUL:HMODUL:HMODUL_IP\n[/MODUL]\n"
        L"[/MODUL]\n"
        L"[MODUL]\nART_FILTER=KORL_KWIX:200\nARTNR=KORL_KWIX:M-WT\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
        L"  [MODUL]\nARTNR=KORL_KWIX:M-TRAV\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n[/MODUL]\n"
        L"[/MODUL]\n"
        L"[MODUL]\nART_FILTER=korl_kwix:100\nARTNR=KORL_KWIX:M-WT\nEINBAU=FIX:-600:FIX:0:FIX:0\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
        L"[/MODUL]\n"
        L"[MODUL]\nARTNR=KORL_KWIX:GIBTSNICHT\n[/MODUL]\n";
    const std::vector<AcDbObjectId> ids = place(modules, {0, 0, 0});
    ASSERT_EQ(ids.size(), 3u);
    // A parent comes before its child in the ids, so index 1 is the crossbar: x from its own
    // offset of 100, z = 500 from the parent plus its own 0.
    EXPECT_TRUE(positionOf(ids[0]).isEqualTo(AcGePoint3d(0, 0, 500)));
    EXPECT_TRUE(positionOf(ids[1]).isEqualTo(AcGePoint3d(100, 0, 500))) << "the parent's height";
    EXPECT_TRUE(positionOf(ids[2]).isEqualTo(AcGePoint3d(-600, 0, 0))) << "a filter in another case";
    // Each module block names its product and lies on the fastening layer.
    RESBUFCLASS record;
    // Catalogue and article are both strings of code 1000, told apart only by their order in the
    // record.
    ASSERT_TRUE(record.readFrom(ids[1], L"NORVAK_PRODUCT"));
    EXPECT_EQ(record.FindString(1000, 0), L"KORL_KWIX");
    EXPECT_EQ(record.FindString(1000, 1), L"M-TRAV");
    EXPECT_EQ(layerOf(ids[0]), L"EG_BAD_S_01_BEFEST_$OHNE$");
}

TEST_F(ModulInsertTest, AWallModuleTakesTheFacesAxesAndTheWall)
{
    const AcDbObjectId wall = preWall({0, 0, 0}, {2000, 0, 0});
    // WALL as the second reference turns the offset onto the face's axis: x = 1000 - 300 = 700.
    // The z of 70 drops out because OKRFB measures from the raw floor.
    const std::vector<AcDbObjectId> ids =
        place(L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=FIX:300:FIX:0:FIX:0\nBEZUG=OKRFB:WALL:HMODUL_IP\n[/MODUL]\n",
              {1000, 0, 70});
    ASSERT_EQ(ids.size(), 1u);
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    transformOf(ids[0]).getCoordSystem(origin, x, y, z);
    // Along the face (its axis runs -X), into the wall (-Y), up.
    EXPECT_TRUE(origin.isEqualTo(AcGePoint3d(700, 0, 0))) << origin.x << "," << origin.y << "," << origin.z;
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_TRUE(y.isEqualTo(AcGeVector3d(0, -1, 0)));
    RESBUFCLASS link;
    ASSERT_TRUE(link.readFrom(ids[0], L"NORVAK_IwEinricht"));
    EXPECT_EQ(getInstwandIdOfEntity(ids[0]), wall);
    EXPECT_NE(layerOf(ids[0]).find(L"BEFEST"), std::wstring::npos);
}

TEST_F(ModulInsertTest, AtACornerOfTwoFacesTheUserSaysWhichACancelDropsThatModuleOnly)
{
    // The wall ends at x = 2000, so the point used below lies on its front and on its end face at
    // once, and the axes alone cannot settle which is meant.
    preWall({0, 0, 0}, {2000, 0, 0});
    const std::wstring modules =
        L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nBEZUG=OKRFB:WALL:HMODUL_IP\n[/MODUL]\n"
        L"[MODUL]\nARTNR=KORL_KWIX:M-TRAV\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n[/MODUL]\n";
    // The answer is a point on the front face away from the corner, so it fits one face only.
    tokens({L"1000,0"});  // the front face
    std::vector<AcDbObjectId> ids = place(modules, {2000, 0, 0});
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(logged(L"Welches ist die Einbau-Wandfl"));
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    transformOf(ids[0]).getCoordSystem(origin, x, y, z);
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d(-1, 0, 0)));

    // With no input queued the question ends as a cancel. The second module refers to no wall, so
    // it needs no answer and is still placed.
    tokens({});  // the question cancelled
    ids = place(modules, {2000, 0, 0});
    ASSERT_EQ(ids.size(), 1u);
    RESBUFCLASS record;
    ASSERT_TRUE(record.readFrom(ids[0], L"NORVAK_PRODUCT"));
    EXPECT_EQ(record.FindString(1000, 1), L"M-TRAV");
}

// A module the planner did not place (its drag or its mounting face cancelled) leaves no block
// definition loaded for it.
TEST_F(ModulInsertTest, ASkippedModuleLeavesNoBlockDefinition)
{
    const auto* product = dynamic_cast<CIWProduct*>(nvkCatalogManager::getInstance()->findProduct(L"KORL_KWIX", L"M-WC"));
    ASSERT_NE(product, nullptr);
    const std::wstring name = product->getBlockname();
    // The id stays null when the block table has no entry of that name, which is how the checks
    // below recognise a definition that is gone.
    auto definition = [&]() {
        AcDbObjectId id;
        AcDbObjectPointer<AcDbBlockTable>(db()->blockTableId(), AcDb::kForRead)->getAt(name.c_str(), id);
        return id;
    };
    // Needed for the face question only: the second case places at this wall's corner, x = 2000.
    // The first case uses VAR offsets and no wall, so its cancel falls in the drag.
    preWall({0, 0, 0}, {2000, 0, 0});
    const struct { const char* name; const wchar_t* modules; AcGePoint3d at; } cases[] = {
        {"drag cancelled", L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=VAR:100:VAR:0:VAR:0\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n[/MODUL]\n",
         {1000, 0, 0}},
        {"face question cancelled", L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nBEZUG=OKRFB:WALL:HMODUL_IP\n[/MODUL]\n", {2000, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before each case as well, so that a definition left by the case before is not
        // blamed on this one.
        ASSERT_TRUE(definition().isNull());
        tokens({});
        EXPECT_TRUE(place(c.modules, c.at).empty());
        EXPECT_TRUE(definition().isNull());
    }
}

TEST_F(ModulInsertTest, AVariableModuleIsDraggedAlongItsXAxisOnly)
{
    tokens({L"250,80,40"});
    // The start is 1000 + 100 = 1100; of the typed point only the 250 counts, while 80 and 40 are
    // dropped.
    const std::vector<AcDbObjectId> ids =
        place(L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=VAR:100:VAR:0:VAR:0\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n[/MODUL]\n",
              {1000, 0, 0});
    ASSERT_EQ(ids.size(), 1u);
    // The point typed in the module's plane (origin at x = 1100) moves it 250 along X only.
    EXPECT_TRUE(positionOf(ids[0]).isEqualTo(AcGePoint3d(1350, 0, 0)));
    // The text b stands at 1 and 3, so the index found shows the direction: from 2 forwards it is
    // 3, backwards 1. Without a compare function case matters, and a start outside the list (4, or
    // -1 backwards) gives -1.
    const std::vector<std::wstring> list{L"A", L"b", L"C", L"b"};
    const struct { int start; bool back; StringCompare compare; const wchar_t* text; int index; } cases[] = {
        {0, false, nullptr, L"b", 1}, {2, false, nullptr, L"b", 3}, {2, true, nullptr, L"b", 1},
        {0, false, nullptr, L"B", -1}, {0, false, compareNoCase, L"B", 1}, {4, false, nullptr, L"b", -1},
        {-1, true, nullptr, L"A", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(findInStringArray(list, c.text, c.compare, c.start, c.back), c.index) << c.text << c.start;
}

}  // namespace

// An offset from the variants file beyond any wall (a damaged or mistyped file) would put the
// module's block at 1e300 or at the largest double: the module and its children are left out
// with a line naming it, the other modules of the variant are still placed.
TEST_F(ModulInsertTest, AnOffsetBeyondAnyWallLeavesThatModuleOut)
{
    // The limit is 100000 in either direction and itself still allowed: -100000 is placed, 100001
    // is not. Each axis has a case that is too large, and 1e308*10 overflows only once the product
    // is worked out.
    const struct {
        const wchar_t* einbau;
        bool placed;
    } cases[] = {
        {L"FIX:1e300:FIX:0:FIX:1200", false},  {L"FIX:1e400:FIX:0:FIX:1200", false},
        {L"FIX:0:FIX:-1e400:FIX:1200", false}, {L"FIX:0:FIX:0:FIX:1e308*10", false},
        {L"FIX:100001:FIX:0:FIX:0", false},    {L"FIX:-100000:FIX:0:FIX:1200", true},
        {L"FIX:300:FIX:0:FIX:1200", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.einbau);
        // The log is searched for the article below, so a line from the previous case would count
        // as one of this case.
        HostLog::instance().clear();
        const std::vector<AcDbObjectId> ids =
            place(L"[MODUL]\nARTNR=KORL_KWIX:M-WC\nEINBAU=" + std::wstring(c.einbau) +
                      L"\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
                      L"  [MODUL]\nARTNR=KORL_KWIX:M-TRAV\nBEZUG=LMODUL:HMODUL:HMODUL_IP\n[/MODUL]\n"
                      L"[/MODUL]\n"
                      L"[MODUL]\nARTNR=KORL_KWIX:M-WT\nEINBAU=FIX:-600:FIX:0:FIX:0\nBEZUG=OKRFB:HMODUL:HMODUL_IP\n"
                      L"[/MODUL]\n",
                  {1000, 2000, 333});
        // Three are the module, its child and the M-WT; one is the M-WT alone, since the child
        // goes with its parent.
        ASSERT_EQ(ids.size(), c.placed ? 3u : 1u) << "the other module is placed either way";
        // The last id is the M-WT in both outcomes: x = 1000 - 600 = 400, and z = 0 from the raw
        // floor.
        EXPECT_TRUE(positionOf(ids.back()).isEqualTo(AcGePoint3d(400, 2000, 0)));
        const bool named = HostLog::instance().text().find("M-WC") != std::string::npos;
        EXPECT_EQ(named, !c.placed);
    }
}
