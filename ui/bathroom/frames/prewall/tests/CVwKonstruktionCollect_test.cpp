// Collect of the modules standing in a wall (found by their link to it and their catalogue
// product) and of the records of the walls coupled to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcEditor.h"
#include "AcGePlane.h"
#include "BlockRefEinfuegen.h"
#include "NvkAppDbx.h"
#include "WallLinkIndex.h"
#include "sformat.h"
#include "TextCodec.h"
#include "VorwandCoupling.h"
#include "vwkons_test_support.h"
// After the test support: its headers name what the catalogue's window headers define.
#include "CIWProduct.h"
#include "MontageBesonderheit.h"
#include "nvkCatalogManager.h"
#include "VwModuleProducts.h"
#include "PreWallDrawing.h"

namespace {

void writeText(const std::filesystem::path& path, const std::wstring& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << basekit::toUtf8(text);
}

}  // namespace

class VwCollectTest : public VwKonsTest {
protected:
    void SetUp() override
    {
        VwKonsTest::SetUp();
        resetMontageBesonderheiten();
        iwproduct::resetExtData();
        m_dir = m_home / "catalogues";
        nvkCatalogManager* manager = nvkCatalogManager::getInstance();
        manager->setHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
        writeText(m_dir / "Kataloge.prd",
                  L"[Kataloge]\n[KORL_KWIX]\nNAME=KORL_KWIX\nMODUL=BADPLANUNG\nORDNER=kwix\nPRD=kwix/Katalog.prd\nKDX=KX\n"
                  L"[/KORL_KWIX]\n[OTHER]\nNAME=OTHER\nMODUL=BADPLANUNG\nORDNER=other\nPRD=other/Katalog.prd\n"
                  L"KDX=OX\n[/OTHER]\n[/Kataloge]\n");
        const std::wstring products =
            L"[PRODUKT]\nARTNR=WC-100\nIW_GEOMETRIE=250:250:1120:0:0:110:0\nGEWICHT=12.5\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=WC-SOLO\nIW_GEOMETRIE=200:200:1000:0:0:100:0\nGEWICHT=20\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=FLAT\nIW_GEOMETRIE=0:0:1000:0:0:0:0\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=ASYM\nIW_GEOMETRIE=100:300:1000:0:0:0:0\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=NAN\nIW_GEOMETRIE=nan:250:1000:0:0:0:0\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=WIDE\nIW_GEOMETRIE=250:1e12:1000:0:0:0:0\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=TALL\nIW_GEOMETRIE=250:250:inf:0:0:0:0\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=W-NAN\nIW_GEOMETRIE=250:250:1120:0:0:110:0\nGEWICHT=nan\n[/PRODUKT]\n"
            L"[PRODUKT]\nARTNR=W-NEG\nIW_GEOMETRIE=250:250:1120:0:0:110:0\nGEWICHT=-5\n[/PRODUKT]\n";
        writeText(m_dir / "kwix/Katalog.prd", L"[KORL_KWIX]\n" + products + L"[/KORL_KWIX]\n");
        writeText(m_dir / "other/Katalog.prd", L"[OTHER]\n" + products + L"[/OTHER]\n");
        manager->setCatalogListFile((m_dir / "Kataloge.prd").wstring());
        // The special assemblies: WC-100 with a holding profile only on its left.
        m_oldRoot = NvkAppDbx::dataRoot();
        m_dataRoot = m_home / "data";
        std::filesystem::create_directories(m_dataRoot / "Washplan18" / "blocks");
        NvkAppDbx::setDataRoot(m_dataRoot.wstring() + L"/");
        const std::wstring special =
            L"[B]\n[Artikel]\nName=KORL_KWIX\\\\WC-100\nHalteprofile=1:0:0:0\n[/Artikel]\n[/B]\n";
        writeText(m_dataRoot / "Washplan18" / "blocks" / "FramboxMontageBesonderheiten.prd", special);
        writeText(m_dir / "kwix" / "KDX" / "FramboxMontageBesonderheiten.prd", special);
    }
    void TearDown() override
    {
        nvkCatalogManager* manager = nvkCatalogManager::getInstance();
        manager->setCatalogListFile(L"");
        manager->removeHandlerClassForNode(L"BADPLANUNG", L"PRODUKT", RUNTIME_CLASS(CIWProduct));
        NvkAppDbx::setDataRoot(m_oldRoot);
        resetMontageBesonderheiten();
        iwproduct::resetExtData();
        VwKonsTest::TearDown();
    }
    // A module block of the wall (its link) naming a catalogue product.
    AcDbObjectId moduleBlock(AcDbObjectId wall, const AcGePoint3d& at, const wchar_t* catalogue, const wchar_t* article)
    {
        const AcDbObjectId id = fitting(wall, at);
        RESBUFCLASS product;
        product.AddString(1001, L"NORVAK_PRODUCT");
        product.AddInt(1071, 1);
        product.AddString(1000, catalogue);
        product.AddString(1000, article);
        product.attachTo(id);
        return id;
    }
    std::filesystem::path m_dir, m_dataRoot;
    std::wstring m_oldRoot;
};

