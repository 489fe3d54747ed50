// The flange's views drawn into the host's recorder: the single-line symbol, the lifted axis,
// the reference edge, the detailed and simplified bodies with their bolt holes, the solids of
// the explode, and the proxy graphics and explode of the flange itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "AcDb3dSolid.h"
#include "absurd_numbers_check.h"
#include "AcDbIdMapping.h"
#include "AcDbLine.h"
#include "AcGiDrawRecorder.h"
#include "AcRxClass.h"
#include "ModelSpaceRenderer.h"
#include "nvkDispCfgManager.h"
#include "NvkStreamAcad.h"
#include "nvkDbFlanschDispReps.h"
#include "nvkVpDispCfg.h"
#include "flange_test_support.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// DN 100 of the sample set: pipe radius 57.15, disc radius 110 (length 18), overall 70, eight
// holes of radius 9 on the circle of radius 90.
class FlangeViewTest : public ::testing::Test {
protected:
    int drawView(NvkDbDispRep& view, AcDbEntity* part, int mode, AcGiRegenType regen = kAcGiStandardDisplay,
                 const AcGeVector3d& viewDirection = AcGeVector3d::kZAxis, bool solids = false)
    {
        recorder.clear();
        recorder.setRegenType(regen);
        config.setBauteilDisplayMode(mode);
        NvkStreamAcad stream(part, recorder.worldDraw(), &config);
        stream.setViewDirection(viewDirection);
        stream.setSolidOutput(solids);
        return view.draw(&stream, nullptr);
    }
    std::vector<const DrawPrimitive*> primitives(PrimitiveKind kind) const
    {
        std::vector<const DrawPrimitive*> found;
        for (const DrawPrimitive& p : recorder.record().primitives) {
            if (p.kind == kind && p.nestingDepth == 0) found.push_back(&p);
        }
        return found;
    }
    // The greatest and least distance along the direction from the origin over all meshes.
    std::pair<double, double> meshSpan(const AcGeVector3d& dir) const
    {
        double low = 1e300, high = -1e300;
        for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
            for (const AcGePoint3d& p : mesh->points) {
                const double t = (p - AcGePoint3d::kOrigin).dotProduct(dir);
                low = std::min(low, t);
                high = std::max(high, t);
            }
        }
        return {low, high};
    }
    nvkDbFlansch* flange(AcDbObjectId row, const AcGePoint3d& at = AcGePoint3d(0, 0, 0), int bezug = 4)
    {
        FlangeSetup setup;
        setup.bezugType = bezug;
        m_flanges.emplace_back(makeFlange(row, at, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), setup));
        return m_flanges.back().get();
    }

    FlangeDrawing fx;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
    std::vector<std::unique_ptr<nvkDbFlansch>> m_flanges;
};

}  // namespace

TEST_F(FlangeViewTest, ViewClassesAreTheModulesOwn)
{
    const struct {
        const wchar_t* name;
        AcRxClass* desc;
    } classes[] = {
        {L"nvkDbFlansch", nvkDbFlansch::desc()},
        {L"nvkDbFlanschBodyDispRep", nvkDbFlanschBodyDispRep::desc()},
        {L"nvkDbFlanschSingleLineDispRep", nvkDbFlanschSingleLineDispRep::desc()},
        {L"nvkDbFlanschAxisDispRep", nvkDbFlanschAxisDispRep::desc()},
        {L"nvkDbFlanschBezugDispRep", nvkDbFlanschBezugDispRep::desc()},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(acrxFindClass(c.name), c.desc);
    }
    nvkDbFlanschAxisDispRep axis;
    EXPECT_EQ(axis.entityClass(), nvkDbFlansch::desc());
}

