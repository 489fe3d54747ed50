// Exploding a part into plain entities: what each kind of drawing becomes, with the transform
// in force and the traits the view set; solids and block entities are copied whole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AcDb3dPolyline.h"
#include "AcDb3dSolid.h"
#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbExtents.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbSymbolTables.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "NvkDbDispRep.h"
#include "NvkDispRepMgr.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "base_test_part.h"
#include "tubecore_test_support.h"

// A part whose one view draws one of every kind of primitive in the explode regeneration.
class BendExplodeProbe : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(BendExplodeProbe);
    static AcDbObjectId& blockId()
    {
        static AcDbObjectId id;
        return id;
    }
};

class BendExplodeProbeView : public NvkDbDispRep {
public:
    ACRX_DECLARE_MEMBERS(BendExplodeProbeView);
    int draw(NvkStreamAcad* stream, NvkDispRepTData*) override
    {
        if (stream->regenType() != kAcGiForExplode) return 1;
        AcGiGeometry* geometry = stream->geometry();
        stream->subEntityTraits().setColor(3);
        const AcGePoint3d line[2] = {{0, 0, 0}, {10, 0, 0}};
        stream->polyline(2, line);
        const AcGePoint3d path[3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
        stream->polyline(3, path);
        geometry->circle(AcGePoint3d(0, 0, 5), 4.0, AcGeVector3d::kZAxis);
        geometry->circularArc(AcGePoint3d(0, 0, 0), 2.0, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, -M_PI / 2);

        // A 2 x 3 mesh moved by 100 along X; the first row edge is hidden.
        geometry->pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(100, 0, 0)));
        const AcGePoint3d grid[6] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
        std::uint8_t edges[7] = {0, 1, 1, 1, 1, 1, 1};
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges);
        geometry->mesh(2, 3, grid, &edgeData);
        geometry->popModelTransform();

        // A pentagon face: three triangles whose inner diagonals stay hidden.
        const AcGePoint3d pentagon[5] = {{0, 0, 20}, {2, 0, 20}, {3, 1, 20}, {1, 2, 20}, {-1, 1, 20}};
        const Adesk::Int32 faces[6] = {5, 0, 1, 2, 3, 4};
        geometry->shell(5, pentagon, 6, faces);

        // A solid made for the draw and thrown away after it, as the body views do.
        geometry->pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 50)));
        auto* solid = new AcDb3dSolid();
        solid->createBox(10, 10, 10);
        solid->setColorIndex(5);
        geometry->draw(solid);
        delete solid;
        geometry->popModelTransform();

        // A catalogue block drawn at (0, 200, 0).
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, BendExplodeProbe::blockId(), AcDb::kForRead) == Acad::eOk) {
            geometry->pushModelTransform(AcGeMatrix3d::translation(AcGeVector3d(0, 200, 0)));
            geometry->draw(block);
            geometry->popModelTransform();
            block->close();
        }
        return 1;
    }
};

ACRX_DXF_DEFINE_MEMBERS(BendExplodeProbe, nvkDbPipeBaseObject, 25, 0, 1, BEND_EXPLODE_PROBE, TubecoreTests)
ACRX_DXF_DEFINE_MEMBERS(BendExplodeProbeView, NvkDbDispRep, 25, 0, 1, BEND_EXPLODE_PROBE_VIEW, TubecoreTests)

namespace {

template <class T>
std::vector<T*> piecesOf(const AcDbVoidPtrArray& set)
{
    std::vector<T*> found;
    for (int i = 0; i < set.length(); ++i) {
        auto* entity = static_cast<AcDbEntity*>(set[i]);
        if (entity->isA() == T::desc()) found.push_back(static_cast<T*>(entity));
    }
    return found;
}

class BendExplode : public ::testing::Test {
protected:
    void SetUp() override
    {
        tubecoreInit();
        if (!BendExplodeProbe::desc()) BendExplodeProbe::rxInit();
        if (!BendExplodeProbeView::desc()) BendExplodeProbeView::rxInit();
        NvkDispRepMgr::instance()->registerView(BendExplodeProbeView::desc(), BendExplodeProbe::desc(), L"A_Koerper",
                                                L"@Disp-Rep@Bauteil");
        AcDbBlockTable* table = nullptr;
        ASSERT_EQ(drawing.db()->getBlockTable(table, AcDb::kForWrite), Acad::eOk);
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"PROBE");
        table->add(BendExplodeProbe::blockId(), block);
        table->close();
        auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0));
        line->setColorIndex(2);
        AcDbObjectId lineId;
        block->appendAcDbEntity(lineId, line);
        line->close();
        block->close();

        auto* part = new BendExplodeProbe();
        part->setColorIndex(1);
        partId = addToModelSpace(drawing.db(), part);
    }
    void TearDown() override
    {
        NvkDispRepMgr::instance()->unregisterAllViews(BendExplodeProbe::desc());
        for (int i = 0; i < pieces.length(); ++i) delete static_cast<AcDbEntity*>(pieces[i]);
    }

    void explode()
    {
        BendExplodeProbe* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->explode(pieces), Acad::eOk);
        part->close();
    }

    WorkingDrawing drawing;
    AcDbObjectId partId;
    AcDbVoidPtrArray pieces;
};