// The wall runs along X from the origin with its depth towards -Y: the front face (Y = 0 of the
// construction) lies at y = -200 of the drawing, the back face at y = 0.
TEST_F(VwCollectTest, ModulesOfTheWallByFaceWithTheirFlags)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    CVorwand other;
    shape(other, AcGePoint3d(0, 3000, 0), AcGePoint3d(2000, 3000, 0));
    ASSERT_EQ(drawPreWall(other), 1);
    const AcDbObjectId front = moduleBlock(drawn.entityId, {1000, -200, 100}, L"KORL_KWIX", L"WC-100");
    const AcDbObjectId back = moduleBlock(drawn.entityId, {2000, 0, 100}, L"KORL_KWIX", L"WC-100");
    const AcDbObjectId middle = moduleBlock(drawn.entityId, {2600, -100, 100}, L"KORL_KWIX", L"WC-SOLO");
    moduleBlock(other.entityId, {500, 3000, 100}, L"KORL_KWIX", L"WC-100");  // another wall's
    moduleBlock(drawn.entityId, {400, -200, 100}, L"OTHER", L"WC-100");       // another catalogue
    moduleBlock(drawn.entityId, {700, -200, 100}, L"KORL_KWIX", L"FLAT");     // no extent
    fitting(drawn.entityId, {800, -200, 100});                                 // no product

    CVorwand wall;
    wall.entityId = drawn.entityId;
    ASSERT_EQ(wall.load(0), 1);
    auto k = collected(wall);
    ASSERT_EQ(k->frontModules.size(), 1u);
    ASSERT_EQ(k->backModules.size(), 2u);
    const CIwBlocker& f = k->frontModules[0];
    EXPECT_EQ(f.id, front);
    EXPECT_DOUBLE_EQ(f.x0, 750);
    EXPECT_DOUBLE_EQ(f.x1, 1250);
    EXPECT_DOUBLE_EQ(f.zBottom, 100);
    EXPECT_DOUBLE_EQ(f.zTop, 1220);
    EXPECT_EQ(f.flags, 2);  // left is the start side on the front face
    EXPECT_EQ(k->backModules[0].id, back);
    EXPECT_EQ(k->backModules[0].flags, 4);  // and the end side on the back face
    // Exactly half the depth: the back face. The special module gets flag 1 (not a partition).
    EXPECT_EQ(k->backModules[1].id, middle);
    EXPECT_EQ(k->backModules[1].flags & 1, 1);
    EXPECT_DOUBLE_EQ(moduleWeight(k->backModules[1].product), 20.0);
}

TEST_F(VwCollectTest, WeightCountsEachRemainingModuleOnce)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    moduleBlock(drawn.entityId, {1000, -200, 200}, L"KORL_KWIX", L"WC-100");
    CVorwand wall;
    wall.entityId = drawn.entityId;
    ASSERT_EQ(wall.load(0), 1);
    auto k = collected(wall);
    ASSERT_EQ(k->frontModules.size(), 1u);
    ASSERT_TRUE(k->construct());
    const double withModule = k->getWeight();
    k->frontModules.clear();
    EXPECT_NEAR(withModule - k->getWeight(), 12.5, 1e-9);
}