TEST_F(FlangeViewTest, SingleLineSymbolIsAxisAndCrossStroke)
{
    nvkDbFlanschBodyDispRep body;
    for (const double z : {1.0, 0.001}) {
        SCOPED_TRACE(z);
        FlangeSetup setup;
        setup.unitFactor = z;
        std::unique_ptr<nvkDbFlansch> part(
            makeFlange(fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1), setup));
        ASSERT_EQ(drawView(body, part.get(), 2), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
        EXPECT_TRUE(samePoint(lines[0]->points[0], AcGePoint3d(0, 0, 0)));
        EXPECT_TRUE(samePoint(lines[0]->points[1], AcGePoint3d(70 * z, 0, 0)));
        // The stroke: half-length of the disc radius, centred a third of the way along, across
        // the axis.
        const AcGePoint3d a = lines[1]->points[0], b = lines[1]->points[1];
        EXPECT_NEAR(a.distanceTo(b), 2 * 110 * z, 1e-9);
        EXPECT_TRUE(samePoint(a + (b - a) / 2, AcGePoint3d(70 * z / 3, 0, 0)));
        EXPECT_NEAR((b - a).dotProduct(AcGeVector3d::kXAxis), 0.0, 1e-9);
    }
}

TEST_F(FlangeViewTest, AxisIsLiftedClearOfTheDisc)
{
    nvkDbFlansch* part = flange(fx.row(100));
    nvkDbFlanschAxisDispRep axis;
    struct Case {
        const char* name;
        AcGeVector3d view;
        AcGiRegenType regen;
        int mode;
        int lines;
        double lift;
    };
    const Case cases[] = {
        {"seen across", AcGeVector3d(0, 0, 1), kAcGiStandardDisplay, 1, 1, 110 * 1.1},
        {"seen at 30 degrees", AcGeVector3d(std::cos(kPi / 6), 0, std::sin(kPi / 6)), kAcGiStandardDisplay, 1, 1,
         110 / 0.5 * 1.1},
        {"seen along the axis", AcGeVector3d(1, 0, 0), kAcGiStandardDisplay, 1, 1, 110},
        {"explode", AcGeVector3d(0, 0, 1), kAcGiForExplode, 1, 1, 0},
        {"single-line display", AcGeVector3d(0, 0, 1), kAcGiStandardDisplay, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(drawView(axis, part, c.mode, c.regen, c.view), 1);
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        if (!c.lines) continue;
        EXPECT_TRUE(samePoint(lines[0]->points[0], AcGePoint3d(0, 0, 0) + c.view * c.lift, 1e-6));
        EXPECT_TRUE(samePoint(lines[0]->points[1], AcGePoint3d(70, 0, 0) + c.view * c.lift, 1e-6));
    }
    // Small sizes drawn as single lines get no axis.
    config.set1StrichFuerKleineDimensionen(true);
    config.setMaxMMFuerEinStrich(150);
    ASSERT_EQ(drawView(axis, part, 1), 1);
    EXPECT_TRUE(primitives(PrimitiveKind::Polyline).empty());
}

TEST_F(FlangeViewTest, ReferenceEdgeRunsBetweenThePortsReferencePoints)
{
    nvkDbFlanschBezugDispRep bezug;
    nvkDbFlansch* onAxis = flange(fx.row(100), AcGePoint3d(0, 0, 0), 4);
    ASSERT_EQ(drawView(bezug, onAxis, 1), 1);
    EXPECT_TRUE(primitives(PrimitiveKind::Polyline).empty());

    nvkDbFlansch* bottom = flange(fx.row(100), AcGePoint3d(0, 0, 0), 5);
    for (const AcGiRegenType regen : {kAcGiShadedDisplay, kAcGiForExplode}) {
        ASSERT_EQ(drawView(bezug, bottom, 1, regen), 1);
        EXPECT_TRUE(primitives(PrimitiveKind::Polyline).empty());
    }
    ASSERT_EQ(drawView(bezug, bottom, 1), 1);
    const auto lines = primitives(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(samePoint(lines[0]->points[0], AcGePoint3d(0, 0, -57.15)));
    EXPECT_TRUE(samePoint(lines[0]->points[1], AcGePoint3d(70, 0, -57.15)));
}

TEST_F(FlangeViewTest, DetailedBodyCarriesTheBoltHoles)
{
    nvkDbFlansch* part = flange(fx.row(100), AcGePoint3d(0, 0, 0));
    nvkDbFlanschBodyDispRep body;
    ASSERT_EQ(drawView(body, part, 1), 1);
    // Hub: ring and shell; disc: shell, eight holes, two rings; neck cone; neck.
    EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), 15u);
    const auto span = meshSpan(AcGeVector3d::kXAxis);
    EXPECT_NEAR(span.first, 0.0, 1e-9);
    EXPECT_NEAR(span.second, 70.0, 1e-9);

    // The holes: shells whose rings are centred off the axis, on the bolt circle, half a pitch
    // off the flange's normal (Z).
    std::vector<double> angles;
    for (const DrawPrimitive* mesh : primitives(PrimitiveKind::Mesh)) {
        if (mesh->rows != 2) continue;
        AcGeVector3d sum;
        const Adesk::UInt32 n = mesh->columns - 1;
        for (Adesk::UInt32 i = 0; i < n; ++i) sum += mesh->points[i] - AcGePoint3d::kOrigin;
        const AcGePoint3d centre = AcGePoint3d::kOrigin + sum / n;
        const double offAxis = std::hypot(centre.y, centre.z);
        if (offAxis < 1e-6) continue;
        EXPECT_NEAR(offAxis, 90.0, 1e-6);
        EXPECT_NEAR(centre.x, 2.0, 1e-6);
        EXPECT_NEAR(mesh->points[0].distanceTo(centre), 9.0, 1e-6);
        // Angle from +Z turning about +X (towards -Y).
        double angle = std::atan2(-centre.y, centre.z) * 180 / kPi;
        if (angle < 0) angle += 360;
        angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    ASSERT_EQ(angles.size(), 8u);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(angles[static_cast<std::size_t>(k)], 22.5 + 45 * k, 1e-6);

    // Drawn again from the flange's cache: the same meshes.
    ASSERT_EQ(drawView(body, part, 1), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), 15u);
}