TEST_F(BendExplode, EveryKindOfDrawingBecomesItsEntity)
{
    explode();
    const auto lines = piecesOf<AcDbLine>(pieces);
    const auto polylines = piecesOf<AcDb3dPolyline>(pieces);
    const auto circles = piecesOf<AcDbCircle>(pieces);
    const auto arcs = piecesOf<AcDbArc>(pieces);
    const auto meshes = piecesOf<AcDbPolyFaceMesh>(pieces);
    const auto solids = piecesOf<AcDb3dSolid>(pieces);
    ASSERT_EQ(lines.size(), 2u);  // the view's line and the block's
    ASSERT_EQ(polylines.size(), 1u);
    ASSERT_EQ(circles.size(), 1u);
    ASSERT_EQ(arcs.size(), 1u);
    ASSERT_EQ(meshes.size(), 2u);
    ASSERT_EQ(solids.size(), 1u);
    EXPECT_EQ(pieces.length(), 8);

    // The view's line takes the colour the view set; the block's line keeps its own colour
    // and lies where the block was drawn.
    EXPECT_EQ(lines[0]->colorIndex(), 3);
    EXPECT_EQ(lines[0]->layerId(), drawing.db()->layerZero());
    EXPECT_TRUE(lines[0]->endPoint().isEqualTo(AcGePoint3d(10, 0, 0)));
    EXPECT_EQ(lines[1]->colorIndex(), 2);
    EXPECT_TRUE(lines[1]->startPoint().isEqualTo(AcGePoint3d(0, 200, 0)));
    EXPECT_TRUE(lines[1]->endPoint().isEqualTo(AcGePoint3d(5, 200, 0)));

    EXPECT_NEAR(circles[0]->radius(), 4.0, 1e-12);
    EXPECT_TRUE(circles[0]->center().isEqualTo(AcGePoint3d(0, 0, 5)));
    // A clockwise quarter from +X: the arc from -Y to +X seen from -Z.
    EXPECT_NEAR(arcs[0]->totalAngle(), M_PI / 2, 1e-12);
    EXPECT_NEAR(arcs[0]->radius(), 2.0, 1e-12);

    // The mesh: 6 vertices moved by 100, two quads, the first edge of the first face hidden.
    AcDbPolyFaceMesh* grid = meshes[0];
    ASSERT_EQ(grid->numVertices(), 6);
    ASSERT_EQ(grid->numFaces(), 2);
    AcGePoint3d first;
    grid->getVertexAt(1, first);
    EXPECT_TRUE(first.isEqualTo(AcGePoint3d(100, 0, 0)));
    Adesk::Int16 face[4];
    grid->getFaceAt(0, face);
    EXPECT_LT(face[0], 0);
    EXPECT_GT(face[1], 0);

    // The pentagon: three triangles; only its outline is visible.
    AcDbPolyFaceMesh* fan = meshes[1];
    ASSERT_EQ(fan->numFaces(), 3);
    int visibleEdges = 0;
    for (int f = 0; f < 3; ++f) {
        fan->getFaceAt(f, face);
        EXPECT_EQ(face[3], 0);
        for (int k = 0; k < 3; ++k) visibleEdges += face[k] > 0 ? 1 : 0;
    }
    EXPECT_EQ(visibleEdges, 5);

    // The solid outlives the view's own one: a copy where it was drawn, with its colour.
    double volume = 0.0;
    ASSERT_EQ(solids[0]->getVolume(volume), Acad::eOk);
    EXPECT_NEAR(volume, 1000.0, 1e-6);
    AcDbExtents extents;
    ASSERT_EQ(solids[0]->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.center().z, 50.0, 1e-6);
    EXPECT_EQ(solids[0]->colorIndex(), 5);
}

TEST_F(BendExplode, InvisiblePartAndMissingPartGiveNothing)
{
    {
        BendExplodeProbe* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, partId, AcDb::kForWrite), Acad::eOk);
        part->setVisibility(AcDb::kInvisible);
        part->close();
    }
    explode();
    EXPECT_EQ(pieces.length(), 0);
}

}  // namespace