TEST_F(VwCollectTest, CouplingRecordsAreRebuiltByEveryCollect)
{
    // Three walls in a row along X in front of a room wall (in-line partitions would not be
    // coupled), and one whose start stands against the middle of the first one's front face.
    line({-1000, 0, 0}, {5000, 0, 0});
    CVorwand a, b, c;
    shape(a, AcGePoint3d(0, 0, 0), AcGePoint3d(2000, 0, 0), 200, 2000);
    shape(b, AcGePoint3d(2000, 0, 0), AcGePoint3d(4000, 0, 0), 200, 1500);
    shape(c, AcGePoint3d(1000, -200, 0), AcGePoint3d(1000, -1200, 0), 200, 1000);
    ASSERT_EQ(drawPreWall(a), 1);
    ASSERT_EQ(drawPreWall(b), 1);
    ASSERT_EQ(drawPreWall(c), 1);
    std::unique_ptr<CInstwand> opened(openInstwand(b.entityId, 1));
    CVorwand& wall = *asVorwand(opened);
    ASSERT_TRUE(detectVorwandCouplings(&wall, nullptr, 0));
    ASSERT_NE(wall.startNeighbour, nullptr);
    auto k = collected(wall);
    ASSERT_NE(k->startNeighbour, nullptr);
    EXPECT_NEAR(k->startNeighbour->x1 - k->startNeighbour->x0, 200, 1e-6);
    EXPECT_NEAR(k->startNeighbour->zTop, 2000, 1e-6);
    EXPECT_EQ(k->startBlocked, nullptr);
    // Without couplings a new collect drops the records.
    wall.clearCouplings();
    k->collect(false);
    EXPECT_EQ(k->startNeighbour, nullptr);

    std::unique_ptr<CInstwand> first(openInstwand(a.entityId, 1));
    CVorwand& wallA = *asVorwand(first);
    ASSERT_TRUE(detectVorwandCouplings(&wallA, nullptr, 0));
    auto ka = collected(wallA);
    ASSERT_EQ(ka->frontAbutments.size(), 1u);
    EXPECT_NEAR(ka->frontAbutments[0].x0, 800, 1e-6);  // its depth lies towards -X
    EXPECT_NEAR(ka->frontAbutments[0].x1, 1000, 1e-6);
    EXPECT_NEAR(ka->frontAbutments[0].zTop, 1000, 1e-6);

    std::unique_ptr<CInstwand> third(openInstwand(c.entityId, 1));
    CVorwand& wallC = *asVorwand(third);
    ASSERT_TRUE(detectVorwandCouplings(&wallC, nullptr, 0));
    auto kc = collected(wallC);
    EXPECT_NE(kc->startBlocked, nullptr);
    EXPECT_EQ(kc->startNeighbour, nullptr);
}

// A module the planner left out is asked about again when another module's move makes the
// driver collect anew; one the loop guard left out (sent back to a place it held) stays out.
TEST_F(VwCollectTest, LeftOutByThePlannerIsAskedAgainLeftOutByTheGuardStaysOut)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    // Starting 50 before the wall's start, and one standing 55 too low.
    const AcDbObjectId outside = moduleBlock(drawn.entityId, {200, -200, 200}, L"KORL_KWIX", L"WC-100");
    const AcDbObjectId low = moduleBlock(drawn.entityId, {2000, -200, 50}, L"KORL_KWIX", L"WC-100");
    CVorwand wall;
    wall.entityId = drawn.entityId;
    ASSERT_EQ(wall.load(0), 1);
    auto k = collected(wall);
    ASSERT_EQ(k->frontModules.size(), 2u);
    auto askedAbout = [](const wchar_t* part) {
        int n = 0;
        for (const nvkMessageBoxes::Record& r : nvkMessageBoxes::records())
            n += r.text.find(part) != std::wstring::npos ? 1 : 0;
        return n;
    };
    nvkMessageBoxes::clearRecords();
    nvkMessageBoxes::pushAnswer(IDNO);  // leave the first out
    nvkMessageBoxes::pushAnswer(0);     // raise the low one with its ceramics
    EXPECT_FALSE(k->check());
    k->collect(false);
    EXPECT_EQ(k->frontModules.size(), 2u) << "the module left out is collected again";
    nvkMessageBoxes::pushAnswer(IDNO);
    EXPECT_TRUE(k->check());
    EXPECT_EQ(askedAbout(L"links liegt"), 2) << "asked again after the other module moved";
    EXPECT_EQ(k->frontModules.size(), 1u);
    EXPECT_EQ(k->frontModules[0].id, low);
    (void)outside;

    // A wall too short for its module: moved in at the start, out at the end, and sent back to
    // where it stood, the guard leaves it out; the next collect does not bring it back.
    CVorwand shortDrawn;
    shape(shortDrawn, AcGePoint3d(0, 5000, 0), AcGePoint3d(560, 5000, 0), 200, 2000, 0);
    for (int& flag : shortDrawn.roomHigh) flag = 0;
    ASSERT_EQ(drawPreWall(shortDrawn), 1);
    moduleBlock(shortDrawn.entityId, {280, 4800, 200}, L"KORL_KWIX", L"WC-100");
    CVorwand shortWall;
    shortWall.entityId = shortDrawn.entityId;
    ASSERT_EQ(shortWall.load(0), 1);
    auto s = collected(shortWall);
    ASSERT_EQ(s->frontModules.size(), 1u);
    bool accepted = false;
    for (int round = 0; round < 5 && !accepted; ++round) {
        nvkMessageBoxes::pushAnswer(IDYES);
        accepted = s->check();
        s->collect(false);
    }
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(s->frontModules.empty()) << "left out by the guard, it stays out";
}