// The row's hole count is drawn only as far as the holes fit side by side on the bolt circle: a
// damaged count must not build a mesh per hole until memory runs out.
TEST_F(FlangeViewTest, BoltHolesAreBoundedByWhatFitsOnTheBoltCircle)
{
    struct Case {
        const char* name;
        Adesk::Int32 count;
        double holeRadius;
        double circleRadius;
        std::size_t drawnHoles;
    };
    const Case cases[] = {
        {"the row's eight", 8, 9, 90, 8},
        // pi / asin(9 / 90) = 31.4.
        {"more than fit", 40, 9, 90, 31},
        {"the stored maximum", 2147483647, 9, 90, 31},
        // Six holes of radius 45 touch on a circle of radius 90; a seventh would overlap.
        {"touching holes fit", 6, 45, 90, 6},
        {"one more than touch", 7, 45, 90, 6},
        {"a hole wider than the circle", 4, 100, 90, 1},
        {"tiny holes, huge count", 2147483647, 1e-9, 90, 360},
        {"no hole radius", 8, 0, 90, 0},
        {"negative count", -3, 9, 90, 0},
    };
    nvkDbFlanschBodyDispRep body;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId row = fx.extraRow(100, [&](nvkDbFlanschDataDictRecord& r) {
            r.lochAnzahl = c.count;
            r.lochRadius = c.holeRadius;
            r.lochkreisRadius = c.circleRadius;
        });
        nvkDbFlansch* part = flange(row);
        ASSERT_EQ(drawView(body, part, 1), 1);
        // Hub ring and shell, disc shell and two rings, neck cone, neck: 7, then one per hole.
        EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), 7u + c.drawnHoles);
    }
}

TEST_F(FlangeViewTest, DetailedAndSimplifiedBodiesAreEquallyLong)
{
    // A second hub puts the disc inside the following sections.
    const AcDbObjectId hubbed = fx.extraRow(100, [](nvkDbFlanschDataDictRecord& r) {
        r.radius2 = 70;
        r.laenge2 = 5;
    });
    struct Case {
        const char* name;
        AcDbObjectId row;
        double length;
        std::size_t detailedMeshes;
    };
    const Case cases[] = {
        {"no second hub", fx.row(100), 70, 15},
        // hub 2, disc 18 (not advancing), cone 38, neck 12: 2 + 5 + 38 + 12.
        {"second hub", hubbed, 57, 19},
    };
    nvkDbFlanschBodyDispRep body;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbFlansch* part = flange(c.row);
        ASSERT_EQ(drawView(body, part, 1), 1);
        EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), c.detailedMeshes);
        EXPECT_NEAR(meshSpan(AcGeVector3d::kXAxis).second, c.length, 1e-9);
        ASSERT_EQ(drawView(body, part, 0), 1);
        // Simplified: two rings, the disc block and the neck; no holes.
        EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), 4u);
        EXPECT_NEAR(meshSpan(AcGeVector3d::kXAxis).second, c.length, 1e-9);
    }
}

