// The corner-unit construction: side end offsets, long free sides, vertical spacing, stiffening
// heights and the frame of typical units.
#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "CEcke.h"
#include "CornerDrawing.h"
#include "CEwKonstruktion.h"
#include "command_selection_support.h"
#include "AcDbBlockReference.h"
#include "AcDbGroup.h"
#include "AcDbPolyFaceMesh.h"
#include "HostLog.h"
#include "tNetGeometry.h"
#include "WallLinkIndex.h"
#include "AcDbObjectPointer.h"
#include "CIwKonsConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "RESBUFCLASS.h"
#include "prewall_test_support.h"
#include "sformat.h"
#include "AcApDocManager.h"
#include "AcDbIdMapping.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcGePlane.h"
#include "Archkit.h"
#include "BlockRefEinfuegen.h"
#include "CBeplankungsliste.h"
#include "CLeaf.h"
#include "CNode.h"
#include "CSaegeliste.h"
#include "ProfileNumbering.h"
#include "TextCodec.h"
#include "WashplanCopyReactor.h"
#include "tFlaechenStueck.h"
// After the command stack, whose flag names the window library also defines.
#include "nvkCatalogManager.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

class CornerConstruction : public PreWallTest {
protected:
    // A collected construction of a corner unit of form 1 at the origin (right angle at corner 2),
    // sides free unless joined.
    std::unique_ptr<CEwKonstruktion> collected(double side = 1000, double height = 1150, int joinA = 0, int joinB = 0,
                                               int joinC = 0, const AcGePoint3d& at = {0, 0, 0})
    {
        const AcDbObjectId body = corner(at, side, side, -4, height);
        m_unit.reset(static_cast<CEcke*>(openInstwand(body, 1)));
        EXPECT_NE(m_unit, nullptr);
        m_unit->joinA = joinA;
        m_unit->joinB = joinB;
        m_unit->joinC = joinC;
        auto construction = std::make_unique<CEwKonstruktion>(m_unit.get());
        construction->planner = &m_boxes;
        construction->collect(false);
        return construction;
    }
    // A right-angled unit of form 1 drawn at `origin`, its right leg along `along`, both legs `leg`
    // long, read back out of the drawing as m_unit.
    void drawRightAngledUnit(const AcGePoint3d& origin, const AcGeVector3d& along, double leg, double height)
    {
        CEcke drawn;
        drawn.formCode = 5;
        drawn.origin = origin;
        drawn.dirB = along;
        drawn.sideA = drawn.sideB = leg;
        drawn.sideC = std::sqrt(2.0) * leg;
        drawn.height = height;
        drawn.assignNextNumber();
        drawn.computeGeometry(true);
        ASSERT_EQ(drawCornerUnit(drawn), 1);
        m_unit.reset(static_cast<CEcke*>(openInstwand(drawn.entityId, 1)));
        ASSERT_NE(m_unit, nullptr);
    }
    // Positions along the side of the verticals' reference points, from the side's start.
    static std::vector<double> positions(const CEwKonstruktion& c, int side, const std::vector<CIwKonsProfil*>& list)
    {
        std::vector<double> result;
        const AcGePoint3d S = c.sideStartBase(side);
        for (const CIwKonsProfil* v : list) {
            AcGePoint3d p = v->getStartPointOffset20();
            result.push_back((p - S).dotProduct(c.sideAxes[side].direction));
        }
        return result;
    }
    std::unique_ptr<CEcke> m_unit;
    // The planner of the constructions: boxes answered from the queue.
    FramePlannerBoxes m_boxes;
};

// A body whose stored mesh was edited or damaged far beyond any wall (its top at 1e300) gets no
// frame: the planner is told, and nothing is laid. A unit of ordinary size is framed.
TEST_F(CornerConstruction, ABodyBeyondAnyWallGetsNoFrame)
{
    const struct {
        const char* name;
        bool corner;
        double top;
        bool framed;
    } cases[] = {
        {"corner unit", true, 1150, true},
        {"corner unit 1e300 high", true, 1e300, false},
        {"pre-wall 1e300 high", false, 1e300, false},
        {"corner unit 200 m high", true, 200000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectId body = c.corner ? corner({0, 0, 0}, 1000, 1000, -4, 1150) : preWall({0, 0, 0}, {2000, 0, 0});
        tNetGeometry geometry;
        ASSERT_TRUE(getPNet(body, geometry));
        for (std::size_t k = 1; k < geometry.vertices.size(); ++k)
            if (geometry.vertices[k].z > 1.0) geometry.vertices[k].z = c.top;
        {
            AcDbObjectPointer<AcDbPolyFaceMesh> mesh(body, AcDb::kForWrite);
            ASSERT_EQ(mesh.openStatus(), Acad::eOk);
            ASSERT_TRUE(fillPNet(mesh.object(), geometry));
        }
        HostLog::instance().clear();
        updateKonstruktionForId(body, &m_boxes);
        int blocks = 0;
        for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body)))
            if (isBlockReferenceNamed(id, L"Profil*,_Profil*")) ++blocks;
        EXPECT_EQ(blocks > 0, c.framed);
        EXPECT_EQ(logged(L"jede Rahmenkonstruktion; sie wird nicht erstellt"), !c.framed) << HostLog::instance().text();
    }
}