// The record spans the module's body on both faces: a module turned to face the back has its left
// extent towards the wall's end; one mirrored on the front likewise.
TEST_F(VwCollectTest, TheRecordSpansTheModulesBodyOnBothFaces)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    struct Case {
        const char* what;
        AcGePoint3d at;
        double rotation, xScale;
        bool front;
        double x0, x1;
    };
    const Case cases[] = {
        {"front, as placed", {1000, -200, 100}, 0.0, 1.0, true, 900, 1300},
        {"back, turned to face the back", {2000, 0, 100}, M_PI, 1.0, false, 1700, 2100},
        {"back, not turned", {2000, 0, 100}, 0.0, 1.0, false, 1900, 2300},
        {"front, mirrored", {1000, -200, 100}, 0.0, -1.0, true, 700, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AcDbObjectId id = moduleBlock(drawn.entityId, c.at, L"KORL_KWIX", L"ASYM");
        {
            AcDbObjectPointer<AcDbBlockReference> ref(id, AcDb::kForWrite);
            ASSERT_EQ(ref.openStatus(), Acad::eOk);
            ref->setRotation(c.rotation);
            ref->setScaleFactors(AcGeScale3d(c.xScale, 1.0, 1.0));
        }
        CVorwand wall;
        wall.entityId = drawn.entityId;
        ASSERT_EQ(wall.load(0), 1);
        auto k = collected(wall);
        const VwBlockerList& face = c.front ? k->frontModules : k->backModules;
        ASSERT_EQ(face.size(), 1u);
        EXPECT_NEAR(face[0].x0, c.x0, 1e-6);
        EXPECT_NEAR(face[0].x1, c.x1, 1e-6);
        AcDbObjectPointer<AcDbBlockReference> erased(id, AcDb::kForWrite);
        ASSERT_EQ(erased.openStatus(), Acad::eOk);
        erased->erase();
    }
}