TEST_F(FlangeViewTest, ExplodeRegenerationGivesOneSolidPerSection)
{
    const AcDbObjectId hubbed = fx.extraRow(100, [](nvkDbFlanschDataDictRecord& r) {
        r.radius2 = 70;
        r.laenge2 = 5;
    });
    struct Case {
        const char* name;
        AcDbObjectId row;
        AcGiRegenType regen;
        bool solidOutput;
        std::size_t solids;
    };
    const Case cases[] = {
        {"hub, disc, cone, neck", fx.row(100), kAcGiForExplode, false, 4},
        {"solid output asked for", fx.row(100), kAcGiStandardDisplay, true, 4},
        // The disc of a flange with a second hub also gets the hub's cylinder over its length.
        {"with a second hub", hubbed, kAcGiForExplode, false, 6},
    };
    nvkDbFlanschBodyDispRep body;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbFlansch* part = flange(c.row);
        ASSERT_EQ(drawView(body, part, 1, c.regen, AcGeVector3d::kZAxis, c.solidOutput), 1);
        const auto drawables = primitives(PrimitiveKind::Drawable);
        EXPECT_EQ(drawables.size(), c.solids);
        for (const DrawPrimitive* d : drawables) EXPECT_EQ(d->className, L"AcDb3dSolid");
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
    }
}

TEST_F(FlangeViewTest, MissingPartOrRowAnswers0)
{
    nvkDbFlanschBodyDispRep body;
    nvkDbFlanschAxisDispRep axis;
    nvkDbFlanschBezugDispRep bezug;
    nvkDbFlanschSingleLineDispRep singleLine;
    NvkDbDispRep* views[] = {&body, &axis, &bezug, &singleLine};
    AcDbLine foreign(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
    nvkDbFlansch rowless;
    for (NvkDbDispRep* view : views) {
        SCOPED_TRACE(view->isA()->name());
        EXPECT_EQ(drawView(*view, &foreign, 1), 0);
        EXPECT_EQ(drawView(*view, &rowless, 1), 0);
        EXPECT_EQ(view->draw(nullptr, nullptr), 0);
    }
}

TEST_F(FlangeViewTest, ProxyGraphicsAndExplodeDrawLikeTheFlange)
{
    const AcDbObjectId id =
        addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
    AcDbObjectPointer<nvkDbFlansch> part(id, AcDb::kForWrite);
    ASSERT_TRUE(part);

    AcGiDrawRecorder direct;
    direct.drawEntity(part.object());
    // The host saves proxy graphics through a world draw of the proxy regeneration.
    AcGiDrawRecorder proxy(kAcGiSaveWorldDrawForProxy);
    part->saveAs(proxy.worldDraw());
    EXPECT_FALSE(proxy.record().primitives.empty());
    EXPECT_EQ(proxy.record().count(PrimitiveKind::Mesh), direct.record().count(PrimitiveKind::Mesh));
    EXPECT_GE(proxy.record().count(PrimitiveKind::Mesh), 15u);

    AcDbVoidPtrArray pieces;
    ASSERT_EQ(part->explode(pieces), Acad::eOk);
    int solids = 0;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(pieces[i]);
        if (AcDb3dSolid::cast(entity)) ++solids;
        delete entity;
    }
    EXPECT_EQ(solids, 4);
}