// A body edited or damaged so that its corners span no triangle gets no frame: the planner is
// told, and no rail at no place is laid (the side end offsets would divide by the sine of 0).
TEST_F(CornerConstruction, ABodyWhoseCornersSpanNoTriangleGetsNoFrame)
{
    const struct {
        const char* name;
        int moved;  // base vertex moved (its top alike): 1 is corner 2, 2 corner 0
        double share;  // to this share of the way between the other two corners
        bool framed;
    } cases[] = {
        {"corner 2 on the front's middle", 1, 0.5, false},
        {"corner 2 on corner 1", 1, 1.0, false},
        {"as drawn", 0, 0.0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId body = corner({0, 0, 0}, 1000, 1000, -4, 1150);
        if (k.moved) {
            tNetGeometry geometry;
            ASSERT_TRUE(getPNet(body, geometry));
            for (int v : {k.moved, k.moved + 3}) {
                const int first = v <= 3 ? 1 : 4;
                const AcGePoint3d a = geometry.vertices[first + (v - first + 1) % 3];
                const AcGePoint3d b = geometry.vertices[first + (v - first + 2) % 3];
                geometry.vertices[v] = a + (b - a) * k.share;
            }
            AcDbObjectPointer<AcDbPolyFaceMesh> mesh(body, AcDb::kForWrite);
            ASSERT_EQ(mesh.openStatus(), Acad::eOk);
            ASSERT_TRUE(fillPNet(mesh.object(), geometry));
        }
        HostLog::instance().clear();
        nvkMessageBoxes::clearRecords();
        AcDbObjectId id = body;
        updateKonstruktionForId(id, &m_boxes);
        int blocks = 0;
        for (const AcDbObjectId& part : linkedEntitiesOf(handleTextOf(body)))
            if (isBlockReferenceNamed(part, L"Profil*,_Profil*")) ++blocks;
        EXPECT_EQ(blocks > 0, k.framed);
        EXPECT_FALSE(logged(L"unzulässiger Länge")) << HostLog::instance().text();
        bool told = false;
        for (const auto& r : nvkMessageBoxes::records()) told = told || r.text.find(L"kein gültiges Dreieck") != std::wstring::npos;
        EXPECT_EQ(told, !k.framed);
        // Built for a list or the weight: no parts, and a weight that is a number.
        CIwKonstruktion* forList = createKonstruktionForId(id, nullptr);
        ASSERT_NE(forList, nullptr);
        EXPECT_TRUE(std::isfinite(forList->getWeight()));
        EXPECT_EQ(forList->getWeight() > 0.0, k.framed);
        CInstwand* wall = forList->wall;
        delete forList;
        delete wall;
    }
}

// A body whose top was moved under its base (turned upside down, or edited) or lower than any
// unit may be gets no frame, whose verticals would run downwards under the floor: the planner is
// told the least height, and a list or the weight counts no parts.
TEST_F(CornerConstruction, ABodyLowerThanAnyUnitGetsNoFrame)
{
    const struct {
        const char* name;
        double top;
        bool framed;
    } cases[] = {{"top under the base", -500, false}, {"100 high", 100, false}, {"200 high", 200, true},
                 {"as drawn", 1150, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId body = corner({0, 0, 0}, 1000, 1000, -4, 1150);
        {
            tNetGeometry geometry;
            ASSERT_TRUE(getPNet(body, geometry));
            for (int v : {4, 5, 6}) geometry.vertices[static_cast<std::size_t>(v)].z = k.top;
            AcDbObjectPointer<AcDbPolyFaceMesh> mesh(body, AcDb::kForWrite);
            ASSERT_EQ(mesh.openStatus(), Acad::eOk);
            ASSERT_TRUE(fillPNet(mesh.object(), geometry));
        }
        nvkMessageBoxes::clearRecords();
        AcDbObjectId id = body;
        updateKonstruktionForId(id, &m_boxes);
        int blocks = 0;
        for (const AcDbObjectId& part : linkedEntitiesOf(handleTextOf(body)))
            if (isBlockReferenceNamed(part, L"Profil*,_Profil*")) ++blocks;
        EXPECT_EQ(blocks > 0, k.framed);
        bool told = false;
        for (const auto& r : nvkMessageBoxes::records())
            told = told || r.text.find(L"mindestens 200 mm") != std::wstring::npos;
        EXPECT_EQ(told, !k.framed);
        CIwKonstruktion* forList = createKonstruktionForId(id, nullptr);
        ASSERT_NE(forList, nullptr);
        EXPECT_EQ(forList->getWeight() > 0.0, k.framed);
        CInstwand* wall = forList->wall;
        delete forList;
        delete wall;
    }
}

TEST_F(CornerConstruction, SideEndOffsetsByCornerAngle)
{
    auto c = collected();
    struct Case {
        const char* name;
        double degrees;
        double expected;  // side 0 at corner 2, sides 0 and 1 free, cladding 20
    } cases[] = {
        {"right angle: b", 90, 20},
        {"90.5 degrees still by the right-angle rule", 90.5,
         20 / std::sin(90.5 * kPi / 180) + 60 / std::tan(90.5 * kPi / 180)},
        {"120 degrees: a / tan 60", 120, 60 / std::tan(kPi / 3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->cornerAngles[2] = k.degrees * kPi / 180;
        EXPECT_NEAR(c->getSideEndOffset(0, 0), k.expected, 1e-9);
    }
    EXPECT_TRUE(c->isSideFree(3));
}

TEST_F(CornerConstruction, GapsGetVerticalsAtMostFiveHundredApart)
{
    auto c = collected(2500, 1150);
    struct Case {
        const char* name;
        double from, to;
        std::vector<double> at;
    } cases[] = {
        {"800", 100, 900, {500}},
        {"1700", 100, 1800, {600, 1100, 1450}},
        {"exactly 1000", 100, 1100, {600}},
        {"500: none", 100, 600, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CIwKonsProfil*> list;
        c->fillVerticalGap(list, 2, k.from, k.to);
        const std::vector<double> got = positions(*c, 2, list);
        ASSERT_EQ(got.size(), k.at.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], k.at[i], 1e-6);
        for (CIwKonsProfil* v : list) delete v;
    }
    // A midpoint inside a module moves to 20 beyond its end.
    CIwBlocker module;
    module.x0 = 400;
    module.x1 = 600;
    c->sideModules[2].push_back(module);
    std::vector<CIwKonsProfil*> list;
    c->fillVerticalGap(list, 2, 100, 900);
    const std::vector<double> got = positions(*c, 2, list);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NEAR(got[0], 620, 1e-6);
    for (CIwKonsProfil* v : list) delete v;
}

// The middle vertical of a gap keeps out of a module and clear of the vertical it follows: the
// room before a module counts from the last 500 mm step, and a module leaving no room on either
// side gets no middle vertical.
TEST_F(CornerConstruction, GapMiddleKeepsOutOfAModuleAndClearOfTheLastStep)
{
    auto c = collected(2500, 1150);
    struct Case {
        const char* name;
        double from, to, x0, x1;
        std::vector<double> at;
    } cases[] = {
        {"module 5 mm after the step: no middle", 100, 1810, 1105, 1790, {600, 1100}},
        {"60 mm after the step: no middle", 100, 1810, 1160, 1790, {600, 1100}},
        {"61 mm after the step: before the module", 100, 1810, 1161, 1790, {600, 1100, 1141}},
        {"module over the step: no middle behind it", 100, 1810, 500, 1790, {600, 1100}},
        {"room after the module: beyond it", 100, 1810, 1105, 1600, {600, 1100, 1620}},
        {"no room on either side: none inside it", 100, 900, 150, 850, {}},
        {"room before the module in a short gap", 100, 900, 300, 850, {280}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CIwBlocker module;
        module.x0 = k.x0;
        module.x1 = k.x1;
        c->sideModules[2] = {module};
        std::vector<CIwKonsProfil*> list;
        c->fillVerticalGap(list, 2, k.from, k.to);
        const std::vector<double> got = positions(*c, 2, list);
        for (CIwKonsProfil* v : list) delete v;
        EXPECT_EQ(got.size(), k.at.size()) << (got.empty() ? 0.0 : got.back());
        for (std::size_t i = 0; i < std::min(got.size(), k.at.size()); ++i) EXPECT_NEAR(got[i], k.at[i], 1e-6);
    }
}

TEST(CornerStiffening, Heights)
{
    struct Case {
        double H;
        std::vector<double> heights;
    } cases[] = {{1200, {}},          {1300, {800}},         {2500, {1200}},           {3100, {1200}},
                 {3300, {1200, 2800}}, {3500, {1200, 3200}}, {5300, {1200, 3200, 4800}}};
    for (const Case& k : cases) EXPECT_EQ(CEwKonstruktion::stiffeningHeights(0, k.H), k.heights) << k.H;
}

TEST_F(CornerConstruction, LongFreeSideAndPlainCase)
{
    auto c = collected(1000, 1150, 0, 0, 1);
    EXPECT_TRUE(c->isPlainCase()) << "side 2 at a wall, right angle, equal sides of 1000 without modules";
    auto big = collected(1150, 1150, 0, 0, 1);
    EXPECT_FALSE(big->isPlainCase()) << "sides of 1150";
}

TEST_F(CornerConstruction, FrontFreeAtStoreyHeight)
{
    // Sides 0 and 1 at walls, side 2 free, as high as the storey (2750 - 0).
    auto c = collected(1000, 2750, 1, 1, 0);
    ASSERT_TRUE(m_unit->hasStoreyHeight());
    c->construct();
    EXPECT_EQ(c->floorRails[2].size(), 1u);
    EXPECT_TRUE(c->floorRails[0].empty());
    EXPECT_TRUE(c->floorRails[1].empty());
    EXPECT_EQ(c->topRails.size(), 1u);
    EXPECT_NE(c->cornerVerticals[2], nullptr);
    EXPECT_NE(c->cornerVerticals[5], nullptr);
    EXPECT_EQ(c->cornerVerticals[0], nullptr);
    EXPECT_TRUE(c->brackets.empty());
    // The side's verticals stand at most 500 apart, corner verticals included.
    std::vector<double> at = positions(*c, 2, c->sideVerticals[2]);
    at.insert(at.begin(), positions(*c, 2, {c->cornerVerticals[2]})[0] + 20);
    at.push_back(positions(*c, 2, {c->cornerVerticals[5]})[0] - 20);
    ASSERT_GE(at.size(), 3u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 500 + 1e-6);
    EXPECT_GT(c->getWeight(), 0.0);
}

// A unit the host mirrored keeps its body's vertex order, its corners now following each other
// the other way round. Its frame is the mirror image of the frame of the unit it was mirrored
// from: inside the body, rails at walls turned towards the inside, brackets turned outwards.
TEST_F(CornerConstruction, AMirroredUnitGetsTheMirrorImageOfItsFrame)
{
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-100, 0, 0), AcGeVector3d::kXAxis));
    auto build = [&](bool mirrored, int join, double height, std::unique_ptr<CEcke>& unit) {
        const AcDbObjectId body = corner({0, 0, 0}, 1000, 800, -4, height);
        if (mirrored) {
            AcDbObjectPointer<AcDbEntity> mesh(body, AcDb::kForWrite);
            EXPECT_EQ(mesh.openStatus(), Acad::eOk);
            mesh->transformBy(mirror);
        }
        unit.reset(static_cast<CEcke*>(openInstwand(body, 1)));
        EXPECT_NE(unit, nullptr);
        unit->joinA = unit->joinB = join;
        unit->preAssembly = 1;
        auto c = std::make_unique<CEwKonstruktion>(unit.get());
        c->collect(false);
        c->construct();
        return c;
    };
    // Every part in the order it is handed over: its place, its direction and its own Z axis.
    struct Part {
        AcGePoint3d at;
        AcGeVector3d along, z;
        double length = 0.0;
    };
    auto parts = [](const CEwKonstruktion& c) {
        std::vector<Part> list;
        auto geo = [&](const CIwKonsGeo& g, double length) { list.push_back({g.position, g.direction, g.getNormal(), length}); };
        auto profiles = [&](const std::vector<CIwKonsProfil*>& all) {
            for (const CIwKonsProfil* p : all) {
                geo(*p, p->length);
                for (const CIwKonsConnector* k : p->connectors)
                    if (k) geo(*k, k->angle);
            }
        };
        for (const auto& rails : c.floorRails) profiles(rails);
        profiles(c.topRails);
        for (const auto& verticals : c.sideVerticals) profiles(verticals);
        for (const CIwKonsProfil* v : c.cornerVerticals)
            if (v) profiles({const_cast<CIwKonsProfil*>(v)});
        profiles(c.depthProfiles);
        profiles(c.stiffeningProfiles);
        profiles(c.extraProfiles);
        for (const CIwKonsWinkel* w : c.brackets) geo(*w, 0.0);
        return list;
    };
    const struct {
        const char* name;
        int join;  // of sides 0 and 1
        double height;
    } cases[] = {{"legs at walls, under the storey", 1, 1150}, {"free legs, storey high", 0, 2750}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<CEcke> twinUnit, mirroredUnit;
        auto twin = build(false, k.join, k.height, twinUnit);
        auto mirrored = build(true, k.join, k.height, mirroredUnit);
        EXPECT_FALSE(twin->mirroredBody);
        EXPECT_TRUE(mirrored->mirroredBody);
        const std::vector<Part> expected = parts(*twin), got = parts(*mirrored);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_FALSE(twin->brackets.empty());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            AcGePoint3d at = expected[i].at;
            AcGeVector3d along = expected[i].along, z = expected[i].z;
            at.transformBy(mirror);
            along.transformBy(mirror);
            z.transformBy(mirror);
            EXPECT_LT(got[i].at.distanceTo(at), 1e-6);
            EXPECT_LT((got[i].along - along).length(), 1e-9);
            EXPECT_LT((got[i].z - z).length(), 1e-9);
            EXPECT_NEAR(got[i].length, expected[i].length, 1e-6);
        }
    }
}

TEST_F(CornerConstruction, SideOneFreeSideZeroAtWallGetsAVerticalAtCornerTwo)
{
    auto c = collected(1000, 1150, 1, 0, 1);
    c->construct();
    EXPECT_EQ(c->cornerVerticals[0], nullptr);
    ASSERT_NE(c->cornerVerticals[4], nullptr) << "side 1's rails end at a vertical of their own";
}

TEST_F(CornerConstruction, InteractiveConstructionInsertsTheFrameOnItsLayer)
{
    const AcDbObjectId body = corner({0, 0, 0}, 1000, 1000, -4, 1150);
    AcDbObjectId id = body;
    updateKonstruktionForId(id, &m_boxes);
    resbuf* filter = acutNewRb(0);
    acutRbSetString(filter, L"INSERT");
    const std::vector<AcDbObjectId> blocks = selectAllEntities(filter);
    acutRelRb(filter);
    ASSERT_FALSE(blocks.empty());
    std::unique_ptr<CInstwand> unit(openInstwand(body, 0));
    for (const AcDbObjectId& block : blocks) {
        EXPECT_EQ(linkHandleOf(block), handleTextOf(body));
        EXPECT_EQ(layerOfEntity(block), unit->composeLayerName(L"S", L"BEFEST", true));
    }
    // Built again: the previous frame goes first.
    updateKonstruktionForId(id, &m_boxes);
    resbuf* again = acutNewRb(0);
    acutRbSetString(again, L"INSERT");
    EXPECT_EQ(selectAllEntities(again).size(), blocks.size());
    acutRelRb(again);
}

// A form-2 corner unit whose stiffening the frame does not work out: built without a planner
// (for a list or the wall dimensions) it shows no box and keeps what it has to say; built for
// the planner it tells them, once.
TEST_F(CornerConstruction, FormTwoStiffeningNoticeGoesToThePlannerOnly)
{
    struct Case {
        int joinC;
        const wchar_t* words;
    };
    const Case cases[] = {{0, L"benötigt die Eckkonstruktion eine Aussteifung"},
                          {1, L"benötigt die Eckkonstruktion eine zusätzliche Aussteifung"}};
    for (const Case& c : cases) {
        for (const bool withPlanner : {false, true}) {
            auto k = collected(1500, 1150, 0, 0, c.joinC);
            m_unit->formCode = 6;
            ASSERT_FALSE(k->isPlainCase());
            if (!withPlanner) k->planner = nullptr;
            nvkMessageBoxes::clearRecords();
            k->construct();
            std::vector<std::wstring> said;
            for (const FrameMessage& notice : k->notices) said.push_back(notice.text);
            for (const auto& box : nvkMessageBoxes::records()) said.push_back(box.text);
            ASSERT_EQ(said.size(), 1u) << c.joinC << withPlanner;
            EXPECT_NE(said[0].find(c.words), std::wstring::npos) << c.joinC << withPlanner;
            EXPECT_EQ(nvkMessageBoxes::records().size(), withPlanner ? 1u : 0u) << c.joinC;
        }
    }
    // Through the entry point a list and the wall dimensions use, from the stored unit.
    CEcke unit;
    unit.formCode = 6;
    unit.origin = AcGePoint3d(5000, 0, 0);
    unit.dirB = AcGeVector3d::kXAxis;
    unit.sideA = unit.sideB = 1500;
    unit.sideC = std::sqrt(2.0) * 1500;
    unit.height = 1150;
    unit.assignNextNumber();
    unit.computeGeometry(true);
    ASSERT_EQ(drawCornerUnit(unit), 1);
    AcDbObjectId id = unit.entityId;
    nvkMessageBoxes::clearRecords();
    CIwKonstruktion* forList = createKonstruktionForId(id, nullptr);
    ASSERT_NE(forList, nullptr);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    EXPECT_EQ(forList->notices.size(), 1u);
    CInstwand* wall = forList->wall;
    delete forList;
    delete wall;
}

class CornerCheck : public CornerConstruction {
protected:
    // A module record of a block reference linked to the unit, placed at x along side 2.
    CIwBlocker module(CEwKonstruktion& c, double x0, double x1, double zBottom, double zTop, int flags = 0)
    {
        CIwBlocker m;
        const AcGePoint3d at = c.sideStartBase(2) + c.sideAxes[2].direction * x0;
        m.id = fitting(m_unit->entityId, at);
        m.x0 = x0;
        m.x1 = x1;
        m.zBottom = zBottom;
        m.zTop = zTop;
        m.flags = flags;
        return m;
    }
    static AcGePoint3d where(AcDbObjectId id)
    {
        AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForRead);
        return block.openStatus() == Acad::eOk ? block->position() : AcGePoint3d::kOrigin;
    }
};