// Catalogue extents that are no number or beyond any wall, and a block linked to the wall but
// standing far off it, make no module: no profile or weight of no number, no endless frame.
TEST_F(VwCollectTest, UnboundedExtentsOrAFarBlockAreNoModule)
{
    CVorwand drawn;
    plain(drawn, 3000, 200, 2000);
    ASSERT_EQ(drawPreWall(drawn), 1);
    struct Case {
        const char* what;
        const wchar_t* article;
        AcGePoint3d at;
    };
    const Case cases[] = {
        {"left extent NaN", L"NAN", {1000, -200, 100}},
        {"right extent 1e12", L"WIDE", {1000, -200, 100}},
        {"upper extent infinite", L"TALL", {1000, -200, 100}},
        {"block at X = 1e9", L"WC-100", {1e9, -200, 100}},
        {"block 1e9 below", L"WC-100", {1000, -200, -1e9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AcDbObjectId id = moduleBlock(drawn.entityId, c.at, L"KORL_KWIX", c.article);
        CVorwand wall;
        wall.entityId = drawn.entityId;
        ASSERT_EQ(wall.load(0), 1);
        auto k = collected(wall);
        // Stopped here otherwise: such a module's frame runs out of memory.
        ASSERT_TRUE(k->frontModules.empty());
        ASSERT_TRUE(k->backModules.empty());
        ASSERT_TRUE(k->construct());
        EXPECT_TRUE(std::isfinite(k->getWeight()));
        AcDbObjectPointer<AcDbBlockReference> erased(id, AcDb::kForWrite);
        ASSERT_EQ(erased.openStatus(), Acad::eOk);
        erased->erase();
    }
}

// A module whose catalogue weight is no number or below zero adds nothing to the wall's weight
// (which the pre-assembly limit is checked against), as on a corner unit.
TEST_F(VwCollectTest, AModuleWeightOfNoNumberOrBelowZeroAddsNothing)
{
    for (const wchar_t* article : {L"W-NAN", L"W-NEG"}) {
        SCOPED_TRACE(std::string(article, article + std::wcslen(article)));
        freshDrawing();
        CVorwand drawn;
        plain(drawn, 3000, 200, 2000);
        ASSERT_EQ(drawPreWall(drawn), 1);
        moduleBlock(drawn.entityId, {1000, -200, 200}, L"KORL_KWIX", article);
        CVorwand wall;
        wall.entityId = drawn.entityId;
        ASSERT_EQ(wall.load(0), 1);
        auto k = collected(wall);
        ASSERT_EQ(k->frontModules.size(), 1u);
        ASSERT_TRUE(k->construct());
        const double withModule = k->getWeight();
        k->frontModules.clear();
        EXPECT_DOUBLE_EQ(withModule, k->getWeight());
    }
}

namespace {

// A frame block's name without the number that makes a parallel connector's block its own.
std::wstring partName(const std::wstring& block)
{
    std::wstring name = block;
    if (name.rfind(L"Parallelverbinder", 0) == 0)
        while (!name.empty() && std::iswdigit(name.back())) name.pop_back();
    return name;
}

// The block as its name and its axis from the insertion point one unit along its X, the two
// ends in either order (a profile laid from its other end is the same profile). A parallel
// connector is built in place as its own block: its halves and screw stand for it.
void addPartAxes(AcDbObjectId id, const AcGeMatrix3d& outer, const std::wstring& prefix, std::vector<std::wstring>& parts)
{
    auto text = [](const AcGePoint3d& p) { return sformat(L"%.1f %.1f %.1f", p.x + 0.0, p.y + 0.0, p.z + 0.0); };
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return;
    const AcGeMatrix3d placed = outer * reference->blockTransform();
    const std::wstring name = prefix + partName(getBlockname(id));
    if (name != getBlockname(id) && prefix.empty()) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(reference->blockTableRecord(), AcDb::kForRead);
        if (block.openStatus() == Acad::eOk) {
            const std::vector<AcDbObjectId> inside = block->entityIds();
            for (const AcDbObjectId& nested : inside) addPartAxes(nested, placed, name + L"/", parts);
            return;
        }
    }
    AcGePoint3d start = AcGePoint3d::kOrigin, end(1, 0, 0);
    std::wstring a = text(start.transformBy(placed));
    std::wstring b = text(end.transformBy(placed));
    if (b < a) std::swap(a, b);
    parts.push_back(name + L" | " + a + L" | " + b);
}

// Each frame block of the wall (the modules left out) taken back through `back`, sorted.
std::vector<std::wstring> frameTakenBack(AcDbObjectId wall, const std::vector<AcDbObjectId>& modules,
                                         const AcGeMatrix3d& back)
{
    std::vector<std::wstring> parts;
    for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(wall)))
        if (std::find(modules.begin(), modules.end(), id) == modules.end()) addPartAxes(id, back, L"", parts);
    std::sort(parts.begin(), parts.end());
    return parts;
}

// What the lists read of the frame: each block by name with the length it is scaled to (a rail's
// cut length, whichever hand it is inserted with).
std::vector<std::wstring> listedParts(AcDbObjectId wall, const std::vector<AcDbObjectId>& modules)
{
    std::vector<std::wstring> parts;
    for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(wall))) {
        if (std::find(modules.begin(), modules.end(), id) != modules.end()) continue;
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) continue;
        parts.push_back(partName(getBlockname(id)) + sformat(L" %.1f", std::fabs(reference->scaleFactors().sx)));
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

void transformEntity(AcDbObjectId id, const AcGeMatrix3d& by)
{
    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
    ASSERT_EQ(entity.openStatus(), Acad::eOk);
    ASSERT_EQ(entity->transformBy(by), Acad::eOk);
}

}  // namespace