TEST_F(FlangeViewTest, DetailedBodyOfARowWithABlockDrawsTheBlockAtThePart)
{
    // A block drawing whose flange runs along its +X axis from its origin.
    const auto file = tubecoreTempFolder("flange_blocks") / "FL_TEST.dwg";
    {
        AcDbDatabase block(true, true);
        ASSERT_EQ(addToModelSpace(&block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(70, 0, 0))).isNull(), false);
        ASSERT_EQ(block.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    const AcDbObjectId row =
        fx.extraRow(100, [&](nvkDbFlanschDataDictRecord& r) { r.blockDatei = file.wstring(); });
    FlangeSetup setup;
    std::unique_ptr<nvkDbFlansch> part(
        makeFlange(row, AcGePoint3d(100, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d(0, 0, 1), setup));
    nvkDbFlanschBodyDispRep body;
    for (const AcGiRegenType regen : {kAcGiStandardDisplay, kAcGiForExplode}) {
        SCOPED_TRACE(static_cast<int>(regen));
        ASSERT_EQ(drawView(body, part.get(), 1, regen), 1);
        // Nothing of the flange's own: neither meshes nor section solids.
        EXPECT_TRUE(primitives(PrimitiveKind::Mesh).empty());
        std::vector<AcGePoint3d> line;
        for (const DrawPrimitive& p : recorder.record().primitives) {
            EXPECT_NE(p.className, L"AcDb3dSolid");
            if (p.kind == PrimitiveKind::Polyline && p.nestingDepth > 0) line = worldPoints(p);
        }
        ASSERT_EQ(line.size(), 2u);
        EXPECT_TRUE(samePoint(line[0], AcGePoint3d(100, 0, 0), 1e-9));
        EXPECT_TRUE(samePoint(line[1], AcGePoint3d(100, 70, 0), 1e-9));
    }
    // The simplified body ignores the block.
    ASSERT_EQ(drawView(body, part.get(), 0), 1);
    EXPECT_EQ(primitives(PrimitiveKind::Mesh).size(), 4u);
}

// Flanges drawn the way the host regenerates model space, in plan and in an iso view, on screen
// and for the explode: a flange whose row has a block shows the block along its own axis, also
// as a mirrored copy and after the drawing is saved and reopened; a flange whose row names a
// block file that does not exist, and one whose row has no block, show their generic bodies
// (meshes on screen, section solids for the explode); no regeneration adds a record.
TEST_F(FlangeViewTest, BlocksOfCopiedMirroredAndReopenedFlangesAndMissingBlockFiles)
{
    nvkVpDispCfg* shared = nvkDispCfgManager::instance().getVpDispCfgForWrite();
    shared->setBauteilDisplayMode(nvkVpDispCfg::kDetailliert);
    const auto folder = tubecoreTempFolder("flange_block_states");
    const auto file = folder / "FL_STATES.dwg";
    {
        AcDbDatabase block(true, true);
        ASSERT_FALSE(addToModelSpace(&block, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(70, 0, 0))).isNull());
        ASSERT_EQ(block.saveAs(file.wstring().c_str()), Acad::eOk);
    }
    const AcDbObjectId withBlock = fx.extraRow(100, [&](nvkDbFlanschDataDictRecord& r) { r.blockDatei = file.wstring(); });
    const AcDbObjectId missing =
        fx.extraRow(100, [&](nvkDbFlanschDataDictRecord& r) { r.blockDatei = (folder / "NO_SUCH_BLOCK.dwg").wstring(); });
    const AcGeVector3d x(1, 0, 0), z(0, 0, 1);
    const AcDbObjectId blockFlange = addFlange(fx.db(), withBlock, AcGePoint3d(0, 0, 0), x, z);
    const AcDbObjectId missingFlange = addFlange(fx.db(), missing, AcGePoint3d(0, 500, 0), x, z);
    const AcDbObjectId plainFlange = addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 1000, 0), x, z);
    AcDbObjectIdArray ids;
    ids.append(blockFlange);
    AcDbIdMapping idMap;
    ASSERT_EQ(fx.db()->deepCloneObjects(ids, fx.db()->modelSpaceId(), idMap), Acad::eOk);
    AcDbIdPair pair(blockFlange, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pair));
    {
        AcDbObjectPointer<nvkDbFlansch> copy(pair.value(), AcDb::kForWrite);
        ASSERT_EQ(copy->transformBy(AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3, 0, 0), AcGeVector3d(1, 1, 1).normal()))),
                  Acad::eOk);
    }
    struct Expected {
        AcDbHandle handle;
        bool block;
        AcGePoint3d start, end;
    };
    std::vector<Expected> expected;
    for (const auto& [id, block] : {std::pair{blockFlange, true}, std::pair{missingFlange, false},
                                    std::pair{plainFlange, false}, std::pair{pair.value(), true}}) {
        AcDbObjectPointer<nvkDbFlansch> part(id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        expected.push_back({part->getDbHandle(), block, part->startPoint(), part->endPoint()});
    }

    auto regenerate = [&](AcDbDatabase* db) {
        for (const AcGiRegenType regen : {kAcGiStandardDisplay, kAcGiForExplode}) {
            for (const AcGeVector3d& direction : {AcGeVector3d(0, 0, 1), AcGeVector3d(1, -1, 1)}) {
                SCOPED_TRACE(testing::Message() << "regeneration " << static_cast<int>(regen) << " view " << direction.x);
                AcGiDrawRecorder host(regen);
                const AcGeVector3d unit = direction.normal();
                host.setView(AcGePoint3d::kOrigin + unit * 1e5, AcGePoint3d::kOrigin,
                             unit.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kYAxis : AcGeVector3d::kZAxis);
                const AcDbHandle before = db->handseed();
                ASSERT_EQ(recordModelSpace(db, host), Acad::eOk);
                EXPECT_EQ(db->handseed(), before) << "a regeneration added records to the drawing";
                const DrawRecord& record = host.record();
                std::size_t flanges = 0;
                for (std::size_t i = 0; i < record.primitives.size(); ++i) {
                    const DrawPrimitive& top = record.primitives[i];
                    if (top.kind != PrimitiveKind::Drawable || top.parent != -1 || top.className != L"nvkDbFlansch") continue;
                    ASSERT_LT(flanges, expected.size());
                    const Expected& e = expected[flanges++];
                    int blocks = 0, meshes = 0, solids = 0;
                    std::vector<AcGePoint3d> line;
                    for (int k = static_cast<int>(i) + 1; k < top.endIndex; ++k) {
                        const DrawPrimitive& p = record.primitives[static_cast<std::size_t>(k)];
                        if (p.kind == PrimitiveKind::Drawable && p.className == L"AcDbBlockTableRecord") ++blocks;
                        if (p.kind == PrimitiveKind::Drawable && p.className == L"AcDb3dSolid") ++solids;
                        if (p.kind == PrimitiveKind::Mesh) ++meshes;
                        if (blocks > 0 && line.empty() && p.kind == PrimitiveKind::Polyline && p.nestingDepth > 1)
                            line = worldPoints(p);
                    }
                    if (e.block) {
                        EXPECT_EQ(blocks, 1);
                        EXPECT_EQ(meshes + solids, 0);
                        ASSERT_EQ(line.size(), 2u);
                        EXPECT_TRUE(samePoint(line[0], e.start, 1e-9));
                        EXPECT_TRUE(samePoint(line[1], e.end, 1e-9));
                    } else {
                        EXPECT_EQ(blocks, 0);
                        EXPECT_GT(regen == kAcGiForExplode ? solids : meshes, 0);
                    }
                }
                EXPECT_EQ(flanges, expected.size());
            }
        }
    };
    {
        SCOPED_TRACE("in the working drawing");
        regenerate(fx.db());
    }
    const auto saved = folder / "flanges.dwg";
    ASSERT_EQ(fx.db()->saveAs(saved.wstring().c_str()), Acad::eOk);
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(saved.wstring().c_str()), Acad::eOk);
    {
        SCOPED_TRACE("saved and reopened");
        regenerate(&reopened);
    }
}

// Every stored number replaced in turn by an absurd value: the flange reads as damaged or
// draws finite points only; never a crash.
TEST_F(FlangeViewTest, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    nvkDbFlansch* part = flange(fx.row(100));
    nvkDbFlanschBodyDispRep body;
    nvkDbFlanschSingleLineDispRep line;
    nvkDbFlanschAxisDispRep axis;
    expectAbsurdNumbersReadAsDamagedOrDrawFinite(*part, recorder, {&body, &line, &axis});
}