TEST_F(CornerCheck, StartSideQuestions)
{
    auto c = collected(1000, 1150);  // a low unit
    const double u0 = c->getSideEndOffset(2, 0), u1 = c->sideLength(2) - c->getSideEndOffset(2, 1);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction;
    struct Case {
        const char* name;
        double x0;
        int flags;
        int answer;  // queued: IDYES / IDNO for questions, button index for numbered answers
        bool accepted;
        double moved;  // along D
    } cases[] = {
        {"45 outside, yes: moved back", u0 + 40 - 45, 0, IDYES, false, 45},
        {"45 outside, no: left out", u0 + 40 - 45, 0, IDNO, true, 0},
        {"50 into the corner profile's room, shared profile", u0 + 40 + 50, CIwBlocker::kHolderStart, 0, false, -50},
        {"50 into the corner profile's room, moved away", u0 + 40 + 50, CIwBlocker::kHolderStart, 1, false, 55},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CIwBlocker> list{module(*c, k.x0, k.x0 + 300, 300, 700, k.flags)};
        const AcGePoint3d before = where(list[0].id);
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::pushAnswer(k.answer);
        EXPECT_EQ(c->checkModule(S, D, u0, u1, 1150 - 105 - 20, list), k.accepted);
        const double moved = list.empty() ? 0.0 : (where(list[0].id) - before).dotProduct(D);
        EXPECT_NEAR(moved, k.moved, 1e-6);
    }
}

// The end side in a low unit and in one that is not, and the height round: what is asked, and
// where each answer puts the module.
TEST_F(CornerCheck, EndSideAndHeightQuestions)
{
    struct Case {
        const char* name;
        double height;        // of the unit
        double fromStart;     // x0 - u0; < 0 counts x1 from the usable end instead: x1 = u1 + fromStart
        double zBottom, zTop;
        int flags;
        int answer;
        const wchar_t* asked;  // part of the text shown
        bool accepted;
        double along, up;      // the block's move
    } cases[] = {
        {"low, end holder 50 short of the corner room, shared", 1150, -90, 300, 700, CIwBlocker::kHolderEnd, 0,
         L"rechts zu nah", false, 50, 0},
        {"low, end holder 50 short of the corner room, away", 1150, -90, 300, 700, CIwBlocker::kHolderEnd, 1,
         L"rechts zu nah", false, -55, 0},
        {"low, end 30 outside, yes", 1150, -10, 300, 700, 0, IDYES, L"30 mm rechts", false, -30, 0},
        {"high, start holder at 100 needs 145", 2000, 100, 300, 700, CIwBlocker::kHolderStart, IDYES,
         L"45 mm links", false, 45, 0},
        {"high, end holder 100 before the usable end", 2000, -100, 300, 700, CIwBlocker::kHolderEnd, IDYES,
         L"45 mm rechts", false, -45, 0},
        {"30 too high, lowered with its ceramics", 1150, 300, 150, 1030, 0, 0, L"30 mm zu niedrig.\nW", false, 0,
         -30},
        {"30 too high, no room below", 1150, 300, 120, 1030, 0, 0, L"auch nicht tief genug", true, 0, 0},
        {"45 too low, raised alone", 1150, 300, 60, 900, 0, 1, L"45 mm zu niedrig in", false, 0, 45},
        {"45 too low, no room above", 1150, 300, 60, 980, 0, 0, L"auch nicht hoch genug", true, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = collected(1500, k.height);
        const double u0 = c->getSideEndOffset(2, 0), u1 = c->sideLength(2) - c->getSideEndOffset(2, 1);
        const AcGePoint3d S = c->sideStartBase(2);
        const AcGeVector3d D = c->sideAxes[2].direction;
        const double x0 = k.fromStart >= 0 ? u0 + k.fromStart : u1 + k.fromStart - 300;
        std::vector<CIwBlocker> list{module(*c, x0, x0 + 300, k.zBottom, k.zTop, k.flags)};
        const AcGePoint3d before = where(list[0].id);
        nvkMessageBoxes::clearAnswers();
        nvkMessageBoxes::clearRecords();
        nvkMessageBoxes::pushAnswer(k.answer);
        EXPECT_EQ(c->checkModule(S, D, u0, u1, 1000, list), k.accepted);
        bool shown = false;
        for (const auto& r : nvkMessageBoxes::records()) shown = shown || r.text.find(k.asked) != std::wstring::npos;
        EXPECT_TRUE(shown);
        EXPECT_EQ(list.empty(), k.accepted);
        if (!list.empty()) {
            EXPECT_NEAR((where(list[0].id) - before).dotProduct(D), k.along, 1e-6);
            EXPECT_NEAR(where(list[0].id).z - before.z, k.up, 1e-6);
        }
    }
}

TEST_F(CornerCheck, LowerEdgeCountsFromTheUnitsBase)
{
    // A unit based at 3000: a module 150 over its base fits, one 100 over it is asked about.
    auto c = collected(1000, 1150, 0, 0, 0, {0, 0, 3000});
    const double u0 = c->getSideEndOffset(2, 0), u1 = c->sideLength(2) - c->getSideEndOffset(2, 1);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction;
    nvkMessageBoxes::clearRecords();
    std::vector<CIwBlocker> fits{module(*c, u0 + 100, u0 + 400, 3150, 3600)};
    EXPECT_TRUE(c->checkModule(S, D, u0, u1, 1150 - 105 - 20, fits));
    EXPECT_EQ(fits.size(), 1u);
    EXPECT_TRUE(nvkMessageBoxes::records().empty());
    std::vector<CIwBlocker> low{module(*c, u0 + 100, u0 + 400, 3100, 3600)};
    nvkMessageBoxes::pushAnswer(0);
    const AcGePoint3d before = where(low[0].id);
    EXPECT_FALSE(c->checkModule(S, D, u0, u1, 1150 - 105 - 20, low));
    EXPECT_NEAR(where(low[0].id).z - before.z, 5, 1e-6) << "raised to 105 over the base";
}

TEST_F(CornerCheck, ModuleMovedBackIsLeftOut)
{
    auto c = collected(1000, 1150);
    const double u0 = c->getSideEndOffset(2, 0), u1 = c->sideLength(2) - c->getSideEndOffset(2, 1);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction;
    // Wider than the room between the end lines: moved in from the start, it sticks out at the end.
    const double width = u1 - u0;
    std::vector<CIwBlocker> list{module(*c, u0 - 60, u0 - 60 + width, 300, 700)};
    // As the driver would collect again after each move: the record follows the block.
    auto collectAgain = [&](const AcGePoint3d& from) {
        const double moved = (where(list[0].id) - from).dotProduct(D);
        list[0].x0 += moved;
        list[0].x1 += moved;
    };
    AcGePoint3d before = where(list[0].id);
    nvkMessageBoxes::pushAnswer(IDYES);
    EXPECT_FALSE(c->checkModule(S, D, u0, u1, 1000, list)) << "moved in at the start";
    collectAgain(before);
    before = where(list[0].id);
    nvkMessageBoxes::pushAnswer(IDYES);
    EXPECT_FALSE(c->checkModule(S, D, u0, u1, 1000, list)) << "moved back at the end";
    collectAgain(before);
    nvkMessageBoxes::pushAnswer(IDYES);
    nvkMessageBoxes::clearRecords();
    EXPECT_TRUE(c->checkModule(S, D, u0, u1, 1000, list)) << "a move to where it stood before is refused";
    EXPECT_TRUE(list.empty());
    bool told = false;
    for (const auto& r : nvkMessageBoxes::records())
        told = told || r.text.find(L"wird nicht berücksichtigt") != std::wstring::npos;
    EXPECT_TRUE(told);
}

// A small "KORL_KWIX" catalogue with one module, 250 left and 260 right of its insertion point,
// 1120 up, weighing 12.5 kg.
class CornerModules : public CornerConstruction {
protected:
    void SetUp() override
    {
        CornerConstruction::SetUp();
        m_catalogue = m_home / "catalogues";
        std::filesystem::create_directories(m_catalogue / "kwix");
        std::ofstream(m_catalogue / "Kataloge.prd")
            << "[Kataloge]\n[KORL_KWIX]\nNAME=KORL_KWIX\nMODUL=BADPLANUNG\nORDNER=kwix\nPRD=kwix/Katalog.prd\n"
               "[/KORL_KWIX]\n[/Kataloge]\n";
        std::ofstream(m_catalogue / "kwix" / "Katalog.prd")
            << "[KORL_KWIX]\n[PRODUKT]\nARTNR=WC-100\nIW_GEOMETRIE=250:260:1120:0:0:110:0\nGEWICHT=12.5\n[/PRODUKT]\n"
               "[PRODUKT]\nARTNR=FLAT\nIW_GEOMETRIE=0:260:1120:0\nGEWICHT=1\n[/PRODUKT]\n"
               // Damaged catalogue values.
               "[PRODUKT]\nARTNR=NAN-LEFT\nIW_GEOMETRIE=nan:260:1120:0\nGEWICHT=1\n[/PRODUKT]\n"
               "[PRODUKT]\nARTNR=FAR-RIGHT\nIW_GEOMETRIE=250:1e12:1120:0\nGEWICHT=1\n[/PRODUKT]\n"
               "[PRODUKT]\nARTNR=ENDLESS-UP\nIW_GEOMETRIE=250:260:1e999:0\nGEWICHT=1\n[/PRODUKT]\n"
               "[PRODUKT]\nARTNR=NAN-WEIGHT\nIW_GEOMETRIE=250:260:1120:0\nGEWICHT=nan\n[/PRODUKT]\n"
               "[PRODUKT]\nARTNR=BELOW-ZERO\nIW_GEOMETRIE=250:260:1120:0\nGEWICHT=-500\n[/PRODUKT]\n"
               "[/KORL_KWIX]\n";
        nvkCatalogManager::getInstance()->setCatalogListFile((m_catalogue / "Kataloge.prd").wstring());
    }
    void TearDown() override
    {
        nvkCatalogManager::getInstance()->setCatalogListFile(L"");
        CornerConstruction::TearDown();
    }
    // A module block of the unit with its product data.
    AcDbObjectId placeModule(const AcGePoint3d& at, const wchar_t* article)
    {
        const AcDbObjectId id = fitting(m_unit->entityId, at);
        db()->registerApplication(L"NORVAK_PRODUCT");
        RESBUFCLASS product;
        product.AddString(1001, L"NORVAK_PRODUCT");
        product.AddString(1000, L"BADPLANUNG");
        product.AddString(1000, L"KORL_KWIX");
        product.AddString(1000, article);
        product.attachTo(id);
        return id;
    }
    std::filesystem::path m_catalogue;
};

TEST_F(CornerModules, ModulesOfTheUnitAreFoundAndHeld)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const double middle = c->sideLength(2) / 2;
    placeModule(S + D * middle + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
    placeModule(S + D * 200 + N * 100, L"FLAT");  // no left extent: no module
    c->collect(false);
    ASSERT_EQ(c->sideModules[2].size(), 1u);
    EXPECT_TRUE(c->sideModules[0].empty());
    EXPECT_TRUE(c->sideModules[1].empty());
    const CIwBlocker& m = c->sideModules[2][0];
    EXPECT_NEAR(m.x0, middle - 250, 1e-6);
    EXPECT_NEAR(m.x1, middle + 260, 1e-6);
    EXPECT_NEAR(m.zBottom, 200, 1e-6);
    EXPECT_NEAR(m.zTop, 1320, 1e-6);
    EXPECT_EQ(m.flags, CIwBlocker::kHolderStart | CIwBlocker::kHolderEnd) << "holders left and right by default";
    c->construct();
    std::vector<double> at = positions(*c, 2, c->sideVerticals[2]);
    const bool heldLeft = std::count_if(at.begin(), at.end(), [&](double x) { return std::fabs(x - (m.x0 - 20)) < 1e-6; }) == 1;
    const bool heldRight = std::count_if(at.begin(), at.end(), [&](double x) { return std::fabs(x - (m.x1 + 20)) < 1e-6; }) == 1;
    EXPECT_TRUE(heldLeft);
    EXPECT_TRUE(heldRight);
    double frame = 0.0;
    for (const CIwKonsProfil* v : c->sideVerticals[2]) frame += v->getWeight();
    EXPECT_GT(c->getWeight(), 12.5 + frame) << "the module's weight counts";
}

// A module's range counts from the side's start corner in the side's direction: one whose
// insertion point stands out beyond the start corner lies before it, so that the check asks to
// move it by the amount it really stands out, and one move brings it in.
TEST_F(CornerModules, AModuleBeyondTheStartCornerLiesBeforeIt)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const AcGeVector3d up(0, 0, 200);
    const struct {
        double at;  // of the insertion point along the side
        double x0, x1;
    } cases[] = {{-100, -350, 160}, {300, 50, 560}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.at);
        const AcDbObjectId id = placeModule(S + D * k.at + N * 20 + up, L"WC-100");
        c->collect(false);
        ASSERT_EQ(c->sideModules[2].size(), 1u);
        EXPECT_NEAR(c->sideModules[2][0].x0, k.x0, 1e-6);
        EXPECT_NEAR(c->sideModules[2][0].x1, k.x1, 1e-6);
        AcDbObjectPointer<AcDbEntity> block(id, AcDb::kForWrite);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        block->erase();
    }
    // Built for the planner, who answers Yes: asked once, by the amount beyond the room of the
    // corner vertical and the module's holder (145 in a unit that is not low).
    const double u0 = c->getSideEndOffset(2, 0);
    placeModule(S - D * 100 + N * 20 + up, L"WC-100");
    nvkMessageBoxes::clearRecords();
    nvkMessageBoxes::pushAnswer(IDYES);
    AcDbObjectId unitId = m_unit->entityId;
    updateKonstruktionForId(unitId, &m_boxes);
    std::vector<std::wstring> asked;
    for (const auto& r : nvkMessageBoxes::records())
        if (r.text.find(L"links außerhalb") != std::wstring::npos) asked.push_back(r.text);
    ASSERT_EQ(asked.size(), 1u);
    const std::wstring amount = std::to_wstring(static_cast<int>(std::lround(u0 + 145 + 350)));
    EXPECT_NE(asked[0].find(L"liegt " + amount + L" mm"), std::wstring::npos) << asked[0];
}