// A framed pre-wall with a window and modules on both faces, moved, turned and mirrored with its
// frame and modules as the host's commands do, then framed again: the frame is the placed frame
// moved, turned or mirrored, and the lists read the same parts and lengths.
TEST_F(VwCollectTest, AFrameBuiltAgainAfterAMoveTurnOrMirrorIsThePlacedFrameMoved)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const AcGeMatrix3d mirrorX = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(5000, 0, 0), AcGeVector3d(1, 0, 0)));
    // A wall turned off the upright or upside down is no wall a frame is built for: it is refused and keeps the
    // frame it had, turned along with it.
    const struct {
        const char* name;
        AcGeMatrix3d by;
        bool refused = false;
    } cases[] = {
        {"moved", AcGeMatrix3d::translation(AcGeVector3d(1234.5, -987.25, 0))},
        {"turned 30 degrees about z", AcGeMatrix3d::rotation(30 * deg, AcGeVector3d::kZAxis, AcGePoint3d(500, 700, 0))},
        {"turned 200 degrees about z", AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis, AcGePoint3d(-300, 0, 0))},
        {"turned about a slanted axis",
         AcGeMatrix3d::rotation(20 * deg, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(100, 200, 0)), true},
        {"turned 90 degrees about its own length", AcGeMatrix3d::rotation(90 * deg, AcGeVector3d::kXAxis), true},
        {"mirrored about a plane along y", mirrorX},
        {"mirrored about a slanted upright plane",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(1000, 1000, 0), AcGeVector3d(1, 2, 0).normal()))},
        {"mirrored upside down", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 3000), AcGeVector3d::kZAxis)), true},
        {"mirrored, then turned 75 degrees about z",
         AcGeMatrix3d::rotation(75 * deg, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0)) * mirrorX},
    };
    // The frame's part blocks come from the system's own data; the special assemblies then from
    // the catalogue's folder.
    NvkAppDbx::setDataRoot(m_oldRoot);
    resetMontageBesonderheiten();
    for (int preAssembly : {0, 1}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (preAssembly ? ", pre-assembled" : ""));
            freshDrawing();
            CVorwand drawn;
            plain(drawn, 3000, 200, 2000);
            ASSERT_EQ(drawPreWall(drawn), 1);
            CVorwand wall;
            wall.entityId = drawn.entityId;
            ASSERT_EQ(wall.load(0), 1);
            ASSERT_EQ(wall.addOpening(2000, 900, 500, 700), 1);
            ASSERT_EQ(drawPreWall(wall), 1);
            const AcDbObjectId body = wall.entityId;
            GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", preAssembly, 4, body);
            const std::vector<AcDbObjectId> modules = {
                moduleBlock(body, {800, -200, 100}, L"KORL_KWIX", L"WC-100"),
                moduleBlock(body, {1400, 0, 100}, L"KORL_KWIX", L"ASYM")};
            answer({handleTextOf(body).c_str()});
            acedEditor->runCommand(L"BP_Construct");
            const std::vector<std::wstring> placed = frameTakenBack(body, modules, AcGeMatrix3d());
            const std::vector<std::wstring> placedList = listedParts(body, modules);
            ASSERT_GT(placed.size(), 10u) << HostLog::instance().text();

            for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) transformEntity(id, c.by);
            transformEntity(body, c.by);
            HostLog::instance().clear();
            answer({handleTextOf(body).c_str()});
            acedEditor->runCommand(L"BP_Construct");
            EXPECT_EQ(HostLog::instance().errors().size(), c.refused ? 1u : 0u) << HostLog::instance().text();
            EXPECT_EQ(logged(L"Die Wand steht nicht aufrecht"), c.refused);
            EXPECT_EQ(listedParts(body, modules), placedList);
            const std::vector<std::wstring> again = frameTakenBack(body, modules, c.by.inverse());
            EXPECT_EQ(again, placed);
            if (again != placed) {
                std::vector<std::wstring> onlyPlaced, onlyAgain;
                std::set_difference(placed.begin(), placed.end(), again.begin(), again.end(),
                                    std::back_inserter(onlyPlaced));
                std::set_difference(again.begin(), again.end(), placed.begin(), placed.end(),
                                    std::back_inserter(onlyAgain));
                for (const auto& s : onlyPlaced) ADD_FAILURE() << "placed only: " << toUtf8(s);
                for (const auto& s : onlyAgain) ADD_FAILURE() << "again only: " << toUtf8(s);
            }
        }
    }
}

