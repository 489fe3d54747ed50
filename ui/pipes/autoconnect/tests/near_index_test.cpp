// The nearest pipe, the free point and the crossing look only at the parts the drawing's spatial
// index finds near the point or branch: on random drawings they answer as the walk over the
// whole lists does, ties, erased and moved pipes included.
#include "autoconnect_fixture.h"

#include <random>

#include "AcDbObjectPointer.h"
#include "nvkDbRohr.h"

namespace {

const wchar_t* const kLayers[] = {L"EG_A1_S_01_ROHRE_TWK", L"EG_A1_S_01_ROHRE_TWW", L"EG_A1_S_01_ROHRE_PWC"};

struct Crossing {
    bool found = false;
    AcGePoint3d bypass;
    double distance = 0.0;
    AcGeVector3d direction;
    bool upright = false;
    bool operator==(const Crossing& other) const
    {
        return found == other.found && bypass == other.bypass && distance == other.distance &&
               direction == other.direction && upright == other.upright;
    }
};

class NearIndexTest : public EngineTest {
protected:
    std::mt19937 random{7};

    // Coordinates on a 50 grid, so that ends meet, distances tie and ends lie exactly 50 apart.
    double coordinate(int cells) { return 50.0 * std::uniform_int_distribution<int>(-cells, cells)(random); }
    AcGePoint3d point(int cells, int heightCells)
    {
        return AcGePoint3d(coordinate(cells), coordinate(cells), coordinate(heightCells));
    }

    // Pipes along x or y (a few risers and slanted ones), hoses and bends.
    void fill(int parts)
    {
        for (int i = 0; i < parts; ++i) {
            const AcGePoint3d start = point(40, 2);
            const double length = 50.0 * std::uniform_int_distribution<int>(1, 20)(random);
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            const wchar_t* layer = kLayers[std::uniform_int_distribution<int>(0, 2)(random)];
            if (kind < 4) addPipe(15, start, start + AcGeVector3d(length, 0, 0), layer);
            else if (kind < 7) addPipe(22, start, start + AcGeVector3d(0, length, 0), layer);
            else if (kind == 7) addPipe(15, start, start + AcGeVector3d(0, 0, length), layer);
            else if (kind == 8) addFlexPipe({start, start + AcGeVector3d(length, 0, 0), start + AcGeVector3d(length, length, 0)}, layer);
            else addBend(start);
        }
    }

    AcDbObjectId nearest(bool scan)
    {
        engine.scanWholeLists = scan;
        AcDbObjectIdArray candidates;
        return engine.findNearestPipeOfMedium(candidates);
    }
    bool free(const AcGePoint3d& at, bool scan)
    {
        engine.scanWholeLists = scan;
        return engine.isPointFree(at);
    }
    Crossing crossing(AcDbObjectId network, const AcGeVector3d& along, const AcGePoint3d& from, double length, bool scan)
    {
        engine.scanWholeLists = scan;
        Crossing result;
        result.bypass = AcGePoint3d(1, 2, 3);
        result.found = engine.findCrossing(along, network, 10, from + along * length, from, result.bypass, result.distance);
        result.direction = engine.crossingDir;
        result.upright = engine.uprightObstacle;
        engine.crossingDir = AcGeVector3d();
        return result;
    }

    // Each question asked at random places, indexed and by the whole walk.
    void compareAll(int questions)
    {
        const Adesk::Int32 types[] = {PipeConnTypes::kColdWater, PipeConnTypes::kHotWater};
        for (int q = 0; q < questions; ++q) {
            const AcGePoint3d at = point(45, 3);
            SCOPED_TRACE(testing::Message() << "question " << q << " at " << at.x << "," << at.y << "," << at.z);
            engine.connPoint = at;
            engine.currentType = types[q % 2];
            EXPECT_EQ(nearest(false), nearest(true));
            EXPECT_EQ(free(at, false), free(at, true));
            const AcDbObjectId network = engine.pipeIds.isEmpty()
                                             ? AcDbObjectId()
                                             : engine.pipeIds[q % engine.pipeIds.length()];
            const AcGeVector3d along = (q % 3 == 0) ? AcGeVector3d::kXAxis : AcGeVector3d::kYAxis;
            const double length = 50.0 * std::uniform_int_distribution<int>(1, 30)(random);
            EXPECT_EQ(crossing(network, along, at, length, false), crossing(network, along, at, length, true));
        }
    }

    void analyse()
    {
        engine.selectedIds = wholeDrawingIds();
        engine.analyseSelection();
        engine.collectLineParts();
    }

    AcDbObjectIdArray wholeDrawingIds()
    {
        AcDbObjectIdArray ids;
        for (AcDbObjectId id : drawing.db()->allObjectIds()) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForRead);
            if (entity.openStatus() == Acad::eOk && entity->ownerId() == drawing.db()->modelSpaceId()) ids.append(id);
        }
        return ids;
    }
};

TEST_F(NearIndexTest, AnswersAsTheWholeListsOnRandomDrawings)
{
    for (int parts : {0, 1, 30, 300}) {
        SCOPED_TRACE(testing::Message() << parts << " parts");
        fill(parts);
        analyse();
        compareAll(60);
    }
}

TEST_F(NearIndexTest, FollowsErasedAndMovedPipesAndRewrittenLists)
{
    fill(200);
    analyse();
    compareAll(10);
    // Every fifth pipe erased, every seventh moved far away: the lists keep them.
    for (int i = 0; i < engine.pipeIds.length(); ++i) {
        AcDbObjectPointer<nvkDbRohr> pipe(engine.pipeIds[i], AcDb::kForWrite);
        if (pipe.openStatus() != Acad::eOk) continue;
        if (i % 5 == 0) pipe->erase();
        else if (i % 7 == 0)
            pipe->setGeometry(AcGePoint3d(i * 10.0, 0, 0), AcGePoint3d(i * 10.0 + 500, 0, 0), AcGeVector3d::kZAxis);
    }
    compareAll(40);
    // A list rewritten in place at its length, and one listing a pipe twice.
    std::shuffle(engine.pipeIds.asArrayPtr(), engine.pipeIds.asArrayPtr() + engine.pipeIds.length(), random);
    std::shuffle(engine.allPipeIds.asArrayPtr(), engine.allPipeIds.asArrayPtr() + engine.allPipeIds.length(), random);
    compareAll(40);
    if (!engine.pipeIds.isEmpty()) engine.pipeIds.append(engine.pipeIds.first());
    if (!engine.allPipeIds.isEmpty()) engine.allPipeIds.append(engine.allPipeIds[engine.allPipeIds.length() / 2]);
    compareAll(40);
}

}  // namespace