// Catalogue values are not taken unchecked: a product whose extents are no number or lie beyond
// any unit is no module of the unit (its holders stood at no place, or 1e12 mm away with the
// verticals up to them laid 500 mm apart without end), and a weight that is no number or below
// zero adds nothing to the unit's weight.
TEST_F(CornerModules, DamagedCatalogueValuesDoNotReachTheFrame)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    c->construct();
    const double bare = c->getWeight();
    double frameWithModule = 0;  // the frame around the module range of the sound product
    const struct {
        const wchar_t* article;
        bool module;
    } cases[] = {{L"WC-100", true},      {L"NAN-LEFT", false},   {L"FAR-RIGHT", false},
                 {L"ENDLESS-UP", false}, {L"NAN-WEIGHT", true}, {L"BELOW-ZERO", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(k.article)));
        const AcDbObjectId id = placeModule(S + D * (c->sideLength(2) / 2) + N * 100 + AcGeVector3d(0, 0, 200), k.article);
        auto built = std::make_unique<CEwKonstruktion>(m_unit.get());
        built->collect(false);
        EXPECT_EQ(built->sideModules[2].size(), k.module ? 1u : 0u);
        built->construct();
        const double weight = built->getWeight();
        EXPECT_TRUE(std::isfinite(weight)) << weight;
        // No module leaves the bare frame; the module's own weight adds 12.5 kg only for WC-100,
        // the damaged weights add nothing to the frame around the same module range.
        EXPECT_LT(weight, bare + (k.module ? 20.0 : 1e-9));
        if (!k.module)
            EXPECT_NEAR(weight, bare, 1e-9);
        else if (std::wstring(k.article) == L"WC-100")
            frameWithModule = weight - 12.5;
        else
            EXPECT_NEAR(weight, frameWithModule, 1e-9);
        for (const CIwKonsProfil* p : built->extraProfiles) EXPECT_TRUE(std::isfinite(p->length));
        AcDbObjectPointer<AcDbEntity> block(id, AcDb::kForWrite);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        block->erase();
    }
}

// A module block linked to the unit but standing far beyond it (moved off by mistake) is no
// module of the unit: its holder would stand there and the side's verticals, 500 mm apart, run
// all the way. One just beyond the unit's end is still the unit's.
TEST_F(CornerModules, AModuleFarBeyondTheUnitIsNotItsModule)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const struct {
        double at;
        bool module;
    } cases[] = {{c->sideLength(2) + 100, true}, {1e7, false}, {-1e7, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.at);
        const AcDbObjectId id = placeModule(S + D * k.at + N * 20 + AcGeVector3d(0, 0, 200), L"WC-100");
        auto built = std::make_unique<CEwKonstruktion>(m_unit.get());
        built->collect(false);
        EXPECT_EQ(built->sideModules[2].size(), k.module ? 1u : 0u);
        built->construct();
        EXPECT_LT(built->sideVerticals[2].size(), 10u);
        AcDbObjectPointer<AcDbEntity> block(id, AcDb::kForWrite);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        block->erase();
    }
}

// Two modules side by side on the front: the end holder of the first stands beyond the start
// holder of the second. The front's chain still runs along the front, every station past the one
// before, so no dimension runs back over another.
TEST_F(CornerModules, TheFrontsChainRunsAlongTheFrontPastModulesSideBySide)
{
    auto c = collected(1200, 1500, 1, 1, 0);  // the legs at the walls, the front free
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const double first = c->sideLength(2) / 2 - 255;  // the second one's start meets the first one's end
    placeModule(S + D * first + N * 100, L"WC-100");
    placeModule(S + D * (first + 510) + N * 100, L"WC-100");
    c->collect(false);
    ASSERT_EQ(c->sideModules[2].size(), 2u);
    c->construct();
    DimChainList chains;
    c->collectHorizontalDimChains(-N, chains);
    ASSERT_EQ(chains.size(), 2u) << "the front's chain and its overall chain";
    std::vector<double> stations;
    for (const AcGePoint3d& p : chains[0]) stations.push_back((p - S).dotProduct(D));
    const double meet = first + 260;
    for (double holder : {meet - 20, meet + 20})
        EXPECT_EQ(std::count_if(stations.begin(), stations.end(), [&](double x) { return std::fabs(x - holder) < 1e-6; }),
                  1)
            << "the holder at " << holder;
    for (std::size_t i = 1; i < stations.size(); ++i) EXPECT_GT(stations[i], stations[i - 1]) << "station " << i;
}

// Two modules 40 mm apart share the holder between them: one vertical with the connectors of
// both, not two profiles in one place (the parts list would count it twice). Farther apart, each
// keeps its own.
TEST_F(CornerModules, ModulesFortyApartShareTheHolderBetweenThem)
{
    const struct {
        double gap;
        int between;  // verticals standing between the two modules
    } cases[] = {{40, 1}, {100, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.gap);
        auto c = collected(2400, 1500, 1, 1, 0);
        const AcGePoint3d S = c->sideStartBase(2);
        const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
        const double first = 700;  // insertion point; the module reaches 250 left and 260 right
        std::vector<AcDbObjectId> ids{placeModule(S + D * first + N * 100, L"WC-100"),
                                      placeModule(S + D * (first + 260 + k.gap + 250) + N * 100, L"WC-100")};
        c->collect(false);
        ASSERT_EQ(c->sideModules[2].size(), 2u);
        c->construct();
        const double end = first + 260, start = end + k.gap;
        int between = 0;
        for (const CIwKonsProfil* v : c->sideVerticals[2]) {
            const double x = positions(*c, 2, {const_cast<CIwKonsProfil*>(v)})[0];
            if (x < end - 1e-6 || x > start + 1e-6) continue;
            ++between;
            int connectors = 0;
            for (const CIwKonsConnector* connector : v->connectors) connectors += connector ? 1 : 0;
            EXPECT_EQ(connectors, k.between == 1 ? 4 : 2) << x;
        }
        EXPECT_EQ(between, k.between);
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<AcDbEntity> block(id, AcDb::kForWrite);
            ASSERT_EQ(block.openStatus(), Acad::eOk);
            block->erase();
        }
    }
}

// Product data of a module block holding numbers where the catalogue and product names belong
// (foreign or damaged data): the block is no module of the unit, and the scan goes on.
TEST_F(CornerModules, ProductDataOfTheWrongTypeIsNoModule)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const double middle = c->sideLength(2) / 2;
    const struct {
        const char* name;
        int numberAt;  // the item (2 or 3) that holds a number
        bool real;
    } cases[] = {{"catalogue as real", 2, true}, {"product as real", 3, true}, {"product as whole number", 3, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId id = placeModule(S + D * middle + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
        RESBUFCLASS product;
        product.AddString(1001, L"NORVAK_PRODUCT");
        product.AddString(1000, L"BADPLANUNG");
        for (int at = 2; at <= 3; ++at) {
            if (at != k.numberAt)
                product.AddString(1000, at == 2 ? L"KORL_KWIX" : L"WC-100");
            else if (k.real)
                product.AddReal(1040, 1234.5);
            else
                product.AddInt(1071, 1234);
        }
        ASSERT_EQ(product.attachTo(id), Acad::eOk);
        c->collect(false);
        EXPECT_TRUE(c->sideModules[2].empty());
        AcDbObjectPointer<AcDbEntity> block(id, AcDb::kForWrite);
        ASSERT_EQ(block.openStatus(), Acad::eOk);
        block->erase();
    }
}

// Two modules of one group that need more than the side's usable length: moved in at the start,
// the group sticks out at the end, and moved back it sticks out at the start again. The second
// return to a layout the unit held ends the questions, and the unit keeps a frame.
TEST_F(CornerModules, GroupedModulesLongerThanTheSideEndTheQuestions)
{
    auto c = collected(1200, 1500);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const double u0 = c->getSideEndOffset(2, 0), u1 = c->sideLength(2) - c->getSideEndOffset(2, 1);
    AcDbObjectId unitId = m_unit->entityId;
    updateKonstruktionForId(unitId, &m_boxes);
    auto frameBlocks = [&] {
        int n = 0;
        for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(unitId)))
            if (isBlockReferenceNamed(id, L"Profil*,_Profil*")) ++n;
        return n;
    };
    const int previous = frameBlocks();
    ASSERT_GT(previous, 0);
    // 510 wide each; together from 10 inside the start line to 10 inside the end line, near the
    // side line so that neither is taken for another side while it moves.
    const AcGePoint3d up(0, 0, 200);
    const AcDbObjectId first = placeModule(S + D * (u0 + 10 + 250) + N * 20 + up.asVector(), L"WC-100");
    const AcDbObjectId second = placeModule(S + D * (u1 - 10 - 260) + N * 20 + up.asVector(), L"WC-100");
    AcDbObjectId groupId;
    {
        auto* made = new AcDbGroup(L"", true);
        AcDbObjectPointer<AcDbGroup> group;
        group.acquire(made);
        group->append(first);
        group->append(second);
        ASSERT_EQ(AcDbGroup::addToGroupDictionary(db(), group.object(), L"*", groupId), Acad::eOk);
    }
    HostLog::instance().clear();
    nvkMessageBoxes::clearRecords();
    updateKonstruktionForId(unitId, &m_boxes);  // every question answered with its default
    EXPECT_FALSE(logged(L"sich nicht bereinigen"));
    EXPECT_LE(nvkMessageBoxes::records().size(), 6u) << "the questions end";
    bool told = false;
    for (const auto& r : nvkMessageBoxes::records())
        told = told || r.text.find(L"wird nicht berücksichtigt") != std::wstring::npos;
    EXPECT_TRUE(told);
    EXPECT_GE(frameBlocks(), previous) << "the unit keeps a frame";
}