// Site coordinates of drawings in millimetres reach billions: there a point is known only to
// about a ten-millionth of a millimetre. A pre-wall with two modules side by side on its front,
// touching or 40 apart, drawn far out and turned, gets the frame it gets at the origin: its square
// ends are no skewed ends, and the 40 mm between the modules are 40 mm.
TEST_F(VwCollectTest, TwoModulesSideBySideInSiteCoordinatesGetTheFrameTheyGetAtTheOrigin)
{
    const double turned = 37.0 * 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        AcGePoint3d at;
        double angle;
    } cases[] = {
        {"at the origin", {0, 0, 0}, 0.0},
        {"at the origin, turned 37 degrees", {0, 0, 0}, turned},
        {"5e8 along x, turned 37 degrees", {5e8, 0, 0}, turned},
        {"1e9 along x, turned 37 degrees", {1e9, 0, 0}, turned},
        {"1e9 + 0.3 along x and 0.7 along y, turned 37 degrees", {1e9 + 0.3, 0.7, 0}, turned},
        {"5e9 along y, turned 37 degrees", {0, 5e9, 0}, turned},
    };
    NvkAppDbx::setDataRoot(m_oldRoot);
    resetMontageBesonderheiten();
    for (double gap : {0.0, 40.0}) {
        std::vector<std::wstring> originList, originAxes;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", modules " + std::to_string(static_cast<int>(gap)) + " apart");
            freshDrawing();
            const AcGeVector3d along(std::cos(c.angle), std::sin(c.angle), 0), across(along.y, -along.x, 0);
            CVorwand drawn;
            shape(drawn, c.at, c.at + along * 3000, 200, 2000, 0);
            for (int& flag : drawn.roomHigh) flag = 0;
            ASSERT_EQ(drawPreWall(drawn), 1);
            const AcDbObjectId body = drawn.entityId;
            auto onFront = [&](double x) { return c.at + along * x + across * 200 + AcGeVector3d(0, 0, 105); };
            const std::vector<AcDbObjectId> modules = {moduleBlock(body, onFront(800), L"KORL_KWIX", L"WC-100"),
                                                       moduleBlock(body, onFront(1300 + gap), L"KORL_KWIX", L"WC-100")};
            answer({handleTextOf(body).c_str()});
            acedEditor->runCommand(L"BP_Construct");
            const std::vector<std::wstring> list = listedParts(body, modules);
            ASSERT_GT(list.size(), 10u) << HostLog::instance().text();
            const AcGeMatrix3d back =
                (AcGeMatrix3d::translation(c.at.asVector()) * AcGeMatrix3d::rotation(c.angle, AcGeVector3d::kZAxis)).inverse();
            const std::vector<std::wstring> axes = frameTakenBack(body, modules, back);
            if (originList.empty()) originList = list, originAxes = axes;
            EXPECT_EQ(list, originList);
            std::vector<std::wstring> onlyOrigin, onlyHere;
            std::set_difference(originAxes.begin(), originAxes.end(), axes.begin(), axes.end(), std::back_inserter(onlyOrigin));
            std::set_difference(axes.begin(), axes.end(), originAxes.begin(), originAxes.end(), std::back_inserter(onlyHere));
            for (const auto& s : onlyOrigin) ADD_FAILURE() << "at the origin only: " << toUtf8(s);
            for (const auto& s : onlyHere) ADD_FAILURE() << "here only: " << toUtf8(s);
        }
    }
}