// The dimension chains of a unit follow the unit, not the drawing's axes: the assembly layout
// turns its viewports with the unit, so a unit turned half round and seen from its front gets the
// same chain through its front's uprights. Its vertical chain counts from the raw floor of the unit's own
// storey (the planner works on it): through the finished floor, the unit's base when it stands
// above that floor, the stiffening and the top rail's middle and upper edge.
TEST_F(CornerConstruction, DimensionChainsFollowTheUnit)
{
    struct Case {
        const char* name;
        double rawFloor;  // of the upper storey; the unit's base is at 3000
        std::vector<double> stations;
    } cases[] = {
        // Stiffening 1200 over the storey's floor; top rail 20 under the 4500 top (cladding 20).
        {"on the floor of the storey at 3000", 3000, {3000, 3070, 4200, 4460, 4480}},
        {"200 above the floor of the storey at 2800", 2800, {2800, 2870, 3000, 4000, 4460, 4480}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        nvkGeschossManager* storeys = nvkGeschossManager::instance();
        while (storeys->count() > 1) {
            nvkGeschossRecord ground = *storeys->geschossAt(0);
            storeys->clear();
            storeys->addGeschoss(ground);
        }
        nvkGeschossRecord upper;
        upper.name = L"OG";
        upper.levels[0] = k.rawFloor;
        upper.levels[1] = k.rawFloor + 70;
        upper.levels[2] = k.rawFloor + 2600;
        upper.levels[3] = k.rawFloor + 2750;
        storeys->addGeschoss(upper);
        ASSERT_TRUE(storeys->setCurGeschoss(1));
        for (double turn : {0.0, 1.0}) {
            SCOPED_TRACE(turn);
            ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(AcGePoint3d(500, 500, 3000), turn > 0 ? -AcGeVector3d::kXAxis : AcGeVector3d::kXAxis, 1200, 1500));
            CEwKonstruktion c(m_unit.get());
            c.collect(false);
            c.construct();
            const AcGePoint3d S = c.sideStartBase(2);
            // From the front, a little from above and to the side.
            const AcGeVector3d front =
                -c.sideAxes[2].normal + 0.2 * c.sideAxes[2].direction + AcGeVector3d(0, 0, 0.5);
            DimChainList chains;
            c.collectHorizontalDimChains(front.normal(), chains);
            ASSERT_EQ(chains.size(), 2u) << "the front's chain and its overall chain";
            EXPECT_GT(chains[0].size(), 2u) << "through the front's uprights";
            EXPECT_TRUE(chains[1].front().isEqualTo(chains[0].front()));
            EXPECT_TRUE(chains[1].back().isEqualTo(chains[0].back()));
            for (const AcGePoint3d& p : chains[0]) {
                // The uprights stand 20 inside the front's cladding of 20.
                EXPECT_NEAR((p - S).dotProduct(c.sideAxes[2].normal), 40, 1e-6) << "on the line of the front's uprights";
                EXPECT_NEAR(p.z, S.z, 1e-9) << "at the unit's base";
            }
            DimChainList vertical;
            c.collectVerticalDimChains(front.normal(), vertical);
            ASSERT_EQ(vertical.size(), 2u) << "the stations and their overall chain";
            std::vector<double> stations;
            for (const AcGePoint3d& p : vertical[0]) {
                stations.push_back(std::round(p.z * 1000) / 1000);
                EXPECT_TRUE(AcGePoint3d(p.x, p.y, S.z).isEqualTo(S)) << "at the front's start corner";
            }
            EXPECT_EQ(stations, k.stations);
            EXPECT_NEAR(vertical[1].front().z, k.stations.front(), 1e-9);
            EXPECT_NEAR(vertical[1].back().z, k.stations.back(), 1e-9);
        }
    }
}

// A unit in a room corner (form 1) shows its depth from the first corner vertical back to the
// corner between the walls, seen from beyond the front's start or from above; a front view, a
// view from beyond the front's end and a unit of form 2 get no such chain.
TEST_F(CornerConstruction, FormOneShowsItsDepthFromTheFrontsStart)
{
    struct Case {
        const char* name;
        int form;
        int view;  // 0 from above, 1 beyond the front's start, 2 from the front, 3 beyond its end
        bool depth;
    } cases[] = {
        {"form 1 from above", 5, 0, true},
        {"form 1 beyond the front's start", 5, 1, true},
        {"form 1 from the front", 5, 2, false},
        {"form 1 beyond the front's end", 5, 3, false},
        {"form 2 from above", 6, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        m_unit.reset();
        freshDrawing();
        auto c = collected(1000, 1150, 1, 1, 0);  // sides 0 and 1 at walls, the front free
        m_unit->formCode = k.form;
        c->construct();
        const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
        const AcGeVector3d views[] = {AcGeVector3d::kZAxis, (-D + AcGeVector3d(0, 0, 0.3)).normal(), -N, D};
        DimChainList chains;
        c->collectHorizontalDimChains(views[k.view], chains);
        const DimChain* depth = nullptr;
        for (const DimChain& chain : chains)
            if ((chain.back() - chain.front()).isCodirectionalTo(N)) depth = &chain;
        ASSERT_EQ(depth != nullptr, k.depth);
        if (!depth) continue;
        ASSERT_NE(c->cornerVerticals[2], nullptr);
        ASSERT_EQ(depth->size(), 2u);
        AcGePoint3d first = c->cornerVerticals[2]->getStartPointOffset20();
        first.z = 0;
        EXPECT_TRUE(depth->front().isEqualTo(first)) << "at the front's start vertical, on the floor";
        // The corner between the walls lies 1000 / sqrt(2) behind the front; the vertical's
        // middle 20 behind the 20 of cladding.
        EXPECT_NEAR(depth->front().distanceTo(depth->back()), 1000 / std::sqrt(2.0) - 40, 1e-6);
    }
}

// The chains along the sides run through the free sides' uprights (not the unit's corners), from
// the first upright to the last with their overall dimension, and only where the side can be seen:
// a unit in a room corner (form 1) has its front seen from before it or from above; a unit with its
// front at a wall (form 2) has its two legs, side 0 seen from beyond the front's start and side 1
// from beyond its end, or both from above. Views are judged in the unit's own frame; a unit on an
// upper storey is dimensioned at its base.
TEST_F(CornerConstruction, SideChainsRunThroughTheUprightsOfTheSidesSeen)
{
    const double L = 1000 * std::sqrt(2.0);
    struct Chain {
        int side;  // 0..2 stations along that side from its start; 3 along the front's normal
        std::vector<double> stations;
    };
    // Uprights 20 inside the cladding; the front's from 80 to L - 80 with 500 between, then halved.
    const Chain front{2, {80, 580, (580 + L - 80) / 2, L - 80}}, frontOverall{2, {80, L - 80}};
    const Chain depth{3, {40, L / 2}};
    // Side 0 from the upright at the apex, side 1 ending at that same upright.
    const Chain side0{0, {40, 480, 920}}, side0Overall{0, {40, 920}};
    const Chain side1{1, {80, 500, 960}}, side1Overall{1, {80, 960}};
    enum View { kAbove, kFront, kBehind, kBeyondStart, kBeyondEnd, kFrontFromAboveAside };
    const struct Case {
        const char* name;
        int form;
        View view;
        std::vector<Chain> chains;
    } cases[] = {
        {"form 1 from above", 5, kAbove, {front, frontOverall, depth}},
        {"form 1 from the front", 5, kFront, {front, frontOverall}},
        {"form 1 from the front, above and aside", 5, kFrontFromAboveAside, {front, frontOverall}},
        {"form 1 from behind", 5, kBehind, {}},
        {"form 1 beyond the front's start", 5, kBeyondStart, {depth}},
        {"form 1 beyond the front's end", 5, kBeyondEnd, {}},
        {"form 2 from above", 6, kAbove, {side0, side0Overall, side1, side1Overall}},
        {"form 2 beyond the front's start", 6, kBeyondStart, {side0, side0Overall}},
        {"form 2 beyond the front's end", 6, kBeyondEnd, {side1, side1Overall}},
        {"form 2 from the front", 6, kFront, {}},
        {"form 2 from behind", 6, kBehind, {}},
    };
    for (const AcGeVector3d& along : {AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(::testing::Message() << k.name << ", right leg along " << along.x << ", " << along.y);
            m_unit.reset();
            freshDrawing();
            ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(AcGePoint3d(0, 0, 3000), along, 1000, 1150));
            m_unit->formCode = k.form;
            // Form 1 has its legs at the walls, form 2 its front.
            m_unit->joinA = m_unit->joinB = k.form == 5 ? 1 : 0;
            m_unit->joinC = k.form == 5 ? 0 : 1;
            CEwKonstruktion c(m_unit.get());
            c.planner = &m_boxes;
            c.collect(false);
            c.construct();
            const AcGeVector3d D = c.sideAxes[2].direction, N = c.sideAxes[2].normal, Z = AcGeVector3d::kZAxis;
            const AcGeVector3d views[] = {Z, -N, N, -D, D, (-N + 0.2 * D + 0.5 * Z).normal()};
            DimChainList chains;
            c.collectHorizontalDimChains(views[k.view], chains);
            EXPECT_EQ(chains.size(), k.chains.size());
            if (chains.size() != k.chains.size()) continue;
            for (std::size_t i = 0; i < chains.size(); ++i) {
                SCOPED_TRACE(i);
                const Chain& expected = k.chains[i];
                const int side = expected.side == 3 ? 2 : expected.side;
                const AcGePoint3d S = c.sideStartBase(side);
                const AcGeVector3d axis = expected.side == 3 ? c.sideAxes[2].normal : c.sideAxes[side].direction;
                std::vector<double> stations;
                for (const AcGePoint3d& p : chains[i]) {
                    EXPECT_NEAR(p.z, 3000, 1e-9) << "at the unit's base";
                    stations.push_back((p - S).dotProduct(axis));
                    // Side chains stand on the line of their uprights, 20 inside the cladding.
                    if (expected.side < 3) {
                        EXPECT_NEAR((p - S).dotProduct(c.sideAxes[side].normal), 40, 1e-6);
                    }
                }
                EXPECT_EQ(stations.size(), expected.stations.size());
                if (stations.size() != expected.stations.size()) continue;
                for (std::size_t j = 0; j < stations.size(); ++j)
                    EXPECT_NEAR(stations[j], expected.stations[j], 1e-6) << "station " << j;
            }
        }
    }
}

// However the unit is turned in the room, its front view (the layout's view onto side 2) gets the
// vertical chain: the diagonal that gets none is the unit's own, not the drawing's.
TEST_F(CornerConstruction, EveryTurnOfTheUnitGetsItsVerticalChainFromTheFront)
{
    for (const AcGeVector3d& along : {AcGeVector3d::kXAxis, -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                      -AcGeVector3d::kYAxis}) {
        SCOPED_TRACE(::testing::Message() << along.x << ", " << along.y);
        m_unit.reset();
        freshDrawing();
        ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(AcGePoint3d(0, 0, 0), along, 1000, 1500));
        CEwKonstruktion c(m_unit.get());
        c.collect(false);
        c.construct();
        const AcGeVector3d D = c.sideAxes[2].direction, N = c.sideAxes[2].normal;
        DimChainList vertical;
        c.collectVerticalDimChains(-N, vertical);
        EXPECT_FALSE(vertical.empty()) << "from the front";
        vertical.clear();
        c.collectVerticalDimChains((D - N).normal(), vertical);
        EXPECT_TRUE(vertical.empty()) << "along the unit's own diagonal";
    }
}

// A connector sits in the end of its rail, 20 beside the middle of the rail's section, whichever
// of the unit's legs stand at walls (their rails lie turned a quarter) and however high the unit
// is: one that a turned rail at a wall placed from its turned end point stood 20 mm in the wall.
TEST_F(CornerConstruction, TopRailConnectorsSitInTheirRailsAtAnyWall)
{
    const struct {
        const char* name;
        int joinA, joinB, joinC, preAssembly;
        double height;
    } cases[] = {{"side 1 at a wall, low, pre-assembled", 0, 1, 0, 1, 1220},
                 {"side 1 at a wall, low", 0, 1, 0, 0, 1150},
                 {"side 0 at a wall, low, pre-assembled", 1, 0, 0, 1, 1220},
                 {"both legs at walls, low", 1, 1, 0, 0, 1150},
                 {"both legs at walls, storey high, pre-assembled", 1, 1, 0, 1, 2750},
                 {"free-standing, low", 0, 0, 0, 0, 1150},
                 {"front at a wall, legs free, low", 0, 0, 1, 0, 1150}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId body = corner({0, 0, 0}, 1000, 1000, -4, k.height);
        std::unique_ptr<CEcke> unit(static_cast<CEcke*>(openInstwand(body, 1)));
        ASSERT_NE(unit, nullptr);
        unit->joinA = k.joinA;
        unit->joinB = k.joinB;
        unit->joinC = k.joinC;
        unit->preAssembly = k.preAssembly;
        CEwKonstruktion c(unit.get());
        c.collect(false);
        c.construct();
        int connectors = 0;
        for (const CIwKonsProfil* rail : c.topRails) {
            const AcGePoint3d axis = rail->getStartPointOffset20();
            for (const CIwKonsConnector* connector : rail->connectors) {
                if (!connector) continue;
                ++connectors;
                // The middle of the connector, 20 back along its direction, lies on the rail's axis.
                const AcGePoint3d middle = connector->position - connector->direction * 20.0;
                const AcGeVector3d off = middle - axis;
                const AcGeVector3d across = off - rail->direction * off.dotProduct(rail->direction);
                EXPECT_LT(across.length(), 1e-6) << "connector at " << connector->position.x << ", "
                                                 << connector->position.y << ", " << connector->position.z;
            }
        }
        EXPECT_GT(connectors, 0);
    }
}

// BP_Construct on a unit whose module stands too near its start: the move the planner accepts and
// the frame built after it are one command, and one UNDO gives back the module where it stood and
// the frame the unit had.
TEST_F(CornerModules, UndoAfterAnAcceptedMoveGivesBackTheModuleAndTheFrame)
{
    auto c = collected(1200, 1500);
    const double u0 = c->getSideEndOffset(2, 0);
    const AcGePoint3d S = c->sideStartBase(2);
    const AcGeVector3d D = c->sideAxes[2].direction, N = c->sideAxes[2].normal;
    const AcDbObjectId body = m_unit->entityId;
    const AcDbObjectId module = placeModule(S + D * (u0 + 250 + 100) + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
    auto where = [](AcDbObjectId id) {
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        return reference.openStatus() == Acad::eOk ? reference->position() : AcGePoint3d(1e300, 0, 0);
    };
    auto frame = [&] {
        std::vector<std::wstring> parts;
        for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) {
            if (id == module) continue;
            AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
            if (reference.openStatus() != Acad::eOk) continue;
            const AcGePoint3d p = reference->position();
            parts.push_back(handleTextOf(id) + sformat(L" %.3f %.3f %.3f", p.x, p.y, p.z));
        }
        std::sort(parts.begin(), parts.end());
        return parts;
    };
    // Framed once as it was placed (the module out of the question), then the module pushed near
    // the start.
    answer({handleTextOf(body).c_str()});
    nvkMessageBoxes::pushAnswer(IDNO);
    acedEditor->runCommand(L"BP_Construct");
    const std::vector<std::wstring> framed = frame();
    ASSERT_GT(framed.size(), 4u);
    const AcGePoint3d placed = where(module);

    nvkMessageBoxes::clearRecords();
    for (int k = 0; k < 4; ++k) nvkMessageBoxes::pushAnswer(IDYES);
    answer({handleTextOf(body).c_str()});
    acedEditor->runCommand(L"BP_Construct");
    bool asked = false;
    for (const auto& r : nvkMessageBoxes::records()) asked = asked || r.text.find(L"45 mm links") != std::wstring::npos;
    ASSERT_TRUE(asked) << "the module is 45 mm short of the 145 mm a holder needs";
    EXPECT_NEAR((where(module) - placed).dotProduct(D), 45.0, 1e-6) << "moved by the accepted answer";
    EXPECT_NE(frame(), framed);

    ASSERT_TRUE(db()->undoLastGroup());
    EXPECT_LT(where(module).distanceTo(placed), 1e-9) << "the module back where it stood";
    EXPECT_EQ(frame(), framed) << "the frame the unit had, the same blocks where they were";
}

// A unit turned about an axis that is not upright no longer stands on its base: its frame would
// lean with it, with other parts than the unit's own; it gets none and the planner is told. Turned
// about an upright axis or mirrored about an upright plane it is framed as drawn.
TEST_F(CornerConstruction, AUnitThatNoLongerStandsUprightGetsNoFrame)
{
    const AcGePlane upright(AcGePoint3d(500, 0, 0), AcGeVector3d::kXAxis);
    const struct {
        const char* name;
        AcGeMatrix3d transform;
        bool framed;
    } cases[] = {
        {"as drawn", AcGeMatrix3d(), true},
        {"turned about an upright axis", AcGeMatrix3d::rotation(0.7, AcGeVector3d::kZAxis, AcGePoint3d(300, 200, 0)), true},
        {"mirrored about an upright plane", AcGeMatrix3d::mirroring(upright), true},
        {"tilted about X", AcGeMatrix3d::rotation(0.5, AcGeVector3d::kXAxis, AcGePoint3d(0, 0, 0)), false},
        {"turned about a slanted axis", AcGeMatrix3d::rotation(0.3, AcGeVector3d(1, 1, 1), AcGePoint3d(0, 0, 0)), false},
        {"upside down", AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis, AcGePoint3d(0, 0, 0)), false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const AcDbObjectId body = corner({0, 0, 0}, 1000, 1000, -4, 1150);
        {
            AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            ASSERT_EQ(entity->transformBy(k.transform), Acad::eOk);
        }
        HostLog::instance().clear();
        AcDbObjectId id = body;
        updateKonstruktionForId(id, &m_boxes);
        int blocks = 0;
        for (const AcDbObjectId& part : linkedEntitiesOf(handleTextOf(body)))
            if (isBlockReferenceNamed(part, L"Profil*,_Profil*")) ++blocks;
        EXPECT_EQ(blocks > 0, k.framed);
        // Upside down its top stands below its base: the unit's height rule names that.
        const bool leaning = !k.framed && std::string(k.name) != "upside down";
        EXPECT_EQ(HostLog::instance().text().find("steht nicht aufrecht") != std::string::npos, leaning);
        CIwKonstruktion* forList = createKonstruktionForId(id, nullptr);
        EXPECT_EQ(forList != nullptr && forList->getWeight() > 0.0, k.framed) << "the lists count no frame either";
        if (forList) {
            delete forList->wall;
            delete forList;
        }
    }
}

namespace {

// A frame block as its name and its axis (the insertion point and one unit along its X) taken back
// through `back`, the two ends in either order: a profile laid from its other end is the same.
std::wstring partTakenBack(AcDbObjectId id, const AcGeMatrix3d& back)
{
    AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return std::wstring();
    // To a tenth, a tiny amount below zero written as zero.
    auto tenth = [](double v) { return std::round(v * 10.0) / 10.0 + 0.0; };
    auto text = [&](const AcGePoint3d& p) { return sformat(L"%.1f %.1f %.1f", tenth(p.x), tenth(p.y), tenth(p.z)); };
    const AcGeMatrix3d placed = back * reference->blockTransform();
    std::wstring a = text(AcGePoint3d(0, 0, 0).transformBy(placed));
    std::wstring b = text(AcGePoint3d(1, 0, 0).transformBy(placed));
    if (b < a) std::swap(a, b);
    return getBlockname(id) + L" | " + a + L" | " + b;
}

// What the planner gets of a framed unit: its frame blocks taken back through `back`, what the
// lists read of each block (name and the length it is scaled to), the cladding pieces and boards,
// both saw lists and the saw labels. The unit's own name is left out of the lines: a copy is a
// unit of its own number.
struct UnitLists {
    std::vector<std::wstring> frame, blocks, cladding, boards, sorted, optimised, labels;
};

std::wstring withoutName(std::wstring line, const std::wstring& name)
{
    for (std::size_t at; !name.empty() && (at = line.find(name)) != std::wstring::npos;) line.replace(at, name.size(), L"<unit>");
    return line;
}

UnitLists listsOf(AcDbObjectId body, const std::vector<AcDbObjectId>& modules, const AcGeMatrix3d& back)
{
    UnitLists lists;
    std::unique_ptr<CInstwand> unit(openInstwand(body, 0));
    const std::wstring name = unit ? unit->getDisplayName() : std::wstring();
    for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) {
        if (std::find(modules.begin(), modules.end(), id) != modules.end()) continue;
        AcDbObjectPointer<AcDbBlockReference> reference(id, AcDb::kForRead);
        if (reference.openStatus() != Acad::eOk) continue;
        lists.blocks.push_back(getBlockname(id) + sformat(L" %.1f", std::fabs(reference->scaleFactors().sx)));
        reference.close();
        lists.frame.push_back(partTakenBack(id, back));
    }
    std::sort(lists.frame.begin(), lists.frame.end());
    std::sort(lists.blocks.begin(), lists.blocks.end());

    AcDbObjectIdArray ids;
    ids.append(body);
    CBeplankungsliste cladding;
    EXPECT_TRUE(cladding.collect(ids));
    for (std::size_t i = 0; i < cladding.pieces().size(); ++i) {
        const tFlaechenStueck& p = cladding.pieces()[i];
        std::wstring line = sformat(L"%dx%d k%d %d %d %d %d |", p.width, p.height, p.kind, p.e1, p.e2, p.k, p.f);
        for (int x : p.positions) line += sformat(L" %d", x);
        lists.cladding.push_back(withoutName(line + L" " + cladding.names()[i].str(), name));
    }
    cladding.buildBoardTexts();
    for (const CString& text : cladding.boardTexts()) lists.boards.push_back(withoutName(text.str(), name));

    EXPECT_EQ(renumberProfiles(), 1);
    CSaegeliste saw;
    if (saw.collectProfiles(ids)) {
        saw.buildSortedList();
        saw.buildOptimisedList();
        for (const CString& text : saw.sortedTexts()) lists.sorted.push_back(text.str());
        for (const CString& text : saw.optimisedTexts()) lists.optimised.push_back(text.str());
        std::unique_ptr<CNode> tree(buildSawLabelTree(saw.bars()));
        for (int i = 0; tree && i < tree->NrOfChildren(); ++i) {
            const CNode* content = tree->GetChildAt(i)->FindChild(L"Content");
            std::wstring label;
            for (int k = 0; content && k < content->NrOfLeaves(); ++k) label += content->GetLeafAt(k)->GetValue() + L"; ";
            lists.labels.push_back(label);
        }
    }
    return lists;
}

void expectSameLines(const std::vector<std::wstring>& got, const std::vector<std::wstring>& placed, const char* what)
{
    EXPECT_EQ(got.size(), placed.size()) << what;
    if (got == placed) return;
    std::vector<std::wstring> a = placed, b = got, onlyPlaced, onlyGot;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyPlaced));
    std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(onlyGot));
    ADD_FAILURE() << what << ": the lines differ" << (onlyPlaced.empty() && onlyGot.empty() ? " in their order" : "");
    for (const auto& s : onlyPlaced) ADD_FAILURE() << what << ", placed only: " << basekit::toUtf8(s);
    for (const auto& s : onlyGot) ADD_FAILURE() << what << ", again only: " << basekit::toUtf8(s);
}