// The walls coupled to a wall (the neighbour in a mitred corner, a wall standing against its face
// in the middle or at its end) are read in its own frame too: drawn far out in site coordinates
// and turned, each wall of the pair gets the frame and the lists it gets at the origin. Far out a
// square end carried 1e-9 rad, which moved the abutment off its place and lost its holders, and a
// wall drawn into a corner found the first wall's end edge turned by a hair and gave neither wall
// its mitre.
TEST_F(VwCollectTest, CoupledWallsInSiteCoordinatesGetTheFramesTheyGetAtTheOrigin)
{
    const double turned = 37.0 * 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        AcGePoint3d at;
        double angle;
    } cases[] = {
        {"at the origin", {0, 0, 0}, 0.0},
        {"5e8 along x, turned 37 degrees", {5e8, 0, 0}, turned},
        {"1e9 along x, turned 37 degrees", {1e9, 0, 0}, turned},
        {"5e9 along x and -3e9 along y, turned 37 degrees", {5e9, -3e9, 0}, turned},
    };
    enum class Pair {
        kMitredCorner,
        kMitredCornerDrawnTheOtherWay,
        kAgainstTheFace,
        kAgainstTheFacesEnd,
        kAgainstTheFacesEndInARoomCorner
    };
    const char* const pairNames[] = {"mitred corner", "mitred corner, the second wall drawn first",
                                     "against the middle of the face", "against the face at its end",
                                     "against the face at its end in a room corner"};
    NvkAppDbx::setDataRoot(m_oldRoot);
    resetMontageBesonderheiten();
    for (Pair pair : {Pair::kMitredCorner, Pair::kMitredCornerDrawnTheOtherWay, Pair::kAgainstTheFace,
                      Pair::kAgainstTheFacesEnd, Pair::kAgainstTheFacesEndInARoomCorner}) {
        std::vector<std::vector<std::wstring>> originLists, originAxes;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + pairNames[static_cast<int>(pair)]);
            freshDrawing();
            const AcGeMatrix3d placed =
                AcGeMatrix3d::translation(c.at.asVector()) * AcGeMatrix3d::rotation(c.angle, AcGeVector3d::kZAxis);
            auto pt = [&](double x, double y) { return AcGePoint3d(x, y, 0).transformBy(placed); };
            std::vector<AcDbObjectId> walls;
            if (pair == Pair::kMitredCorner || pair == Pair::kMitredCornerDrawnTheOtherWay) {
                line(pt(0, 0), pt(4000, 0));
                line(pt(-240, -240), pt(4000, -240));
                line(pt(0, 0), pt(0, 3000));
                line(pt(-240, -240), pt(-240, 3000));
                CVorwand first, second;
                shape(first, pt(2000, 0), pt(0, 0), 200, 2000);
                shape(second, pt(0, 0), pt(0, 2000), 200, 2000);
                // The wall drawn last is joined: it meets the other's end edge lying on its own
                // base line, at its start or at its end.
                CVorwand& earlier = pair == Pair::kMitredCorner ? first : second;
                CVorwand& later = pair == Pair::kMitredCorner ? second : first;
                ASSERT_EQ(drawPreWall(earlier), 1);
                ASSERT_EQ(joinPreWall(later), 1);
                ASSERT_EQ(drawPreWall(later), 1);
                // Joined, the first wall is drawn again with its mitred end: each is found where it stands.
                for (const AcGePoint3d& inside : {pt(1000, 100), pt(100, 1000)}) {
                    CVorwand found;
                    ASSERT_EQ(selectVorwandAt(found, inside, 1), 1);
                    walls.push_back(found.entityId);
                }
            } else if (pair == Pair::kAgainstTheFacesEndInARoomCorner) {
                // The face wall's end and the lower wall's back stand against the room's walls.
                line(pt(-1000, 0), pt(3569, 0));
                line(pt(3569, 0), pt(3569, -4000));
                CVorwand face, against;
                shape(face, pt(0, 0), pt(3569, 0), 150, 2249);
                shape(against, pt(3569, -150), pt(3569, -2330), 200, 1640);
                ASSERT_EQ(drawPreWall(face), 1);
                ASSERT_EQ(drawPreWall(against), 1);
                walls = {face.entityId, against.entityId};
            } else {
                line(pt(-1000, 0), pt(5000, 0));
                const double x = pair == Pair::kAgainstTheFace ? 1000 : 2000;
                CVorwand face, against;
                shape(face, pt(0, 0), pt(2000, 0), 200, 2000);
                shape(against, pt(x, -200), pt(x, -1200), 200, 1000);
                ASSERT_EQ(drawPreWall(face), 1);
                ASSERT_EQ(drawPreWall(against), 1);
                walls = {face.entityId, against.entityId};
            }
            for (const AcDbObjectId& body : walls) {
                answer({handleTextOf(body).c_str()});
                acedEditor->runCommand(L"BP_Construct");
            }
            for (size_t i = 0; i < walls.size(); ++i) {
                SCOPED_TRACE("wall " + std::to_string(i + 1));
                const std::vector<std::wstring> list = listedParts(walls[i], {});
                ASSERT_GT(list.size(), 10u) << HostLog::instance().text();
                // Taken back from 1e9 a point on a face plane may come out a hair below zero: that
                // sign is the test's own noise, not the frame's.
                std::vector<std::wstring> axes = frameTakenBack(walls[i], {}, placed.inverse());
                for (std::wstring& s : axes) {
                    for (size_t at = s.find(L"-0.0"); at != std::wstring::npos; at = s.find(L"-0.0", at))
                        if (s[at - 1] == L' ' && (at + 4 == s.size() || s[at + 4] == L' ')) s.erase(at, 1);
                        else ++at;
                    // The two ends in either order, as the part reads them.
                    const size_t first = s.find(L" | "), second = s.find(L" | ", first + 3);
                    std::wstring a = s.substr(first + 3, second - first - 3), b = s.substr(second + 3);
                    if (b < a) s = s.substr(0, first) + L" | " + b + L" | " + a;
                }
                std::sort(axes.begin(), axes.end());
                if (originLists.size() <= i) originLists.push_back(list), originAxes.push_back(axes);
                EXPECT_EQ(list, originLists[i]);
                std::vector<std::wstring> onlyOrigin, onlyHere;
                std::set_difference(originAxes[i].begin(), originAxes[i].end(), axes.begin(), axes.end(),
                                    std::back_inserter(onlyOrigin));
                std::set_difference(axes.begin(), axes.end(), originAxes[i].begin(), originAxes[i].end(),
                                    std::back_inserter(onlyHere));
                for (const auto& s : onlyOrigin) ADD_FAILURE() << "at the origin only: " << toUtf8(s);
                for (const auto& s : onlyHere) ADD_FAILURE() << "here only: " << toUtf8(s);
            }
        }
    }
}