void expectSameLists(const UnitLists& got, const UnitLists& placed)
{
    expectSameLines(got.frame, placed.frame, "frame");
    expectSameLines(got.blocks, placed.blocks, "blocks");
    expectSameLines(got.cladding, placed.cladding, "cladding pieces");
    expectSameLines(got.boards, placed.boards, "cladding boards");
    expectSameLines(got.sorted, placed.sorted, "sorted saw list");
    expectSameLines(got.optimised, placed.optimised, "optimised saw list");
    expectSameLines(got.labels, placed.labels, "saw labels");
}

}  // namespace

// A unit with its modules and the building's walls it stands against, framed, then moved, turned
// about Z, mirrored as the host's MIRROR does (in place, or a deep clone mirrored beside it) or
// copied beside it, and framed again: the frame is the placed frame moved, turned or mirrored,
// and the cladding list, both saw lists and the saw labels read line by line as the placed ones
// (a mirror changes no length and no count). A copy is a unit of its own, with its own number in
// its name; the original keeps its frame and lists. The sides keep their names under a mirror:
// "A-Seite" is the image of the side it named, though it now stands on the other hand.
TEST_F(CornerModules, AUnitMovedTurnedMirroredOrCopiedGetsThePlacedFrameAndLists)
{
    const double deg = kPi / 180.0;
    const AcGePoint3d far(123456.5, -65432.25, 0);
    const struct {
        const char* name;
        AcGeMatrix3d by;
        const wchar_t* command;  // the host's command; a copy is made by COPY and MIRROR
        bool copy;
    } transforms[] = {
        {"moved far", AcGeMatrix3d::translation(far.asVector()), L"MOVE", false},
        {"moved into site coordinates", AcGeMatrix3d::translation(AcGeVector3d(512345678.5, 5712345678.25, 0)), L"MOVE",
         false},
        {"turned 37 degrees", AcGeMatrix3d::rotation(37 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, -200, 0)), L"ROTATE", false},
        {"turned 200 degrees far away",
         AcGeMatrix3d::translation(far.asVector()) * AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis), L"ROTATE", false},
        {"mirrored in place", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(500, 0, 0), AcGeVector3d::kXAxis)), L"MIRROR",
         false},
        {"mirrored about a slanted upright plane, a copy",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3000, 1000, 0), AcGeVector3d(2, 1, 0).normal())), L"MIRROR", true},
        {"copied beside it", AcGeMatrix3d::translation(AcGeVector3d(6000, 0, 0)), L"COPY", true},
        {"mirrored, then turned 75 degrees, a copy",
         AcGeMatrix3d::rotation(75 * deg, AcGeVector3d::kZAxis, AcGePoint3d(8000, 0, 0)) *
             AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(4000, 0, 0), AcGeVector3d::kXAxis)),
         L"MIRROR", true},
    };
    // Units: sides a (left, corner to P3) and b (right, corner to P2), the apex angle, height, which
    // sides stand at a wall line, pre-assembly, the side the modules stand at and where along it.
    const struct {
        const char* name;
        int form;
        double a, b, gammaDeg, height;
        bool wallA, wallB, wallC;
        int preAssembly;
        bool preWalls = false;  // the legs stand against pre-walls instead of wall lines
    } units[] = {
        {"form 1 between two walls, under the storey, pre-assembled", 5, 1300, 1000, 90, 1500, true, true, false, 1},
        {"form 1 between walls at 80 degrees, storey high", 5, 1100, 1400, 80, 2750, true, true, false, 0},
        {"form 2 against a wall, free legs, under the storey", 6, 1200, 1200, 90, 1400, false, false, true, 0},
        {"form 1 between two pre-walls, under the storey", 5, 1300, 1250, 90, 1500, true, true, false, 0, true},
    };
    for (const auto& u : units) {
        for (const auto& t : transforms) {
            SCOPED_TRACE(std::string(u.name) + ", " + t.name);
            m_unit.reset();
            freshDrawing();
            // The saw lists renumber the rails first, which locks the drawing's document as a
            // command does.
            acDocManager->setCurrentDatabase(db());
            CEcke drawn;
            drawn.formCode = u.form;
            drawn.origin = AcGePoint3d(0, 0, 0);
            drawn.dirB = AcGeVector3d::kXAxis;
            drawn.sideA = u.a;
            drawn.sideB = u.b;
            drawn.sideC = std::sqrt(u.a * u.a + u.b * u.b - 2 * u.a * u.b * std::cos(u.gammaDeg * deg));
            drawn.height = u.height;
            drawn.assignNextNumber();
            drawn.computeGeometry(true);
            ASSERT_EQ(drawCornerUnit(drawn), 1);
            const AcDbObjectId body = drawn.entityId;
            const AcGePoint3d P1 = drawn.origin, P2 = P1 + drawn.dirB * drawn.sideB, P3 = P1 + drawn.dirA * drawn.sideA;
            // The building's walls the unit stands against, each 1 m past the unit's side.
            std::vector<AcDbObjectId> walls;
            // A pre-wall's depth lies to the right of its run: each runs so that it stands behind
            // the unit's side.
            auto wallAlong = [&](const AcGePoint3d& from, const AcGePoint3d& to) {
                const AcGeVector3d d = (to - from).normal();
                if (!u.preWalls) {
                    walls.push_back(line(from - d * 1000, to + d * 1000));
                } else if (d.crossProduct(P1 - from).z > 0) {
                    walls.push_back(preWall(from - d * 300, to + d * 300, 150, u.height));
                } else {
                    walls.push_back(preWall(to + d * 300, from - d * 300, 150, u.height));
                }
            };
            if (u.wallA) wallAlong(P1, P3);
            if (u.wallB) wallAlong(P1, P2);
            if (u.wallC) wallAlong(P3, P2);
            GetNorvakVarsPtr()->set(L"IW_VORFERTIGUNG", u.preAssembly, 4, body);
            m_unit.reset(static_cast<CEcke*>(openInstwand(body, 0)));
            ASSERT_NE(m_unit, nullptr);
            // A module at the front, 350 from its start, and one in the middle of the longer free
            // leg or, between walls, of the left leg.
            const AcGeVector3d front = (P2 - P3).normal();
            const AcGeVector3d inward = (P1 - (P3 + front * (P1 - P3).dotProduct(front))).normal();
            std::vector<AcDbObjectId> modules = {
                placeModule(P3 + front * (P3.distanceTo(P2) / 2) + inward * 100 + AcGeVector3d(0, 0, 150), L"WC-100")};
            const AcGeVector3d left = (P3 - P1).normal();
            const AcGeVector3d leftIn = (P2 - (P1 + left * (P2 - P1).dotProduct(left))).normal();
            modules.push_back(placeModule(P1 + left * (u.a / 2) + leftIn * 100 + AcGeVector3d(0, 0, 150), L"WC-100"));

            auto boxTexts = [] {
                std::vector<std::wstring> texts;
                for (const auto& r : nvkMessageBoxes::records()) texts.push_back(r.text);
                return texts;
            };
            nvkMessageBoxes::clearRecords();
            answer({handleTextOf(body).c_str()});
            acedEditor->runCommand(L"BP_Construct");
            const UnitLists placed = listsOf(body, modules, AcGeMatrix3d());
            ASSERT_GT(placed.frame.size(), 10u) << HostLog::instance().text();
            ASSERT_FALSE(placed.cladding.empty());
            ASSERT_FALSE(placed.sorted.empty());
            // The sides against the neighbours are not clad: the unit stands where it should.
            auto clad = [&](const wchar_t* side) {
                return std::any_of(placed.cladding.begin(), placed.cladding.end(),
                                   [&](const std::wstring& l) { return l.find(side) != std::wstring::npos; });
            };
            EXPECT_EQ(clad(L"A-Seite"), !u.wallA);
            EXPECT_EQ(clad(L"B-Seite"), !u.wallB);
            EXPECT_EQ(clad(L"C-Seite"), !u.wallC);
            const std::vector<std::wstring> told = boxTexts();

            // The unit, its frame, its modules and the walls it stands against, as the planner
            // selects them.
            std::vector<AcDbObjectId> selected = {body};
            for (const AcDbObjectId& id : linkedEntitiesOf(handleTextOf(body))) selected.push_back(id);
            selected.insert(selected.end(), walls.begin(), walls.end());
            AcDbObjectId again = body;
            std::vector<AcDbObjectId> movedModules = modules;
            washplanCommandWillStart(t.command);
            ASSERT_NO_FATAL_FAILURE(selectForCommand(selected));
            if (t.copy) {
                AcDbObjectIdArray sources;
                for (const AcDbObjectId& id : selected) sources.append(id);
                AcDbIdMapping map;
                ASSERT_EQ(db()->deepCloneObjects(sources, db()->modelSpaceId(), map), Acad::eOk);
                auto copyOf = [&](AcDbObjectId id) {
                    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
                    return map.compute(pair) && pair.isCloned() ? pair.value() : AcDbObjectId();
                };
                for (const AcDbObjectId& id : selected) {
                    AcDbObjectPointer<AcDbEntity> copy(copyOf(id), AcDb::kForWrite);
                    ASSERT_EQ(copy.openStatus(), Acad::eOk);
                    ASSERT_EQ(copy->transformBy(t.by), Acad::eOk);
                }
                again = copyOf(body);
                for (AcDbObjectId& id : movedModules) id = copyOf(id);
            } else {
                for (const AcDbObjectId& id : selected) {
                    AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
                    ASSERT_EQ(entity.openStatus(), Acad::eOk);
                    ASSERT_EQ(entity->transformBy(t.by), Acad::eOk);
                }
            }
            washplanCommandEnded(t.command);
            {
                SCOPED_TRACE("before it is framed again");
                expectSameLists(listsOf(again, movedModules, t.by.inverse()), placed);
            }
            HostLog::instance().clear();
            nvkMessageBoxes::clearRecords();
            answer({handleTextOf(again).c_str()});
            acedEditor->runCommand(L"BP_Construct");
            EXPECT_TRUE(HostLog::instance().errors().empty()) << HostLog::instance().text();
            EXPECT_EQ(boxTexts(), told) << "what the planner is told and asked is what he was told of the placed unit";
            expectSameLists(listsOf(again, movedModules, t.by.inverse()), placed);
            if (t.copy) {
                SCOPED_TRACE("the original after the copy was framed");
                expectSameLists(listsOf(body, modules, AcGeMatrix3d()), placed);
            }
        }
    }
    acDocManager->reset();
}

// A unit drawn far from the drawing's origin (site coordinates) or turned there is the same unit:
// its two equal legs stay equal for the plain case, whose stiffening follows from it.
TEST_F(CornerConstruction, AUnitFarFromTheOriginOrTurnedThereIsThePlacedUnit)
{
    const struct {
        const char* name;
        AcGePoint3d at;
        AcGeVector3d along;
    } cases[] = {
        {"at the origin", {0, 0, 0}, AcGeVector3d::kXAxis},
        {"100 m away, turned 37 degrees", {123456.5, -65432.25, 0}, AcGeVector3d(std::cos(0.65), std::sin(0.65), 0)},
        {"in site coordinates, turned 200 degrees", {32512345678.5, 5712345678.25, 0},
         AcGeVector3d(std::cos(3.49), std::sin(3.49), 0)},
        {"in site coordinates, turned 37 degrees", {512345678.5, 5712345678.25, 0},
         AcGeVector3d(std::cos(0.65), std::sin(0.65), 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        m_unit.reset();
        freshDrawing();
        ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(k.at, k.along, 1000, 1150));
        m_unit->joinA = m_unit->joinB = 0;
        m_unit->joinC = 1;
        CEwKonstruktion c(m_unit.get());
        c.collect(false);
        EXPECT_TRUE(c.isLongFreeSide(0));
        EXPECT_TRUE(c.isLongFreeSide(1));
        EXPECT_TRUE(c.isPlainCase()) << "legs " << c.sideLength(0) << " and " << c.sideLength(1) << " differ by "
                                     << c.sideLength(0) - c.sideLength(1);
    }
}

// The frame of a unit in site coordinates, far from the drawing's origin, is the frame of the
// same unit at the origin moved there: as many parts in every list, of the same lengths, with
// the same connectors.
TEST_F(CornerConstruction, AUnitInSiteCoordinatesGetsTheFrameItGetsAtTheOrigin)
{
    const struct {
        const char* name;
        int joinA, joinB, joinC, preAssembly, form;
        double height;
    } units[] = {
        {"form 1 legs at walls, storey high, pre-assembled", 1, 1, 0, 1, 5, 2750},
        {"form 1 legs at walls, 1600 high", 1, 1, 0, 0, 5, 1600},
        {"form 2 front at a wall, free legs, 1600 high", 0, 0, 1, 0, 6, 1600},
        {"free-standing, storey high", 0, 0, 0, 0, 5, 2750},
        {"side 1 at a wall, low", 0, 1, 0, 0, 5, 1150},
    };
    const AcGeVector3d along(std::cos(0.65), std::sin(0.65), 0);
    auto summary = [](const CEwKonstruktion& c) {
        std::vector<std::wstring> lines;
        auto profiles = [&](const wchar_t* list, const std::vector<CIwKonsProfil*>& all) {
            std::vector<std::wstring> parts;
            for (const CIwKonsProfil* p : all) {
                if (!p) continue;
                int connectors = 0;
                for (const CIwKonsConnector* k : p->connectors) connectors += k ? 1 : 0;
                parts.push_back(sformat(L"%s %.2f %d", list, p->length, connectors));
            }
            std::sort(parts.begin(), parts.end());
            lines.insert(lines.end(), parts.begin(), parts.end());
        };
        for (const auto& rails : c.floorRails) profiles(L"floor", rails);
        profiles(L"top", c.topRails);
        for (const auto& verticals : c.sideVerticals) profiles(L"side", verticals);
        profiles(L"corner", std::vector<CIwKonsProfil*>(std::begin(c.cornerVerticals), std::end(c.cornerVerticals)));
        profiles(L"depth", c.depthProfiles);
        profiles(L"stiffening", c.stiffeningProfiles);
        profiles(L"extra", c.extraProfiles);
        lines.push_back(sformat(L"brackets %d", static_cast<int>(c.brackets.size())));
        return lines;
    };
    for (const auto& u : units) {
        std::vector<std::wstring> atOrigin;
        for (const AcGePoint3d& at : {AcGePoint3d(0, 0, 0), AcGePoint3d(512345678.5, 5712345678.25, 0),
                                      AcGePoint3d(32512345678.5, 5712345678.25, 0)}) {
            SCOPED_TRACE(::testing::Message() << u.name << " at " << at.x);
            m_unit.reset();
            freshDrawing();
            ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(at, along, 1000, u.height));
            m_unit->joinA = u.joinA;
            m_unit->joinB = u.joinB;
            m_unit->joinC = u.joinC;
            m_unit->preAssembly = u.preAssembly;
            m_unit->formCode = u.form;
            CEwKonstruktion c(m_unit.get());
            c.planner = &m_boxes;
            c.collect(false);
            c.construct();
            if (atOrigin.empty()) {
                atOrigin = summary(c);
                continue;
            }
            EXPECT_EQ(summary(c), atOrigin);
        }
    }
}

// Modules in a unit in site coordinates are held as at the origin: their holders stand where the
// verticals between them would, and no upright is laid twice.
TEST_F(CornerModules, ModulesOfAUnitInSiteCoordinatesAreHeldAsAtTheOrigin)
{
    const AcGeVector3d along(std::cos(0.65), std::sin(0.65), 0);
    std::vector<std::wstring> atOrigin;
    for (const AcGePoint3d& at : {AcGePoint3d(0, 0, 0), AcGePoint3d(512345678.5, 5712345678.25, 0),
                                  AcGePoint3d(32512345678.5, 5712345678.25, 0)}) {
        SCOPED_TRACE(::testing::Message() << "at " << at.x);
        m_unit.reset();
        freshDrawing();
        ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(at, along, 1400, 1600));
        m_unit->joinA = m_unit->joinB = 1;
        CEwKonstruktion probe(m_unit.get());
        probe.collect(false);
        const AcGePoint3d S = probe.sideStartBase(2);
        const AcGeVector3d D = probe.sideAxes[2].direction, N = probe.sideAxes[2].normal;
        // Two modules side by side, 40 apart, sharing the holder between them.
        placeModule(S + D * 550 + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
        placeModule(S + D * (550 + 510 + 40) + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
        CEwKonstruktion c(m_unit.get());
        c.planner = &m_boxes;
        c.collect(false);
        ASSERT_EQ(c.sideModules[2].size(), 2u);
        c.construct();
        std::vector<std::wstring> lines;
        for (const auto* list : {&c.sideVerticals[0], &c.sideVerticals[1], &c.sideVerticals[2], &c.extraProfiles,
                                 &c.depthProfiles, &c.stiffeningProfiles, &c.topRails}) {
            std::vector<std::wstring> parts;
            for (const CIwKonsProfil* p : *list) parts.push_back(sformat(L"%.2f", p->length));
            std::sort(parts.begin(), parts.end());
            std::wstring line;
            for (const auto& p : parts) line += p + L" ";
            lines.push_back(line);
        }
        lines.push_back(sformat(L"%d", static_cast<int>(positions(c, 2, c.sideVerticals[2]).size())));
        if (atOrigin.empty()) {
            atOrigin = lines;
            continue;
        }
        EXPECT_EQ(lines, atOrigin);
    }
}

// Two modules 40 apart share the holder between them wherever the unit stands: in site
// coordinates the two holders' places are worked out to a few millionths of a millimetre apart,
// and they are still one upright with the four connectors of both modules.
TEST_F(CornerModules, ModulesFortyApartShareOneHolderInSiteCoordinatesToo)
{
    const double deg37 = 37.0 * 3.14159265358979323846 / 180.0;
    const struct {
        const char* name;
        AcGePoint3d at;
        double angle;
        double first;  // the first module's insertion point along the front
    } cases[] = {
        {"at the origin, turned 37 degrees", {0, 0, 0}, deg37, 700},
        {"in site coordinates, along X", {512345678.5, 5712345678.25, 0}, 0.0, 700},
        {"in site coordinates, turned 37 degrees", {512345678.5, 5712345678.25, 0}, deg37, 700},
        {"a million metres out, turned 37 degrees", {1e9 + 0.3, -1e9 + 0.7, 0}, deg37, 713.3},
        {"32 million metres out, turned 37 degrees", {32512345678.5, 5712345678.25, 0}, deg37, 700},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        m_unit.reset();
        freshDrawing();
        ASSERT_NO_FATAL_FAILURE(drawRightAngledUnit(k.at, AcGeVector3d(std::cos(k.angle), std::sin(k.angle), 0), 1400, 1600));
        m_unit->joinA = m_unit->joinB = 1;
        CEwKonstruktion probe(m_unit.get());
        probe.collect(false);
        const AcGePoint3d S = probe.sideStartBase(2);
        const AcGeVector3d D = probe.sideAxes[2].direction, N = probe.sideAxes[2].normal;
        // The module reaches 250 left and 260 right of its insertion point.
        placeModule(S + D * k.first + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
        placeModule(S + D * (k.first + 260 + 40 + 250) + N * 100 + AcGeVector3d(0, 0, 200), L"WC-100");
        CEwKonstruktion c(m_unit.get());
        c.planner = &m_boxes;
        c.collect(false);
        ASSERT_EQ(c.sideModules[2].size(), 2u);
        c.construct();
        int between = 0;
        for (const CIwKonsProfil* v : c.sideVerticals[2]) {
            const double x = positions(c, 2, {const_cast<CIwKonsProfil*>(v)})[0];
            if (x < k.first + 260 - 1 || x > k.first + 300 + 1) continue;
            ++between;
            int connectors = 0;
            for (const CIwKonsConnector* connector : v->connectors) connectors += connector ? 1 : 0;
            EXPECT_EQ(connectors, 4) << "the holder holds both modules";
        }
        EXPECT_EQ(between, 1) << "one upright between the modules";
    }
}

// A module is set onto a side along the side's face (the face's first axis is the module's X
// axis). On a unit the host mirrored that face runs against the side's direction, so the module's
// left extent (250 mm of this one; its right one is 260) lies towards the side's end; likewise for
// a module turned round. Its range, and the holders beside it, are where its body is.
TEST_F(CornerModules, AModuleLiesAlongTheSideAsItIsPlaced)
{
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-100, 0, 0), AcGeVector3d::kXAxis));
    const struct {
        const char* name;
        bool mirroredUnit, turned, mirroredModule;
        double towardsStart;  // the extent that lies towards the side's start
    } cases[] = {
        {"unit as drawn", false, false, false, 250},
        {"unit mirrored by the host", true, false, false, 260},
        {"unit as drawn, module turned round", false, true, false, 260},
        {"unit mirrored, module turned round", true, true, false, 250},
        {"unit as drawn, module block mirrored", false, false, true, 260},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        freshDrawing();
        const AcDbObjectId body = corner({0, 0, 0}, 1200, 1500, -4, 1150);
        if (k.mirroredUnit) {
            AcDbObjectPointer<AcDbEntity> mesh(body, AcDb::kForWrite);
            ASSERT_EQ(mesh.openStatus(), Acad::eOk);
            mesh->transformBy(mirror);
        }
        m_unit.reset(static_cast<CEcke*>(openInstwand(body, 1)));
        ASSERT_NE(m_unit, nullptr);
        CEwKonstruktion c(m_unit.get());
        c.planner = &m_boxes;
        c.collect(false);
        const AcGePoint3d S = c.sideStartBase(2);
        const AcGeVector3d D = c.sideAxes[2].direction, N = c.sideAxes[2].normal;
        const double middle = c.sideLength(2) / 2;
        const AcGePoint3d at = S + D * middle + N * 100 + AcGeVector3d(0, 0, 200);
        // The module's X axis as the module jig sets it: the first axis of the face at the point.
        ArchWallFace face;
        ASSERT_TRUE(Archkit::getWallFace(AcDbObjectId(), AcGePoint3d(at.x - N.x * 100, at.y - N.y * 100, 0),
                                         AcGeMatrix3d(), false, face));
        AcGePoint3d origin;
        AcGeVector3d x, y;
        face.plane.getCoordSystem(origin, x, y);
        if (k.turned) x = -x;
        const AcDbObjectId id = placeModule(at, L"WC-100");
        {
            AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForWrite);
            ASSERT_EQ(block.openStatus(), Acad::eOk);
            block->setRotation(std::atan2(x.y, x.x));
            if (k.mirroredModule)
                block->transformBy(AcGeMatrix3d::mirroring(AcGePlane(at, x)));
        }
        c.collect(false);
        ASSERT_EQ(c.sideModules[2].size(), 1u);
        const CIwBlocker& m = c.sideModules[2][0];
        EXPECT_NEAR(m.x0, middle - k.towardsStart, 1e-6);
        EXPECT_NEAR(m.x1, middle + (510 - k.towardsStart), 1e-6);
        c.construct();
        const std::vector<double> verticals = positions(c, 2, c.sideVerticals[2]);
        for (double holder : {m.x0 - 20, m.x1 + 20})
            EXPECT_EQ(std::count_if(verticals.begin(), verticals.end(), [&](double v) { return std::fabs(v - holder) < 1e-6; }), 1)
                << holder;
    }
}
